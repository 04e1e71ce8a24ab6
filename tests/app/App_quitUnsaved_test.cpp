// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The whole application with a player on a tmpfs, mounted in a private mount namespace:
// a note typed into, the player unmounted, then Command-Q. The quit asks, with the loss,
// whether to discard the changes; Return takes Cancel, the default: the text stays in
// the editor and nothing is written where the player was. The next Command-Q asks again,
// and Discard ends the run. Skipped where the machine allows no private mounts; the
// parent never starts the platform.
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "main_window/MainWindowFixture.h"
#include "support/ChildProcess.h"
#include "support/LaunchRun.h"
#include "support/RunLoopPump.h"

namespace {

using mainwindowtest::MakePlayerAt;
using mainwindowtest::WriteFileAt;

const rb::String kAsked = "Lost connection to the iPod.\n\nThe changes to this note could not "
                          "be saved. Discard them?";

// Command-Q, as the user quits.
void QuitByKey(MainWindow& window) { rb::testinput::KeyPress(window, "q", rb::testinput::Command); }

TEST(QuitWithUnsavedChanges, ThePlayerUnmountedAsksAtEachQuitAndDiscardEnds) {
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([](const std::string& mountPoint) {
        ::setenv("XDG_CONFIG_HOME", (mountPoint + "/config").c_str(), 1);
        const std::string road = mountPoint + "/Road";
        std::filesystem::create_directories(road);
        ASSERT_EQ(::mount("tmpfs", road.c_str(), "tmpfs", 0, "size=2m"), 0);
        MakePlayerAt(road);
        WriteFileAt(road + "/Notes/Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk");
        WriteFileAt(road + "/Notes/Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed");

        testsupport::EnsureEventLoop();
        testsupport::RecordingDialogService dialogs;
        InitFileTypes();
        std::unique_ptr<class App> app = NewAppInstance();
        ApplicationAddMenuHandlers();
        const auto script = [&] {
            MainWindow& window = *app->mWin;
            const mainwindowtest::WindowUser user(window);
            ASSERT_EQ(window.mPodName, "Road");
            user.ClickRowText(user.RowOf("Shopping"));
            user.TypeIntoEditor(", eggs");
            ASSERT_EQ(::umount2(road.c_str(), MNT_DETACH), 0);

            QuitByKey(window); // Cancel, the default
            EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{kAsked});
            EXPECT_FALSE(window.Closed());
            EXPECT_EQ(window.NoteEditField->Text(), "Milk, eggs");
            EXPECT_TRUE(std::filesystem::is_empty(road)) << "nothing written where it was";

            testsupport::PumpPasses();
            dialogs.AnswerNext(0); // Discard
            QuitByKey(window);     // ends the run
        };
        EXPECT_EQ(testsupport::RunLaunch(*app, script), 0);
        EXPECT_EQ(dialogs.Messages(), (std::vector<rb::String>{kAsked, kAsked}));
        EXPECT_TRUE(std::filesystem::is_empty(road));
        app.reset();
    }));
}

} // namespace
