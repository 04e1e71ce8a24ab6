// Edit Link on a music link whose music database cannot be read, in the real main
// window with the windowed dialogs: the reader's message comes once for each opening of
// the sheet that reads the file, the sheet then shows an empty browser, and nothing
// brings the message back by itself (an activation, a paint, a timer, the sheet's OK).
// Also where the sheet, in music mode wider than the main window, stands on the screen.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/AddLinkWindow.h"
#include "links/ItunesDbBuilder.h"
#include "links/LinkMusicContainer.h"
#include "links/LinkWindow.h"
#include "rbframework/Dialogs.h"
#include "rbframework/PopupMenu.h"
#include "rbframework/PushButton.h"
#include "rbframework/Timer.h"
#include "rbframework/WidgetDialogs.h"
#include "support/ReadOverride.h"
#include "update_check/ModalSteps.h"
#include "window_bases/WindowExtensions.h"

namespace {

using testsupport::ModalSteps;
using testsupport::PumpPasses;
using testsupport::PumpUntil;
using testsupport::ShownWindow;

// The notes folder's copy of the player's music database.
constexpr const char* kDatabase = "My Notes/iTunesDB";

// Answers every windowed dialog as the user does, with its first button, and keeps
// each one's text.
class DialogAnswerer {
public:
    DialogAnswerer() {
        timer_.SetPeriod(0);
        timer_.Action = [this](rb::Timer&) {
            if (!rb::DialogTest::DialogOpen())
                return;
            texts.push_back(rb::DialogTest::OpenDialogText());
            rb::DialogTest::PressButton(0);
        };
        timer_.SetMode(rb::Timer::ModeMultiple);
    }
    ~DialogAnswerer() { timer_.SetMode(rb::Timer::ModeOff); }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    std::vector<rb::String> texts;

private:
    rb::Timer timer_;
};

class DamagedDatabaseTest : public appwindowstest::AppWindowsTest {
protected:
    void SetUp() override {
        temp.WriteFile("My Notes/Tune.txt",
                       "<TITLE>Tune</TITLE>\nPlay <A HREF=\"ipod:music?song=Tide\">this</A> now");
        temp.WriteFile(kDatabase, "placeholder"); // the window keeps a database that exists
        AppWindowsTest::SetUp();
        // The windowed dialogs in place of the recording ones, for the test's length.
        recorder_ = rb::InstallDialogService(nullptr);
        ASSERT_TRUE(rb::InstallWidgetDialogService());
    }
    void TearDown() override {
        rb::DialogTest::PressEscape();
        rb::InstallDialogService(recorder_);
        AppWindowsTest::TearDown();
    }

    // The palette over the note Tune with the caret in its music link.
    rb::Ref<LinkWindow> PaletteOverTheLink() {
        OpenNote("Tune");
        Choose("MENUNotesShowLinksEditor");
        const rb::Ref<LinkWindow> palette = app.mLinkWin;
        if (!palette)
            return nullptr;
        Editor().SetSelStart(7);
        Editor().SetSelLength(0);
        EXPECT_TRUE(palette->EditLinkButton->Enabled());
        return palette;
    }

    // What one Edit Link showed: the sheet's mode and browser as they were when it was
    // shown, then left with its OK button.
    struct Sheet {
        bool shown = false;
        rb::Int32 mode = -1;
        rb::Int32 playlists = -1;
        rb::String chosen = "?";
        rb::Int32 left = 0;
    };
    Sheet EditLinkThenOK(LinkWindow& palette) {
        Sheet seen;
        ModalSteps steps;
        steps.Then([] { return ShownWindow<AddLinkWindow>() != nullptr; },
                   [&] {
                       const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
                       seen.shown = true;
                       seen.mode = sheet->LinkModePop->ListIndex();
                       seen.left = sheet->Left();
                       if (sheet->lmc) {
                           seen.playlists = sheet->lmc->PlaylistsList->ListCount();
                           seen.chosen = sheet->lmc->ChosenLink;
                       }
                       testsupport::ClickOn(*sheet, *sheet->OkButton);
                   });
        testsupport::ClickOn(palette, *palette.EditLinkButton);
        EXPECT_TRUE(PumpUntil([&] { return steps.Done() && !ShownWindow<AddLinkWindow>(); }));
        EXPECT_FALSE(steps.TimedOut());
        // Whatever comes back by itself comes within these passes: the palette shown
        // and activated again, paints, the windows' timers.
        PumpPasses(50);
        return seen;
    }

    // A readable database of one track, "Tide", in the library.
    void WriteOneTrackDatabase() {
        using namespace dbtest;
        mainwindowtest::WriteFileAt(
            temp.PathOf(kDatabase),
            Root(Section(1, dbtest::List("mhlt", 1, Track(1, 1000, false, Text(1, u"Tide")))) +
                 Section(2, dbtest::List("mhlp", 1, Playlist(Text(1, u"Library") + Entry(1))))));
    }

