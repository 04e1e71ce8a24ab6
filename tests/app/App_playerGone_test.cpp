// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The whole application with a player unplugged under a note typed into, and another
// notes source known (a disk folder used before). The player "Road" is a tmpfs in a
// private mount namespace, unplugged by a lazy unmount (as a yanked cable) and plugged
// back as a new tmpfs with the same files. Whichever way
// the user goes on (a menu opened, another row clicked, another window), the typed text
// is never dropped where the loss is found: the user is told, the text stays in the
// editor and the window opens no other source; the next leave writes the text if the
// player is back and otherwise gives it up. Skipped where the machine allows no private
// mounts; the parent never starts the platform.
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main_window/MainWindowFixture.h"
#include "main_window/WindowMenus.h"
#include "main_window/iPodWarning.h"
#include "rbframework/Window.h"
#include "support/ChildProcess.h"
#include "support/LaunchRun.h"

namespace {

using mainwindowtest::MakePlayerAt;
using mainwindowtest::WriteFileAt;
using mainwindowtest::WrittenNote;
using testsupport::PumpUntil;
using testsupport::ReadFile;

const rb::String kLoss = "Lost connection to the iPod.\n\n";
const rb::String kLeaveAgain =
    "The changes to this note could not be saved. Leave the note again to discard them.";
const rb::String kQuitAgain =
    "The changes to this note could not be saved. Quit again to discard them.";
const std::string kShopping = "<TITLE>Shopping</TITLE>\nMilk";

// One launch: the player Road (Shopping and Ideas) plugged and open, the disk folder
// Desk (one note) remembered, Shopping selected and ", eggs" typed at its end.
struct Launch {
    std::string road; // where the player is mounted
    std::string desk; // the disk notes folder known from before
    class App* app = nullptr;
    testsupport::RecordingDialogService* dialogs = nullptr;

    MainWindow& Window() const { return *app->mWin; }
    mainwindowtest::WindowUser User() const { return mainwindowtest::WindowUser(Window()); }
    std::vector<rb::String> Messages() const { return dialogs->Messages(); }
    rb::String Text() const { return Window().NoteEditField->Text(); }
    std::string OpenFolder() const { return Window().Scriblet->FolderItem()->AbsolutePath(); }
    std::string Shopping() const { return ReadFile(road + "/Notes/Shopping.txt"); }

    // The player with its two notes as they were before the typing.
    void Plug() const {
        ASSERT_EQ(::mount("tmpfs", road.c_str(), "tmpfs", 0, "size=2m"), 0);
        MakePlayerAt(road);
        WriteFileAt(road + "/Notes/Shopping.txt", kShopping);
        WriteFileAt(road + "/Notes/Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed");
    }
    void Unplug() const { ASSERT_EQ(::umount2(road.c_str(), MNT_DETACH), 0); }
    void ClickRow(const rb::String& text) const {
        const mainwindowtest::WindowUser user = User();
        user.ClickRowText(user.RowOf(text));
    }
    // Nothing was written where the player was (it is still away).
    void ExpectNothingWhereItWas() const {
        EXPECT_TRUE(std::filesystem::is_empty(road)) << "nothing written where it was";
    }

    // The window as it was before the loss: the player's tree, Shopping's row, the
    // typed text in the editor, no warning pane; Desk untouched.
    void ExpectKept() const {
        EXPECT_EQ(Text(), "Milk, eggs");
        EXPECT_EQ(OpenFolder(), road + "/Notes") << "no other source opened";
        EXPECT_FALSE(Window().PodWarning->Visible());
        const mainwindowtest::WindowUser user = User();
        EXPECT_EQ(Window().NotesListBox().ListIndex(), user.RowOf("Shopping"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desk),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing written in the other source";
    }
};

// Runs the launch in a child with its own mounts: `whileRunning` must end the run,
// `afterRun` checks what stays.
testsupport::ChildResult LaunchInChild(const std::function<void(Launch&)>& whileRunning,
                                       const std::function<void(Launch&)>& afterRun) {
    return testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        ::setenv("XDG_CONFIG_HOME", (mountPoint + "/config").c_str(), 1);
        Launch launch;
        launch.road = mountPoint + "/Road";
        launch.desk = mountPoint + "/Desk";
        WriteFileAt(launch.desk + "/Recipes.txt", "<TITLE>Recipes</TITLE>\nSoup");
        std::filesystem::create_directories(launch.road);
        launch.Plug();

        testsupport::EnsureEventLoop();
        testsupport::RecordingDialogService dialogs;
        launch.dialogs = &dialogs;
        InitFileTypes();
        std::unique_ptr<class App> app = NewAppInstance();
        launch.app = app.get();
        ApplicationAddMenuHandlers();
        const auto script = [&] {
            ASSERT_EQ(launch.Window().mPodName, "Road");
            app->PodFolder = rb::New<rb::FolderItem>(launch.desk)->GetSaveInfo();
            launch.ClickRow("Shopping");
            launch.User().TypeIntoEditor(", eggs");
            ASSERT_EQ(launch.Text(), "Milk, eggs");
            dialogs.Clear();
            whileRunning(launch);
        };
        EXPECT_EQ(testsupport::RunLaunch(*app, script), 0);
        afterRun(launch);
        app.reset();
    });
}

