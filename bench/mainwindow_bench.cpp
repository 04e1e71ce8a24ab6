// The main window opening a notes folder, against bare Qt.
//
// - First open: from the call that opens the folder (the disk scan, each note read for
//   its title) to the filled list with every folder expanded and repainted, at 1,000
//   notes in 50 folders (the player's limit), 10,000 and 50,000; the anchor is a bare
//   QTreeWidget in a shown window filled with the same rows, expanded and repainted.
//   Aim: at most 40 ms at 1,000 notes, and the time per row about the same at every size.
// - A refill reopening the 50 folders by id (what a rename, an add or a drop costs),
//   against the same bare fill.
// - The same first open as a fresh process (the program's start of the framework
//   included, so first-use costs count) against a fresh process that fills the bare
//   tree.
// - Start-up with a player of 1,000 notes plugged in, a fresh process from its start to
//   the end of the first paint of the main window, shown with the filled list, against a
//   fresh bare Qt window with a menu bar, from its start to the end of its first paint.
//   Aim: at most 1.2 times the anchor.
//
// Each figure is the median of alternating pairs (ours, anchor) of one run; "ratio" is
// ours over the anchor. Both fresh processes of a pair run on the processor the pair
// starts on (each side works on one thread), so that a processor slowed by the host
// falls on both.
//
//   QT_QPA_PLATFORM=offscreen build/bench/mainwindow_bench
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "BenchNotesTree.h"
#include "BenchProcess.h"

#include "app/App.h"
#include "main_window/MainWindow.h"
#include "main_window/myList.h"
#include "menus/MainMenu.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Application.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MenuBar.h"
#include "rbframework/RunLoop.h"
#include "rbframework/SingleInstance.h"
#include "rbframework/Volumes.h"
#include "rbframework/WidgetDialogs.h"
#include "settings/AppSettings.h"

