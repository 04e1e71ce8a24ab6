// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The main road, end to end, through the whole application: a player is a tmpfs
// mounted in a private mount namespace and found through the system's mount table;
// its tree shows with the rows' pictures; a note is selected, typed into and left, and
// its file holds exactly what the note format says; folders open and close; the player
// is unmounted under a typed note, which is told with the changes kept, and the next
// click gives them up and leaves the warning pane with nothing written anywhere; two
// players mounted later make the poll ask which; quitting writes the
// window's frame and list width to the preferences. Runs in a child process, skipped
// where the machine allows no private mounts; the parent never starts the platform.
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "controls/BigIconList.h"
#include "main_window/ChooseSourceWin.h"
#include "main_window/FitTextBevelButton.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/iPodWarning.h"
#include "rbframework/Clock.h"
#include "rbframework/Picture.h"
#include "rbframework/PushButton.h"
#include "resources/PictureResources.h"
#include "support/ChildProcess.h"
#include "update_check/ModalSteps.h"

namespace {

using mainwindowtest::MakePlayerAt;
using mainwindowtest::WriteFileAt;
using mainwindowtest::WrittenNote;
using testsupport::ModalSteps;
using testsupport::PumpUntil;
using testsupport::ReadFile;
using testsupport::ShownWindow;

bool MountTmpfs(const std::string& at) {
    std::filesystem::create_directories(at);
    return ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=2m") == 0;
}

// Every entry below `root`, as paths relative to it.
std::vector<std::string> Entries(const std::string& root) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        entries.push_back(std::filesystem::relative(entry.path(), root).string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(EndToEnd, ThePlayersNotesFromMountToQuit) {
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([](const std::string& mountPoint) {
        ::setenv("XDG_CONFIG_HOME", (mountPoint + "/config").c_str(), 1);
        const std::string road = mountPoint + "/Road";
        const std::string field = mountPoint + "/Field";
        ASSERT_TRUE(MountTmpfs(road));
        MakePlayerAt(road);
        WriteFileAt(road + "/Notes/Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk");
        WriteFileAt(road + "/Notes/Lists/Books.txt", "<TITLE>Books</TITLE>\nDune");

        testsupport::EnsureEventLoop();
        rb::TestClock clock;
        testsupport::RecordingDialogService dialogs;
        InitFileTypes();
        std::unique_ptr<class App> app = NewAppInstance();
        ApplicationAddMenuHandlers();
        bool ran = false;
        rb::Timer script;
        script.SetPeriod(0);
        script.Action = [&](rb::Timer& t) {
            if (!app->mWin || !app->mWin->Visible())
                return;
            t.SetMode(rb::Timer::ModeOff);
            ran = true;
            MainWindow& window = *app->mWin;
            const mainwindowtest::WindowUser user(window);

            // Found at start: its tree, with the rows' pictures.
            ASSERT_EQ(window.mPodName, "Road");
            EXPECT_EQ(window.Title(), "Road");
            EXPECT_EQ(user.Rows(), (std::vector<rb::String>{"Lists", "Shopping"}));
            EXPECT_EQ(user.List().RowPicture(user.RowOf("Lists")), Folder());
            EXPECT_EQ(user.List().RowPicture(user.RowOf("Shopping")), Note());

            // A note selected, typed into through the event path and left.
            user.ClickRowText(user.RowOf("Shopping"));
            EXPECT_EQ(window.NoteEditField->Text(), "Milk");
            user.TypeIntoEditor(", eggs");
            user.ClickRowText(user.RowOf("Lists"));
            EXPECT_EQ(ReadFile(road + "/Notes/Shopping.txt"),
                      WrittenNote("Shopping", "Milk, eggs"));

            // Folders open and close on their triangles.
            const auto [tx, ty] = user.RowPoint(user.RowOf("Lists"), 10);
            rb::testinput::Click(window, tx, ty);
            EXPECT_EQ(user.Rows(), (std::vector<rb::String>{"Lists", "Books", "Shopping"}));
            rb::testinput::Click(window, tx, ty);
            EXPECT_EQ(user.Rows(), (std::vector<rb::String>{"Lists", "Shopping"}));

            // The player goes: a click on a row asks whether to discard the typed text,
            // and Cancel keeps it; Discard at the next click gives it up, the warning pane
            // shows and nothing is written where the player was.
            user.ClickRowText(user.RowOf("Shopping"));
            user.TypeIntoEditor("!");
            ASSERT_EQ(::umount2(road.c_str(), MNT_DETACH), 0);
            dialogs.Clear();
            user.ClickRowText(user.RowOf("Lists"));
            const std::vector<rb::String> asked{"Lost connection to the iPod.\n\nThe changes to "
                                                "this note could not be saved. Discard them?"};
            EXPECT_EQ(dialogs.Messages(), asked);
            EXPECT_EQ(window.NoteEditField->Text(), "Milk, eggs!");
            testsupport::PumpPasses();
            dialogs.AnswerNext(0); // Discard
            user.ClickRowText(user.RowOf("Lists"));
            EXPECT_EQ(dialogs.Messages(), (std::vector<rb::String>{asked[0], asked[0]}));
            EXPECT_TRUE(window.PodWarning->Visible());
            EXPECT_TRUE(window.StoreNotesButton->Visible());
            EXPECT_EQ(window.Scriblet, nullptr);
            EXPECT_TRUE(Entries(road).empty()) << "nothing written under the mount point";

            // Two players mounted: the poll asks which, and opens the one chosen.
            ASSERT_TRUE(MountTmpfs(field));
            MakePlayerAt(field);
            ASSERT_TRUE(MountTmpfs(road));
            MakePlayerAt(road);
            ModalSteps steps;
            steps.Then([] { return ShownWindow<ChooseSourceWin>() != nullptr; },
                       [] {
                           const auto chooser = ShownWindow<ChooseSourceWin>();
                           EXPECT_EQ(chooser->SourceList->Cell(0, 0), "Field");
                           EXPECT_EQ(chooser->SourceList->Cell(1, 0), "Road");
                           chooser->SourceList->SetListIndex(1);
                           chooser->OkButton->Push();
                       });
            clock.Advance(1000);
            EXPECT_TRUE(PumpUntil([&] { return window.Scriblet != nullptr; }));
            EXPECT_TRUE(steps.Done());
            EXPECT_EQ(window.mPodName, "Road");
            EXPECT_FALSE(window.PodWarning->Visible());

            // The user's frame and list width, then the close box ends the run.
            window.SetBounds(60, 80, 700, 420);
            window.NotesList->SetSplitter(200, 0);
            rb::testinput::ClickCloseBox(window);
        };
        script.SetMode(rb::Timer::ModeMultiple);
        EXPECT_EQ(app->Run(), 0);
        EXPECT_TRUE(ran);
        app.reset();

        // The next run reads what the quit wrote.
        std::unique_ptr<class App> next = NewAppInstance();
        next->LoadPrefs();
        EXPECT_TRUE(next->PrefsFound);
        EXPECT_EQ(next->winLeft, 60);
        EXPECT_EQ(next->winTop, 80);
        EXPECT_EQ(next->winWidth, 700);
        EXPECT_EQ(next->winHeight, 420);
        EXPECT_EQ(next->SplitterValue, 200);
        EXPECT_EQ(next->iPodName, "Road");
        EXPECT_FALSE(next->LastSourceWasFolder);
    }));
}

} // namespace
