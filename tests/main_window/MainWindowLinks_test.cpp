// The main window's side of the link editor, through the window as the user drives
// it: the link-editor button and the Notes menu open and close the palette (which
// lives in the application's mLinkWin), the palette follows the editor, Add, Edit and
// Remove reach the note file, an Option-click (Alt here) follows a link; and a quit
// with the palette open reopens it at the next launch.
#include <functional>

#include "controls/MetalButton.h"
#include "links/AddLinkWindow.h"
#include "links/LinkWindow.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/WindowMenus.h"
#include "rbframework/Cursor.h"
#include "rbframework/Keyboard.h"
#include "rbframework/PushButton.h"
#include "rbframework/Sound.h"
#include "support/HookGuard.h"
#include "support/LaunchRun.h"
#include "support/ScopedEnvironment.h"
#include "update_check/ModalSteps.h"

namespace {

using mainwindowtest::WriteFileAt;
using mainwindowtest::WrittenNote;
using testsupport::ClickOn;
using testsupport::ModalSteps;
using testsupport::PumpUntil;
using testsupport::ReadFile;
using testsupport::ShownWindow;
using Kind = testsupport::RecordingDialogService::Kind;

class MainWindowLinksTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        app.ResetToDefaults(); // as the launch does: the palette never placed
        RememberFolder("Notes");
        WriteFileAt(temp.PathOf("Notes/Walk.txt"), "<TITLE>Walk</TITLE>\nGo fetch it");
        WriteFileAt(temp.PathOf("Notes/Errands/Shop.txt"), "<TITLE>Shop</TITLE>\nMilk");
    }
    void TearDown() override {
        rb::Keyboard::SimulateHeldModifiers(-1);
        if (app.mLinkWin)
            app.mLinkWin->Close();
        MainWindowTest::TearDown();
    }

    void OpenNote(const rb::String& row) {
        ClickRowText(RowOf(row));
        ASSERT_TRUE(PumpUntil(
            [&] { return Editor().CurrentPodNote && Editor().CurrentPodNote->Name() == row; }));
    }
    // Pushes the palette's `button`; in the sheet it opens, `inSheet` runs.
    void WithSheet(rb::PushButton& button, const std::function<void(AddLinkWindow&)>& inSheet) {
        ModalSteps steps;
        steps.Then([] { return ShownWindow<AddLinkWindow>() != nullptr; },
                   [&] { inSheet(*ShownWindow<AddLinkWindow>()); });
        button.Push();
        EXPECT_TRUE(steps.Done());
        EXPECT_FALSE(steps.TimedOut());
    }
    static void ChooseRow(AddLinkWindow& sheet, const rb::String& text) {
        for (rb::Int32 row = 0; row < sheet.PodNotesList->ListCount(); ++row)
            if (sheet.PodNotesList->Cell(row, 0) == text)
                return sheet.PodNotesList->SetListIndex(row);
        ADD_FAILURE() << "no row " << text;
    }
    // A point of the editor over character `position` of its first line, in window
    // coordinates.
    std::pair<rb::Int32, rb::Int32> PointAt(rb::Int32 position) {
        for (rb::Int32 x = 8; x < Editor().Width(); ++x)
            if (Editor().CharPosAtXY(x, 12) == position &&
                Editor().CharPosAtXY(x + 2, 12) == position)
                return {Editor().Left() + x, Editor().Top() + 12};
        ADD_FAILURE() << "no point for position " << position;
        return {0, 0};
    }
    // A click with the Option key held, as the editor sees one: the key held first
    // (its poll notices), the pointer over the point, then the press and release.
    void OptionClick(rb::Int32 position) {
        rb::Keyboard::SimulateHeldModifiers(rb::testinput::Option);
        ASSERT_TRUE(PumpUntil([&] { return Editor().mOptionPressed; }));
        const auto [x, y] = PointAt(position);
        rb::testinput::MouseMove(*window, x, y);
        rb::testinput::MouseDown(*window, x, y, rb::testinput::Option);
        rb::testinput::MouseUp(*window, x, y, rb::testinput::Option);
        rb::Keyboard::SimulateHeldModifiers(0);
        ASSERT_TRUE(PumpUntil([&] { return !Editor().mOptionPressed; }));
    }
};