// File > Quit, as a mouse user quits.
void QuitFromTheMenu(MainWindow& window) {
    mainwindowtest::WindowMenus menus(window);
    ASSERT_TRUE(menus.Choose("FileMenu", "FileQuit"));
}

TEST(PlayerGone, AMenuOpenedKeepsTheTextAndFileQuitRefusesOnce) {
    for (const bool replugged : {false, true}) {
        SCOPED_TRACE(replugged ? "plugged back before the second quit" : "still unplugged");
        EXPECT_CHILD_PASSES(LaunchInChild(
            [replugged](Launch& l) {
                l.Unplug();
                // The user looks into the Edit menu, which offers to undo the typing,
                // and closes it.
                EXPECT_TRUE(
                    mainwindowtest::WindowMenus(l.Window()).Enabled("EditMenu", "EditUndo"));
                EXPECT_EQ(l.Messages(), std::vector<rb::String>{});
                l.ExpectKept();

                QuitFromTheMenu(l.Window());
                EXPECT_EQ(l.Messages(), std::vector<rb::String>{kLoss + kQuitAgain});
                EXPECT_FALSE(l.Window().Closed());
                l.ExpectKept();

                if (replugged)
                    l.Plug();
                QuitFromTheMenu(l.Window()); // ends the run
            },
            [replugged](Launch& l) {
                EXPECT_EQ(l.Messages().size(), 1u) << "the second quit tells nothing";
                if (replugged)
                    EXPECT_EQ(l.Shopping(), WrittenNote("Shopping", "Milk, eggs"));
                else
                    l.ExpectNothingWhereItWas();
            }));
    }
}

// The loss found as the user leaves the note another way than a quit.
struct Leave {
    const char* name;
    // Leaves the note the first time; the loss is found on the way.
    void (*first)(Launch& l);
};

void PrintTo(const Leave& c, std::ostream* os) { *os << c.name; }

class LeaveTest : public ::testing::TestWithParam<Leave> {};

const Leave kLeaves[] = {
    {"AnotherRowClicked", [](Launch& l) { l.ClickRow("Ideas"); }},
    {"AnotherWindow",
     [](Launch& l) {
         const rb::Ref<rb::Window> other = rb::New<rb::Window>();
         other->SetTitle("Other");
         other->Show();
         EXPECT_TRUE(PumpUntil([&] { return other->IsActive(); }));
         other->Close();
         // Back to the main window, as a click on it does.
         l.Window().Show();
         EXPECT_TRUE(PumpUntil([&] { return l.Window().IsActive(); }));
     }},
};

INSTANTIATE_TEST_SUITE_P(PlayerGone, LeaveTest, ::testing::ValuesIn(kLeaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(LeaveTest, TellsAndKeepsTheTextThenTheNextClickGivesItUp) {
    EXPECT_CHILD_PASSES(LaunchInChild(
        [](Launch& l) {
            l.Unplug();
            GetParam().first(l);
            EXPECT_EQ(l.Messages(), std::vector<rb::String>{kLoss + kLeaveAgain});
            l.ExpectKept();

            l.ClickRow("Ideas");
            EXPECT_EQ(l.OpenFolder(), l.desk) << "the remembered folder opens";
            EXPECT_EQ(l.Messages().size(), 1u) << "the loss is not told twice";
            l.app->Quit();
            EXPECT_TRUE(l.app->Quitting()) << "nothing left to ask about";
        },
        [](Launch& l) { l.ExpectNothingWhereItWas(); }));
}

TEST_P(LeaveTest, ThePlayerBackBeforeTheNextClickTakesTheText) {
    EXPECT_CHILD_PASSES(LaunchInChild(
        [](Launch& l) {
            l.Unplug();
            GetParam().first(l);
            ASSERT_EQ(l.Messages().size(), 1u);

            l.Plug();
            l.ClickRow("Ideas");
            EXPECT_EQ(l.Shopping(), WrittenNote("Shopping", "Milk, eggs"));
            EXPECT_EQ(l.OpenFolder(), l.road + "/Notes");
            EXPECT_EQ(l.Text(), "A shed");
            l.app->Quit();
        },
        [](Launch& l) { EXPECT_EQ(l.Messages().size(), 1u); }));
}

} // namespace