    rb::DialogService* recorder_ = nullptr;
};

TEST_F(DamagedDatabaseTest, TheReadersMessageComesOnceForEachEditLink) {
    using dbtest::Blob;
    using mainwindowtest::WriteFileAt;
    const Blob root = std::string("mhbd\x0c\x00\x00\x00\xff\x00\x00\x00", 12);
    Blob pastTheEnd = dbtest::Root(dbtest::Section(1, dbtest::List("mhlt", 3, "")));
    dbtest::Set32(pastTheEnd, 104 + 8, 0x00100000); // the section says it runs on
    Blob hugeHeader = root;
    dbtest::Set32(hugeHeader, 4, 0xFFFFFFF0);
    const struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
        bool unreadable = false; // read as a user who may not read it
    } cases[] = {
        {"a cut root record", [&](const std::string& p) { WriteFileAt(p, root); }},
        {"an empty file", [](const std::string& p) { WriteFileAt(p, ""); }},
        {"records that point past the end",
         [&](const std::string& p) { WriteFileAt(p, pastTheEnd); }},
        {"a header with a huge length", [&](const std::string& p) { WriteFileAt(p, hugeHeader); }},
        {"a folder",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directories(p + "/inside");
         }},
        {"a file its user may not read",
         [&](const std::string& p) {
             WriteFileAt(p, pastTheEnd);
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         true},
    };
    const rb::Ref<LinkWindow> palette = PaletteOverTheLink();
    ASSERT_NE(palette, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(temp.PathOf(kDatabase));
        c.damage(temp.PathOf(kDatabase));
        std::optional<testsupport::WithoutReadOverride> asAUser;
        if (c.unreadable)
            asAUser.emplace();
        DialogAnswerer answerer;
        for (int time = 1; time <= 2; ++time) {
            const Sheet sheet = EditLinkThenOK(*palette);
            EXPECT_EQ(answerer.texts.size(), static_cast<std::size_t>(time))
                << "Edit Link #" << time;
            EXPECT_TRUE(sheet.shown);
            EXPECT_EQ(sheet.mode, AddLinkWindow::kMusicMode);
            EXPECT_EQ(sheet.playlists, 0);
            EXPECT_EQ(sheet.chosen, "");
        }
        EXPECT_TRUE(palette->Visible());
    }
    EXPECT_EQ(testsupport::ReadFile(temp.PathOf("My Notes/Tune.txt")),
              "<TITLE>Tune</TITLE>\nPlay <A HREF=\"ipod:music?song=Tide\">this</A> now")
        << "the link is left as it was";
}

// The database goes between two Edit Links (the player unmounted, the copy deleted):
// the sheet says once for each Edit Link that there is none, and stays on the notes.
TEST_F(DamagedDatabaseTest, ADatabaseThatWentIsToldOnceForEachEditLink) {
    WriteOneTrackDatabase();
    const rb::Ref<LinkWindow> palette = PaletteOverTheLink();
    ASSERT_NE(palette, nullptr);
    DialogAnswerer answerer;
    const Sheet read = EditLinkThenOK(*palette);
    EXPECT_EQ(read.mode, AddLinkWindow::kMusicMode);
    EXPECT_EQ(read.playlists, 1);
    EXPECT_EQ(read.chosen, "HREF=\"ipod:music?song=Tide\"");
    EXPECT_TRUE(answerer.texts.empty());

    std::filesystem::remove(temp.PathOf(kDatabase));
    for (std::size_t time = 1; time <= 2; ++time) {
        const Sheet sheet = EditLinkThenOK(*palette);
        EXPECT_EQ(sheet.mode, AddLinkWindow::kNoteMode);
        ASSERT_EQ(answerer.texts.size(), time);
        EXPECT_EQ(answerer.texts.back().rfind("No music database available.", 0), 0u)
            << answerer.texts.back();
    }
}

// The main window at the screen's left edge is narrower than the sheet in music mode:
// the sheet stays on the screen, out of which centring on the window would push it.
TEST_F(DamagedDatabaseTest, TheMusicSheetOverTheMainWindowAtTheScreensEdgeStaysOnTheScreen) {
    WriteOneTrackDatabase();
    const rb::Ref<LinkWindow> palette = PaletteOverTheLink();
    ASSERT_NE(palette, nullptr);
    const rb::Ref<rb::Screen> screen = WindowExtensions::CurrentScreen(*app.mWin);
    ASSERT_TRUE(screen);
    ASSERT_LT(app.mWin->Width(), AddLinkWindow::kMusicWidth);
    app.mWin->SetLeft(screen->AvailableLeft());
    PumpPasses();
    const Sheet sheet = EditLinkThenOK(*palette);
    EXPECT_EQ(sheet.mode, AddLinkWindow::kMusicMode);
    EXPECT_EQ(sheet.left, screen->AvailableLeft());
}

} // namespace
