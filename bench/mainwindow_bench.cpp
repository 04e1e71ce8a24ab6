// The main window opening a notes folder at the player's limit (1,000 notes in 50
// folders, each note a file read for its title): from the call that opens the folder
// to the filled list with every folder expanded, and a refill that reopens the 50
// folders by id (what a rename, an add or a drop costs). The window is shown and each
// run ends with the list repainted, so Qt's own layout of the rows is counted.
//
//   QT_QPA_PLATFORM=offscreen build/bench/mainwindow_bench
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "main_window/MainWindow.h"
#include "main_window/myList.h"
#include "menus/MainMenu.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Application.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MenuBar.h"
#include "rbframework/RunLoop.h"
#include "settings/AppSettings.h"

namespace {

constexpr int kFolders = 50;
constexpr int kNotesPerFolder = 20;

// A notes folder of kFolders folders of kNotesPerFolder titled notes, made once.
const std::filesystem::path& NotesFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / "scriblet-mainwindow-bench";
        std::filesystem::remove_all(root);
        for (int f = 0; f < kFolders; ++f) {
            const std::filesystem::path sub = root / ("Folder " + std::to_string(f));
            std::filesystem::create_directories(sub);
            for (int n = 0; n < kNotesPerFolder; ++n)
                std::ofstream(sub / ("Note " + std::to_string(n) + ".txt"))
                    << "<TITLE>Note " << f << "." << n << "</TITLE>\nSome text of the note.\n";
        }
        return root;
    }();
    return folder;
}

struct ShownWindow {
    ShownWindow() {
        rb::InitializeFramework();
        iPodTypes::Initialize();
        rb::SetApplicationMenuBar(MainMenu()); // the window lists itself in its Window menu
        window->NotesListBox().NoteWindow = window.get();
        window->Show();
        rb::RunLoop::RunUntil([&] { return window->Visible(); }, 5000);
    }
    ~ShownWindow() { window->Close(); }

    void ExpandEveryFolder() {
        myList& list = window->NotesListBox();
        for (rb::Int32 row = 0; row < list.ListCount(); ++row)
            if (list.RowIsFolder(row) && !list.Expanded(row))
                list.SetExpanded(row, true);
    }

    AppSettings settings;
    rb::Ref<MainWindow> window = rb::New<MainWindow>();
};

void BM_NotesFolderOpenedExpanded(benchmark::State& state) {
    const auto folder = rb::New<rb::FolderItem>(NotesFolder().string());
    ShownWindow shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.window->NotesListBox().DeleteAllRows(); // nothing open from the run before
        state.ResumeTiming();
        shown.window->InitPodNotes(folder);
        shown.ExpandEveryFolder();
        shown.window->NotesListBox().Refresh();
        if (shown.window->NotesListBox().ListCount() != kFolders * (kNotesPerFolder + 1))
            state.SkipWithError("the list is not filled");
    }
}
BENCHMARK(BM_NotesFolderOpenedExpanded)->Unit(benchmark::kMillisecond);

void BM_RefillReopeningEveryFolder(benchmark::State& state) {
    const auto folder = rb::New<rb::FolderItem>(NotesFolder().string());
    ShownWindow shown;
    shown.window->InitPodNotes(folder);
    shown.ExpandEveryFolder();
    for (auto _ : state) {
        shown.window->NotesListBox().UpdateList(true);
        shown.window->NotesListBox().Refresh();
        if (shown.window->NotesListBox().ListCount() != kFolders * (kNotesPerFolder + 1))
            state.SkipWithError("the folders were not reopened");
    }
}
BENCHMARK(BM_RefillReopeningEveryFolder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
