#pragma once
// The fixture of the main window's tests: the application object (its settings), the
// menu bar, the recording dialog service, a mount table holding only the root file
// system (so only the players a test mounts count), players made of test folders, and
// a main window started as the application starts it (InitWin, then shown); and the
// user's gestures on a main window (WindowUser), given through the platform's event
// delivery.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/App.h"
#include "controls/SplitHeader.h"
#include "editing/SplitField.h"
#include "main_window/ListContainer.h"
#include "main_window/ListUser.h"
#include "main_window/MainWindow.h"
#include "main_window/myList.h"
#include "menus/MainMenu.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MenuBar.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Volumes.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace mainwindowtest {

using testsupport::PumpUntil;
using testsupport::ReadFile;

// What a note file holds once the window wrote it: the byte-order mark, the title
// line, the body.
inline std::string WrittenNote(const std::string& title, const std::string& body) {
    return "\xEF\xBB\xBF<TITLE>" + title + "</TITLE>\n" + body;
}

// Writes `contents` to `path`, making the folders on the way.
inline void WriteFileAt(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// The player's layout in `root`: iPod_Control/Device/SysInfo and Notes.
inline void MakePlayerAt(const std::string& root) {
    WriteFileAt(root + "/iPod_Control/Device/SysInfo", "ModelNumStr: MA446\n");
    std::filesystem::create_directories(root + "/Notes");
}

// The user's gestures on a main window, given through the platform's event delivery:
// those on its notes list, and typing into its editor.
class WindowUser : public ListUser {
public:
    explicit WindowUser(MainWindow& window)
        : ListUser(window, window.NotesListBox()), window(window) {}

    SplitField& Editor() const { return *window.NoteEditField; }
    // A click into the editor's text, then `text` typed key by key at its end.
    void TypeIntoEditor(const rb::String& text) const {
        rb::testinput::Click(window, Editor().Left() + Editor().Width() / 2, Editor().Top() + 8);
        EXPECT_TRUE(PumpUntil([&] { return window.Focus() == &Editor(); }));
        Editor().SetSelStart(rb::Len(Editor().Text()));
        for (rb::Int32 i = 1; i <= rb::Len(text); ++i)
            rb::testinput::KeyPress(window, rb::Mid(text, i, 1));
    }

    MainWindow& window;
};

class MainWindowTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        testsupport::EnsureEventLoop();
        iPodTypes::Initialize();
        rb::SetApplicationMenuBar(MainMenu());
        rb::testhooks::SetMountInfoPath(
            temp.WriteFile("mountinfo", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"));
    }
    void TearDown() override {
        if (!window->Closed()) {
            // Changes a test left unwritable are given up, or the window would stay open
            // (and answer the next test's quit).
            dialogs.AnswerNext(0);
            window->Close();
        }
        testsupport::PumpPasses();
        rb::SetApplicationMenuBar(nullptr);
        rb::testhooks::ClearExtraVolumes();
        rb::testhooks::SetMountInfoPath("");
    }

    // A folder of the test, listed as a mounted volume, holding a player; its path.
    std::string AddPlayer(const std::string& name) {
        const std::string root = temp.MakeFolder(name);
        MakePlayerAt(root);
        rb::testhooks::AddVolumeRoot(root);
        return root;
    }

    // The folder `name` of the test (made when missing) as the remembered disk notes
    // folder, the last source or not.
    void RememberFolder(const std::string& name, bool lastWasFolder = true) {
        temp.MakeFolder(name);
        app.PodFolder = rb::New<rb::FolderItem>(temp.PathOf(name))->GetSaveInfo();
        app.LastSourceWasFolder = lastWasFolder;
    }

    // As the application starts it: InitWin, then shown and active.
    void Start() {
        window->InitWin();
        window->Show();
        ASSERT_TRUE(PumpUntil([&] { return window->Visible() && window->IsActive(); }));
    }

    WindowUser User() { return WindowUser(*window); }
    myList& List() { return User().List(); }
    SplitField& Editor() { return User().Editor(); }
    rb::Int32 RowOf(const rb::String& text) { return User().RowOf(text); }
    std::vector<rb::String> Rows() { return User().Rows(); }
    std::pair<rb::Int32, rb::Int32> RowPoint(rb::Int32 row, rb::Int32 x) {
        return User().RowPoint(row, x);
    }
    void ClickRowText(rb::Int32 row) { User().ClickRowText(row); }
    void ClickRowPicture(rb::Int32 row) { User().ClickRowPicture(row); }
    void TypeIntoEditor(const rb::String& text) { User().TypeIntoEditor(text); }

    class App app;
    testsupport::RecordingDialogService dialogs;
    rb::Ref<MainWindow> window = rb::New<MainWindow>();
};

} // namespace mainwindowtest