TEST_F(MainWindowLinksTest, TheButtonAndTheNotesMenuOpenAndCloseThePalette) {
    Start();
    mainwindowtest::WindowMenus menus(*window);
    const auto itemText = [&] {
        return rb::NthField(menus.Text("MenuNotes", "MENUNotesShowLinksEditor"), "\t", 1);
    };
    EXPECT_EQ(itemText(), "Show Link Editor");

    // With room on the left, where the window system keeps the palette where it is put
    // (the platform moves a window off the screen's edge once it has shown it).
    window->SetBounds(LinkWindow::kWidth + 60, 80, window->Width(), window->Height());
    ClickOn(*window, *window->ShowLinksButton);
    testsupport::PumpPasses(); // the palette's place as the platform gives it back
    ASSERT_TRUE(app.mLinkWin);
    EXPECT_EQ(app.mLinkWin, LinkWindow::Palette());
    EXPECT_TRUE(app.mLinkWin->Visible());
    EXPECT_EQ(app.mLinkWin->Left(), window->Left() - LinkWindow::kWidth - 5);
    EXPECT_EQ(app.mLinkWin->Top(), window->Top());
    EXPECT_EQ(itemText(), "Hide Link Editor");

    const rb::Ref<LinkWindow> palette = app.mLinkWin;
    ASSERT_TRUE(menus.Choose("MenuNotes", "MENUNotesShowLinksEditor"));
    EXPECT_FALSE(app.mLinkWin);
    EXPECT_TRUE(palette->Closed());
    EXPECT_EQ(app.LinkWinLeft, palette->Left());
    EXPECT_EQ(app.LinkWinWidth, LinkWindow::kWidth);
    EXPECT_EQ(itemText(), "Show Link Editor");

    // With nothing to press (no note open) the palette leaves the keyboard in the window,
    // whose shortcut still closes it.
    ClickOn(*window, *window->ShowLinksButton);
    ASSERT_TRUE(app.mLinkWin);
    testsupport::PumpPasses();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && !app.mLinkWin->IsActive(); }));
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
    EXPECT_FALSE(app.mLinkWin);
}

