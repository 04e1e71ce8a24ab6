#pragma once
// A whole launch of the application with its notes on a player: the player "Road" is a
// tmpfs in a private mount namespace, unplugged by a lazy unmount (as a yanked cable)
// and plugged back as a new tmpfs with the same files; the disk folder "Desk" (one
// note) is remembered as another notes source. The launch runs in a forked child (a
// child of a process whose Qt threads run may hang): a test file using it is its own
// process. Skipped where the machine allows no private mounts.
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "main_window/MainWindowFixture.h"
#include "rbframework/Window.h"
#include "support/ChildProcess.h"
#include "support/LaunchRun.h"

namespace apptest {

// The last sentence of the box that keeps changes which could not be written.
inline const rb::String kLeaveAgain =
    "The changes to this note could not be saved. Leave the note again to discard them.";

// What the player holds at the start, and what the user does before the test's part:
// the row clicked and the text typed at its note's end ("" types nothing).
struct PlayerSetup {
    std::vector<std::pair<std::string, std::string>> notes; // path under Notes, contents
    std::vector<rb::String> opened;                         // folder rows opened first
    rb::String row;
    rb::String typed;
};

struct PlayerLaunch {
    PlayerSetup setup;
    std::string road; // where the player is mounted
    std::string desk; // the disk notes folder known from before
    class App* app = nullptr;
    testsupport::RecordingDialogService* dialogs = nullptr;

    MainWindow& Window() const { return *app->mWin; }
    mainwindowtest::WindowUser User() const { return mainwindowtest::WindowUser(Window()); }
    myList& List() const { return Window().NotesListBox(); }
    std::vector<rb::String> Messages() const { return dialogs->Messages(); }
    rb::String Text() const { return Window().NoteEditField->Text(); }
    std::string OpenFolder() const { return Window().Scriblet->FolderItem()->AbsolutePath(); }
    // A file of the player's notes folder.
    std::string NotePath(const std::string& path) const { return road + "/Notes/" + path; }
    std::string Note(const std::string& path) const {
        return testsupport::ReadFile(NotePath(path));
    }
    rb::Int32 RowOf(const rb::String& text) const { return User().RowOf(text); }
    // The text of the selected row; "" for none.
    rb::String Selected() const {
        const rb::Int32 row = List().ListIndex();
        return row < 0 ? rb::String() : List().Cell(row, 0);
    }
    bool KeyboardInEditor() const {
        return testsupport::PumpUntil(
            [&] { return Window().Focus() == Window().NoteEditField.get(); });
    }

    // The player with its notes as they were at the start.
    void Plug() const {
        ASSERT_EQ(::mount("tmpfs", road.c_str(), "tmpfs", 0, "size=2m"), 0);
        mainwindowtest::MakePlayerAt(road);
        for (const auto& [path, contents] : setup.notes)
            mainwindowtest::WriteFileAt(NotePath(path), contents);
    }
    void Unplug() const { ASSERT_EQ(::umount2(road.c_str(), MNT_DETACH), 0); }
    // A click on the row's text as the desktop gives it: the list takes the keyboard
    // before the press reaches it (Qt moves the keyboard on a press only for the
    // desktop's own events, not for those a test sends).
    void ClickRow(const rb::String& text) const {
        const mainwindowtest::WindowUser user = User();
        const rb::Int32 row = user.RowOf(text);
        List().SetFocus();
        user.ClickRowText(row);
    }
    // The user goes to another window of the desktop and comes back.
    void SwitchAwayAndBack() const {
        const rb::Ref<rb::Window> other = rb::New<rb::Window>();
        other->SetTitle("Other");
        other->Show();
        EXPECT_TRUE(testsupport::PumpUntil([&] { return other->IsActive(); }));
        other->Close();
        // Back to the main window, as a click on it does.
        Window().Show();
        EXPECT_TRUE(testsupport::PumpUntil([&] { return Window().IsActive(); }));
    }
    // Nothing was written where the player was (it is still away).
    void ExpectNothingWhereItWas() const {
        EXPECT_TRUE(std::filesystem::is_empty(road)) << "nothing written where it was";
    }
    // Nothing was written in the other source.
    void ExpectDeskUntouched() const {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desk),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing written in the other source";
    }
};

// The open windows, front to back, with their state: what a failed wait for the main
// window's activation shows.
inline std::string OpenWindowsDescription() {
    std::string out = "open windows:";
    for (rb::Int32 i = 0; i < rb::WindowCount(); ++i)
        if (const auto w = rb::WindowAt(i))
            out += " \"" + w->Title() + "\"" + (w->Visible() ? " shown" : " hidden") +
                   (w->IsActive() ? " active;" : ";");
    return out;
}

// Runs the launch in a child with its own mounts: the player open, Desk remembered,
// the setup's row clicked and its text typed, the messages so far cleared; then
// `whileRunning`, which must end the run; then `afterRun` checks what stays.
inline testsupport::ChildResult
LaunchInChild(const PlayerSetup& setup, const std::function<void(PlayerLaunch&)>& whileRunning,
              const std::function<void(PlayerLaunch&)>& afterRun = {}) {
    return testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        ::setenv("XDG_CONFIG_HOME", (mountPoint + "/config").c_str(), 1);
        PlayerLaunch launch;
        launch.setup = setup;
        launch.road = mountPoint + "/Road";
        launch.desk = mountPoint + "/Desk";
        mainwindowtest::WriteFileAt(launch.desk + "/Recipes.txt", "<TITLE>Recipes</TITLE>\nSoup");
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
            // The window the user works in has the keyboard: focus changes raise their
            // events only in the active window.
            launch.Window().Show();
            ASSERT_TRUE(testsupport::PumpUntil([&] { return launch.Window().IsActive(); }))
                << OpenWindowsDescription();
            app->PodFolder = rb::New<rb::FolderItem>(launch.desk)->GetSaveInfo();
            for (const rb::String& folder : setup.opened)
                launch.List().SetExpanded(launch.RowOf(folder), true);
            launch.ClickRow(setup.row);
            if (!setup.typed.empty()) {
                const rb::String before = launch.Text();
                launch.User().TypeIntoEditor(setup.typed);
                ASSERT_EQ(launch.Text(), before + setup.typed);
            }
            dialogs.Clear();
            whileRunning(launch);
        };
        EXPECT_EQ(testsupport::RunLaunch(*app, script), 0);
        if (afterRun)
            afterRun(launch);
        app.reset();
    });
}

} // namespace apptest
