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

#include "editing/SplitField.h"
#include "main_window/MainWindowFixture.h"
#include "rbframework/Keyboard.h"
#include "rbframework/Window.h"
#include "settings/BrontalPrefs.h"
#include "support/ChildProcess.h"
#include "support/LaunchRun.h"

namespace apptest {

// The last sentence of the question a leave asks about changes that cannot be written,
// and of the box that tells them kept.
inline const rb::String kDiscardQuestion =
    "The changes to this note could not be saved. Discard them?";
inline const rb::String kKeptLine =
    "The changes to this note could not be saved. They stay in the editor.";
// What the recording dialog service answers to the question.
constexpr int kDiscard = 0;
constexpr int kCancel = 2;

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
    // A click on the row's picture, or on its folder's triangle, as the desktop gives
    // it (the list takes the keyboard first).
    void ClickRowPicture(const rb::String& text) const {
        List().SetFocus();
        User().ClickRowPicture(RowOf(text));
    }
    void ClickTriangle(const rb::String& text) const {
        const mainwindowtest::WindowUser user = User();
        const auto [x, y] = user.RowPoint(RowOf(text), myList::kTriangleLeft + 6);
        List().SetFocus();
        rb::testinput::Click(Window(), x, y);
    }
    // A click with Ctrl held (which follows a link) on the character at `pos` of the
    // editor's first line.
    void CtrlClickCharacter(rb::Int32 pos) const {
        SplitField& editor = *Window().NoteEditField;
        rb::Keyboard::SimulateHeldModifiers(rb::testinput::Command);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return editor.mOptionPressed; }));
        rb::Int32 x = 8;
        while (x < editor.Width() && editor.CharPosAtXY(x, 12) != pos)
            ++x;
        ASSERT_LT(x, editor.Width());
        rb::testinput::MouseMove(Window(), editor.Left() + x, editor.Top() + 12);
        rb::testinput::Click(Window(), editor.Left() + x, editor.Top() + 12,
                             rb::testinput::Command);
        rb::Keyboard::SimulateHeldModifiers(-1);
    }
    // A letter typed in the tree: type-ahead selects its row once the typing pauses.
    void TypeInTree(const rb::String& letter) const {
        const std::size_t before = dialogs->Records().size();
        rb::testinput::KeyPress(Window(), letter);
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] { return dialogs->Records().size() > before || Selected() != setup.row; }));
    }
    // The questions asked so far.
    std::vector<testsupport::RecordingDialogService::Record> Questions() const {
        std::vector<testsupport::RecordingDialogService::Record> asked;
        for (const auto& r : dialogs->Records())
            if (r.kind == testsupport::RecordingDialogService::Kind::MessageDialog &&
                r.dialog.ActionButton.Caption == "Discard")
                asked.push_back(r);
        return asked;
    }
    // The one question of a leave: `failed` (what failed; "" for a write's own report,
    // whatever it says), `undone` when given, then the question; "Discard" and "Cancel",
    // Cancel the default and Escape's.
    void ExpectAsked(const rb::String& failed, const rb::String& undone = {}) const {
        const auto asked = Questions();
        ASSERT_EQ(asked.size(), 1u) << ::testing::PrintToString(Messages());
        const rb::MessageDialog& d = asked.front().dialog;
        const rb::String tail = (undone.empty() ? "" : undone + "\n\n") + kDiscardQuestion;
        if (!failed.empty()) {
            EXPECT_EQ(d.Message, failed + "\n\n" + tail);
        } else {
            ASSERT_GT(d.Message.size(), tail.size() + 2);
            EXPECT_EQ(d.Message.substr(d.Message.size() - tail.size()), tail);
        }
        EXPECT_TRUE(d.ActionButton.Visible);
        EXPECT_FALSE(d.ActionButton.Default);
        EXPECT_TRUE(d.CancelButton.Visible);
        EXPECT_EQ(d.CancelButton.Caption, "Cancel");
        EXPECT_TRUE(d.CancelButton.Default);
        EXPECT_TRUE(d.CancelButton.Cancel);
        EXPECT_FALSE(d.AlternateActionButton.Visible);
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

// The temporary files of interrupted writes in `folder`, recursively.
inline std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().rfind(".scriblet-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// The settings folder of a launch (LaunchAt).
inline std::string SettingsFolder() { return std::string(::getenv("XDG_CONFIG_HOME")); }

// The settings file reads back as the quit wrote it.
inline void ExpectSettingsWhole(bool onDisk) {
    const auto file = rb::New<rb::FolderItem>(SettingsFolder() + "/Zerbino/Scriblet/Preferences");
    ASSERT_TRUE(file->Exists()) << "the settings are written as at a quit";
    const BrontalPrefs settings(file, "100");
    EXPECT_EQ(settings.getBoolValue("LastSourceWasFolder"), onDisk);
    EXPECT_GT(settings.getIntValue("winWidth"), 0);
}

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

// Runs the launch in this process, with its files under `mountPoint` (where mounts may
// be made): the player open, Desk remembered, the setup's row clicked and its text
// typed, the messages so far cleared; then `whileRunning`, which must end the run; then
// `afterRun` checks what stays.
inline void LaunchAt(const std::string& mountPoint, const PlayerSetup& setup,
                     const std::function<void(PlayerLaunch&)>& whileRunning,
                     const std::function<void(PlayerLaunch&)>& afterRun = {}) {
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
}

// The launch in a child with its own mounts (LaunchAt).
inline testsupport::ChildResult
LaunchInChild(const PlayerSetup& setup, const std::function<void(PlayerLaunch&)>& whileRunning,
              const std::function<void(PlayerLaunch&)>& afterRun = {}) {
    return testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        LaunchAt(mountPoint, setup, whileRunning, afterRun);
    });
}

} // namespace apptest
