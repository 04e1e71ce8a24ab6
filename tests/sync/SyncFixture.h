#pragma once
// What the sync sheet's tests share: a host window standing for the main window, a
// player made of a temporary folder (a volume root through the framework's test seam),
// notes trees on disk and a snapshot of a folder's files to compare trees with.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Volumes.h"
#include "rbframework/Window.h"
#include "settings/AppSettings.h"
#include "support/HookGuard.h"
#include "support/RecordingApplication.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"
#include "sync/SyncHost.h"
#include "sync/SyncWindow.h"

namespace synctest {

namespace fs = std::filesystem;

// The main window as the sheet sees it (a plain document window to hang the sheet
// from): a notes root, a music database file, and hooks for collecting the note and
// choosing a player.
class FakeHost : public SyncHost {
public:
    FakeHost() {
        window->SetFrame(rb::Window::Frame::Document);
        window->SetBounds(60, 80, 600, 420);
    }
    ~FakeHost() override {
        if (!window->Closed())
            window->Close();
    }

    rb::Ref<ScribletClass> SyncNotesRoot() override { return root; }
    rb::Ref<rb::FolderItem> SyncMusicDatabase() override { return database; }
    void SyncCollectNote() override {
        ++collected;
        if (onCollect)
            onCollect();
    }
    rb::Ref<rb::FolderItem> SyncChoosePlayer(const std::vector<rb::Ref<rb::FolderItem>>& players,
                                             const rb::String& prompt) override {
        choosePrompt = prompt;
        offered = players;
        return players.at(chosen);
    }

    const rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<ScribletClass> root;
    rb::Ref<rb::FolderItem> database;
    std::function<void()> onCollect;
    int collected = 0;
    std::size_t chosen = 0;
    rb::String choosePrompt;
    std::vector<rb::Ref<rb::FolderItem>> offered;
};

// Every file and folder below `folder` (hidden ones included), relative path to
// contents ("/" for a folder).
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    if (!fs::exists(folder))
        return out;
    for (auto it = fs::recursive_directory_iterator(folder);
         it != fs::recursive_directory_iterator(); ++it)
        out[fs::relative(it->path(), folder).string()] =
            it->is_directory() ? "/" : testsupport::ReadFile(it->path().string());
    return out;
}

// The snapshot without the hidden entries (any path element beginning with ".").
inline std::map<std::string, std::string> Visible(std::map<std::string, std::string> tree) {
    std::erase_if(tree, [](const auto& entry) {
        for (const auto& part : fs::path(entry.first))
            if (part.string().starts_with("."))
                return true;
        return false;
    });
    return tree;
}

// Writes `contents` to the file at `path`, making its folders as needed.
inline void WriteFileAt(const std::string& path, const std::string& contents = {}) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A small notes tree in the folder at `folder`: notes at the top and in two
// subfolders, the player's settings file, a picture, an empty folder, and hidden files
// that a mirror leaves behind.
inline void WriteNotesTree(const std::string& folder) {
    WriteFileAt(folder + "/Shopping.txt", "\xEF\xBB\xBF<TITLE>Shopping</TITLE>\nMilk\n");
    WriteFileAt(folder + "/Preferences", "<TITLE>My notes</TITLE>\n");
    WriteFileAt(folder + "/cover.png", "png bytes");
    WriteFileAt(folder + "/.hidden.txt", "not for the mirror");
    WriteFileAt(folder + "/Work/Plan.txt", "Plan");
    WriteFileAt(folder + "/Work/Old/2001.txt", "Old plan");
    WriteFileAt(folder + "/Work/.DS_Store", "finder");
    fs::create_directories(folder + "/Empty");
}

// Makes the volume root at `root` a player: its "Notes" folder, and a music database
// unless `database` is empty.
inline void MakePlayerAt(const std::string& root, const std::string& database = "mhbd database") {
    WriteFileAt(root + "/iPod_Control/Device/SysInfo", "ModelNumStr: MA446\n");
    fs::create_directories(root + "/Notes");
    if (!database.empty())
        WriteFileAt(root + "/iPod_Control/iTunes/iTunesDB", database);
}

class SyncTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        testsupport::EnsureEventLoop();
        iPodTypes::Initialize();
        host->window->Show();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return host->window->Visible(); }));
    }
    void TearDown() override {
        EndSheet();
        EXPECT_EQ(app.errors, std::vector<rb::String>{}) << "nothing escaped a run";
    }

    // A player volume named `name` in the temporary folder, with a "Notes" folder and
    // a music database; returns the volume root's path.
    std::string MakePlayer(const std::string& name, const std::string& database = "mhbd database") {
        MakePlayerAt(temp.PathOf(name), database);
        rb::testhooks::AddVolumeRoot(temp.PathOf(name));
        return temp.PathOf(name);
    }
    // Opens the notes in `relative` as the host's source.
    void OpenNotes(const std::string& relative) {
        host->root = rb::New<ScribletClass>(temp.ItemOf(relative), nullptr);
    }
    // A new sheet filled from the host.
    rb::Ref<SyncWindow> NewSheet() {
        sheet = rb::New<SyncWindow>();
        sheet->Init(host);
        return sheet;
    }
    // Presses Sync and waits until the run has closed the sheet.
    // Presses Sync; the caution dialog, when one is shown and the test scripted no
    // answer, is answered OK as a user going on does (Cancel is its default).
    bool RunSync() {
        const bool scripted = dialogs.AnswerScripted();
        if (!scripted)
            dialogs.AnswerNext(0);
        sheet->OkButton->Push();
        const bool ended = testsupport::PumpUntil([&] { return sheet->Closed(); }, 20000);
        if (!scripted)
            dialogs.ForgetAnswers();
        return ended;
    }
    // Presses Sync with the dialogs held, and waits until the run waits on its
    // caution dialog.
    bool StartHeldRun() {
        dialogs.Hold();
        sheet->OkButton->Push();
        return testsupport::PumpUntil([&] { return dialogs.Waiting() == 1; });
    }
    // For a table of cases: no sheet, no players, an empty temporary folder, no
    // dialogs recorded.
    void StartOver() {
        EndSheet();
        rb::testhooks::ClearExtraVolumes();
        testsupport::RemoveTree(temp.Path()); // made again by the next file written
        dialogs.Clear();
    }

    testsupport::RecordingApplication app;
    AppSettings settings;
    testsupport::RecordingDialogService dialogs;
    testsupport::HookGuard volumes{rb::testhooks::ClearExtraVolumes};
    rb::Ref<FakeHost> host = rb::New<FakeHost>();
    rb::Ref<SyncWindow> sheet;

private:
    void EndSheet() {
        if (sheet && !sheet->Closed()) {
            testsupport::PumpUntil([&] { return !sheet->Running(); });
            sheet->Close();
        }
    }
};

} // namespace synctest