TEST_F(MainWindowLinksTest, AddEditAndRemoveThroughThePaletteReachTheNoteFile) {
    Start();
    OpenNote("Walk");
    window->ToggleLinkWin();
    const rb::Ref<LinkWindow> palette = app.mLinkWin;
    ASSERT_TRUE(palette);

    // The selection reaches the palette through the window.
    Editor().SetSelStart(3);
    Editor().SetSelLength(5);
    EXPECT_EQ(palette->LinkText->Text(), "fetch");
    ASSERT_TRUE(palette->AddLinkButton->Enabled());

    WithSheet(*palette->AddLinkButton, [](AddLinkWindow& sheet) {
        ChooseRow(sheet, "Errands");
        sheet.PodNotesList->SetExpanded(sheet.PodNotesList->ListIndex(), true);
        ChooseRow(sheet, "Shop");
        sheet.OkButton->Push();
    });
    const rb::String walk = temp.PathOf("Notes/Walk.txt");
    EXPECT_EQ(ReadFile(walk), WrittenNote("Walk", "Go <A HREF=\"/Errands/Shop.txt\">fetch</A> it"));
    EXPECT_EQ(palette->LinkedNote->Text(), "/Errands/Shop.txt");
    EXPECT_FALSE(window->ContentsChanged());

    WithSheet(*palette->EditLinkButton, [](AddLinkWindow& sheet) {
        ChooseRow(sheet, "Errands");
        sheet.OkButton->Push();
    });
    EXPECT_EQ(ReadFile(walk), WrittenNote("Walk", "Go <A HREF=\"/Errands\">fetch</A> it"));
    EXPECT_EQ(palette->LinkedNoteLabel->Text(), "Linked folder:");

    palette->RemoveLinkButton->Push();
    EXPECT_EQ(ReadFile(walk), WrittenNote("Walk", "Go fetch it"));
    EXPECT_EQ(palette->LinkText->Text(), "fetch");
    EXPECT_TRUE(palette->AddLinkButton->Enabled());
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(MainWindowLinksTest, AnOptionClickFollowsANoteLinkOrTellsAMissingOneOrAMusicLink) {
    WriteFileAt(temp.PathOf("Notes/Walk.txt"),
                "<TITLE>Walk</TITLE>\n<A HREF=\"/Errands/Shop.txt\">shop</A> "
                "<A HREF=\"/Gone.txt\">gone</A> <A HREF=\"ipod:music?song=Tide\">tide</A>");
    std::vector<rb::String> played;
    testsupport::HookGuard sound{rb::InstallSoundOutput,
                                 [&](const rb::Sound&) { played.push_back("sound"); }};
    Start();
    OpenNote("Walk");

    OptionClick(6); // "gone"
    ASSERT_EQ(dialogs.Messages(), (std::vector<rb::String>{"Link not found."}));
    EXPECT_EQ(Editor().CurrentPodNote->Name(), "Walk");

    OptionClick(11); // "tide"
    ASSERT_EQ(dialogs.Messages().size(), 2u);
    EXPECT_EQ(dialogs.Messages()[1], "This is a link to music.\rPlay the song \u201CTide\u201D");
    EXPECT_EQ(played.size(), 1u);

    OptionClick(1); // "shop": its row selected, the note loaded
    ASSERT_TRUE(PumpUntil([&] { return Editor().CurrentPodNote->Name() == "Shop"; }));
    EXPECT_EQ(List().ListIndex(), RowOf("Shop"));
    EXPECT_EQ(Editor().Text(), "Milk");
    EXPECT_EQ(rb::AppMouseCursor(), nullptr);
    EXPECT_EQ(dialogs.Messages().size(), 2u);
}

// A quit with the palette open records it, after the palette stored its frame; the
// next launch opens it again there.
TEST(MainWindowLinksLaunch, APaletteOpenAtQuitOpensAgainAtTheNextLaunch) {
    testsupport::EnsureEventLoop();
    testsupport::TempFolder temp;
    testsupport::ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", temp.PathOf("config"));
    testsupport::RecordingDialogService dialogs;
    rb::SetApplicationMenuBar(MainMenu());
    {
        std::unique_ptr<class App> app = NewAppInstance();
        testsupport::RunLaunch(*app, [&] {
            EXPECT_FALSE(app->mLinkWin) << "never open before";
            app->mWin->ToggleLinkWin(); // as Notes > Show Link Editor
            ASSERT_TRUE(app->mLinkWin);
            app->mLinkWin->SetBounds(40, 90, 450, 240);
            rb::testinput::ClickCloseBox(*app->mWin);
        });
        EXPECT_TRUE(app->LinkWinOpen);
        EXPECT_FALSE(app->mLinkWin);
        EXPECT_EQ(app->LinkWinLeft, 40);
        EXPECT_EQ(app->LinkWinWidth, 450);
    }
    std::unique_ptr<class App> app = NewAppInstance();
    rb::Int32 left = 0, top = 0, width = 0;
    testsupport::RunLaunch(*app, [&] {
        ASSERT_TRUE(app->mLinkWin);
        EXPECT_TRUE(app->mLinkWin->Visible());
        left = app->mLinkWin->Left();
        top = app->mLinkWin->Top();
        width = app->mLinkWin->Width();
        // Closed before the quit this time: not open at the next launch.
        app->mWin->ToggleLinkWin();
        app->Quit();
    });
    EXPECT_EQ(left, 40);
    EXPECT_EQ(top, 90);
    EXPECT_EQ(width, 450);
    EXPECT_FALSE(app->LinkWinOpen);
    EXPECT_TRUE(dialogs.Messages().empty());
    rb::SetApplicationMenuBar(nullptr);
}

} // namespace