namespace {

namespace fs = std::filesystem;
using benchprocess::Clock;
using benchprocess::Milliseconds;

fs::path BenchRoot() { return fs::temp_directory_path() / "scriblet-mainwindow-bench"; }

// A notes folder of 50 folders of `notes` / 50 titled notes, made once per size.
fs::path NotesFolder(int notes) {
    const fs::path folder = BenchRoot() / ("Notes-" + std::to_string(notes));
    if (!fs::exists(folder / "Preferences"))
        benchtree::WriteNotesTree(folder, benchtree::kFolders, notes / benchtree::kFolders);
    return folder;
}

// A player (its folder a volume through the framework's test seam) holding the
// 1,000-note tree.
fs::path PlayerFolder() {
    const fs::path player = BenchRoot() / "Player";
    if (!fs::exists(player / "Notes" / "Preferences")) {
        fs::create_directories(player / "iPod_Control" / "Device");
        benchtree::WriteFile(player / "iPod_Control" / "Device" / "SysInfo",
                             "ModelNumStr: MA446\n");
        benchtree::WriteNotesTree(player / "Notes");
    }
    return player;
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

    // The first open of `folder`, in milliseconds; false in `filled` when the list
    // does not hold `rows` rows.
    double Open(const rb::Ref<rb::FolderItem>& folder, int rows, bool& filled) {
        window->NotesListBox().DeleteAllRows(); // nothing open from the run before
        const auto start = Clock::now();
        window->InitPodNotes(folder);
        ExpandEveryFolder();
        window->NotesListBox().Refresh();
        const double ms = Milliseconds(Clock::now() - start);
        filled = filled && window->NotesListBox().ListCount() == rows;
        return ms;
    }

    AppSettings settings;
    rb::Ref<MainWindow> window = rb::New<MainWindow>();
};

// The anchor: a bare QTreeWidget in a shown window, filled with the rows of the notes
// tree (folders and their notes' titles) in the list's own order (a folder row,
// expanded, then its notes), then repainted.
class BareTree {
public:
    BareTree() {
        rb::InitializeFramework();
        tree_ = std::make_unique<QTreeWidget>();
        tree_->resize(300, 600);
        tree_->setHeaderHidden(true);
        tree_->show();
        rb::RunLoop::RunUntil([&] { return tree_->isVisible(); }, 5000);
    }
    double Fill(int notes) {
        tree_->clear();
        const int perFolder = notes / benchtree::kFolders;
        const auto start = Clock::now();
        for (int f = 0; f < benchtree::kFolders; ++f) {
            auto* folder = new QTreeWidgetItem(tree_.get(), {QString("Folder %1").arg(f)});
            folder->setExpanded(true);
            for (int n = 0; n < perFolder; ++n)
                new QTreeWidgetItem(folder, {QString::fromStdString(benchtree::NoteTitle(f, n))});
        }
        tree_->repaint();
        return Milliseconds(Clock::now() - start);
    }

private:
    std::unique_ptr<QTreeWidget> tree_;
};

void Report(benchmark::State& state, const benchprocess::PairedMedians& m, int rows) {
    state.counters["ms"] = m.ours;
    state.counters["qt_ms"] = m.anchor;
    state.counters["ratio"] = m.Ratio();
    state.counters["us_per_row"] = 1000 * m.ours / rows;
}

void BM_FirstOpenAgainstBareTree(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    const int rows = notes + benchtree::kFolders;
    const auto folder = rb::New<rb::FolderItem>(NotesFolder(notes).string());
    ShownWindow shown;
    BareTree bare;
    const int pairs = notes > 10000 ? 3 : benchprocess::kPairs;
    for (auto _ : state) {
        bool filled = true;
        const auto m = benchprocess::RunPairs([&] { return shown.Open(folder, rows, filled); },
                                              [&] { return bare.Fill(notes); }, pairs);
        if (!filled)
            state.SkipWithError("the list is not filled");
        Report(state, m, rows);
    }
}
BENCHMARK(BM_FirstOpenAgainstBareTree)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_RefillReopeningEveryFolder(benchmark::State& state) {
    constexpr int notes = benchtree::kFolders * benchtree::kNotesPerFolder;
    const auto folder = rb::New<rb::FolderItem>(NotesFolder(notes).string());
    ShownWindow shown;
    BareTree bare;
    shown.window->InitPodNotes(folder);
    shown.ExpandEveryFolder();
    for (auto _ : state) {
        bool filled = true;
        const auto m = benchprocess::RunPairs(
            [&] {
                const auto start = Clock::now();
                shown.window->NotesListBox().UpdateList(true);
                shown.window->NotesListBox().Refresh();
                filled = filled &&
                         shown.window->NotesListBox().ListCount() == notes + benchtree::kFolders;
                return Milliseconds(Clock::now() - start);
            },
            [&] { return bare.Fill(notes); });
        if (!filled)
            state.SkipWithError("the folders were not reopened");
        Report(state, m, notes + benchtree::kFolders);
    }
}
BENCHMARK(BM_RefillReopeningEveryFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FreshProcessFirstOpen(benchmark::State& state) {
    const std::string folder = NotesFolder(1000).string();
    for (auto _ : state) {
        const auto m = benchprocess::RunPairs(
            [&] {
                return benchprocess::FreshProcessMilliseconds({"--fresh-open", folder});
            },
            [&] { return benchprocess::FreshProcessMilliseconds({"--fresh-bare-tree"}); },
            benchprocess::kPairs, benchprocess::Processors::OnePerPair);
        if (m.ours < 0 || m.anchor < 0)
            state.SkipWithError("a fresh process failed");
        Report(state, m, 1000 + benchtree::kFolders);
    }
}
BENCHMARK(BM_FreshProcessFirstOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartUpWithAPlayer(benchmark::State& state) {
    const std::string player = PlayerFolder().string();
    // Each run's settings and running-copy socket in a new folder, made and removed
    // outside the timed process.
    const fs::path home = BenchRoot() / "home";
    for (auto _ : state) {
        const auto m = benchprocess::RunPairs(
            [&] {
                fs::remove_all(home);
                fs::create_directories(home);
                fs::permissions(home, fs::perms::owner_all); // a runtime folder's own
                return benchprocess::FreshProcessMilliseconds(
                    {"--fresh-start-up", player, home.string()});
            },
            [&] { return benchprocess::FreshProcessMilliseconds({"--fresh-bare-window"}); },
            benchprocess::kPairs, benchprocess::Processors::OnePerPair);
        if (m.ours < 0 || m.anchor < 0)
            state.SkipWithError("a fresh process failed");
        state.counters["ms"] = m.ours;
        state.counters["qt_ms"] = m.anchor;
        state.counters["ratio"] = m.Ratio();
    }
    fs::remove_all(home);
}
BENCHMARK(BM_StartUpWithAPlayer)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- The fresh processes -------------------------------------------------------------
// Each ends as soon as its window shows what is measured, without closing anything.

int FreshOpen(const char* folder) {
    ShownWindow shown;
    shown.window->InitPodNotes(rb::New<rb::FolderItem>(folder));
    shown.ExpandEveryFolder();
    shown.window->NotesListBox().Refresh();
    std::cout.flush();
    ::_exit(shown.window->NotesListBox().ListCount() > 0 ? 0 : 1);
}

int FreshBareTree() {
    BareTree bare;
    bare.Fill(1000);
    ::_exit(0);
}

// Ends the process once the first paint of a shown top-level window has finished, when
// `ready` holds as the paint begins; both start-ups stop here, so each is timed from its
// start to the first paint of its window. A window never painted ends the process with
// code 1 after 10 seconds.
class FirstPaintEnds : public QObject {
public:
    explicit FirstPaintEnds(std::function<bool()> ready) : ready_(std::move(ready)) {
        qApp->installEventFilter(this);
        QTimer::singleShot(10000, [] { ::_exit(1); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painting_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && ready_()) {
            painting_ = true;
            // Runs after the paint of the window and its children, and their flush.
            QMetaObject::invokeMethod(
                qApp, [] { ::_exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<bool()> ready_;
    bool painting_ = false;
};

// The program's own start (app/main.cpp: the framework, the one running copy, then
// Main), with the player added as a volume through the framework's test seam.
int FreshStartUp(const char* player, const char* home) {
    ::setenv("XDG_CONFIG_HOME", home, 1);
    ::setenv("XDG_RUNTIME_DIR", home, 1);
    rb::InitializeFramework();
    rb::testhooks::AddVolumeRoot(player);
    rb::SingleInstance instance("scriblet");
    if (instance.Claim() == rb::SingleInstance::Outcome::HandedOver)
        return 1;
    rb::InstallWidgetDialogService();
    FirstPaintEnds ends([] {
        const class App* app = rb::AppAs<class App>();
        return app && app->mWin && app->mWin->Visible() &&
               app->mWin->NotesListBox().ListCount() > 0;
    });
    Main();
    return 1;
}

int FreshBareWindow() {
    rb::InitializeFramework();
    QMainWindow window;
    for (const char* title : {"File", "Edit", "Notes", "Window", "Help"})
        window.menuBar()->addMenu(title)->addAction("Item");
    window.resize(800, 600);
    FirstPaintEnds ends([] { return true; });
    window.show();
    QCoreApplication::exec();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--fresh-open") == 0 && argc == 3)
        return FreshOpen(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "--fresh-bare-tree") == 0)
        return FreshBareTree();
    if (argc >= 2 && std::strcmp(argv[1], "--fresh-start-up") == 0 && argc == 4)
        return FreshStartUp(argv[2], argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "--fresh-bare-window") == 0)
        return FreshBareWindow();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
