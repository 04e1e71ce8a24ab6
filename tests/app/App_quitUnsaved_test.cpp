// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The whole application with a player on a tmpfs, mounted in a private mount namespace:
// a note typed into, the player unmounted, then Command-Q. The first quit is refused
// with the loss and the line on the unsaved changes, the text stays in the editor and
// nothing is written where the player was; the second Command-Q ends the run. Skipped
// where the machine allows no private mounts; the parent never starts the platform.
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "main_window/MainWindowFixture.h"
#include "support/ChildProcess.h"
#include "support/LaunchRun.h"

namespace {

using mainwindowtest::MakePlayerAt;
using mainwindowtest::WriteFileAt;

const rb::String kTold = "Lost connection to the iPod.\n\nThe changes to this note could not be "
                         "saved. Quit again to discard them.";

// Command-Q, as the user quits.
void QuitByKey(MainWindow& window) { rb::testinput::KeyPress(window, "q", rb::testinput::Command); }

TEST(QuitWithUnsavedChanges, ThePlayerUnmountedRefusesTheFirstQuitAndTheSecondEnds) {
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

            QuitByKey(window);
            EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{kTold});
            EXPECT_FALSE(window.Closed());
            EXPECT_EQ(window.NoteEditField->Text(), "Milk, eggs");
            EXPECT_TRUE(std::filesystem::is_empty(road)) << "nothing written where it was";

            QuitByKey(window); // ends the run
        };
        EXPECT_EQ(testsupport::RunLaunch(*app, script), 0);
        EXPECT_EQ(dialogs.Messages().size(), 1u) << "the second quit tells nothing";
        EXPECT_TRUE(std::filesystem::is_empty(road));
        app.reset();
    }));
}

} // namespace
