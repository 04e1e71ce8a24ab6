// The framework's list box at the sizes the program meets: the notes tree at the
// player's limit (1,000 rows in 50 folders, every folder expanded as the list does it,
// rows added from the ExpandRow event) and a large music library's track table
// (50,000 rows of 8 columns) filled and sorted by one column. Each run shows the list
// in a window and ends with it repainted, so Qt's own layout of the rows is counted.
// The fill that yields to the run loop after each row, as the program's long fills do,
// also counts the run loop's turns (and the list's repaints in them) on the real clock.
//
// Then ours beside bare Qt, each figure the median of 9 alternating pairs (ours, the
// anchor), with the ratio: the notes tree beside a QTreeWidget of the same folders and
// notes, expanded and repainted; the track table filled and sorted by title beside a
// QTreeWidget of the same 50,000 rows of 8 columns, given to the tree in one call and
// sorted by its first column, repainted. The same two again, each in a fresh process
// timed from its start to its end, so that first-use costs count.
//
//   QT_QPA_PLATFORM=offscreen build/bench/lists_bench [Google Benchmark's options]
//   lists_bench --fresh tree|table ours|bare
//       One fill of the notes tree or the track table, ours or bare Qt, in this fresh
//       process.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "BenchProcess.h"

#include "rbframework/Application.h"
#include "rbframework/ListBox.h"
#include "rbframework/Picture.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Window.h"

namespace {

constexpr int kFolders = 50;
constexpr int kRowsInTree = 1000;
constexpr int kTracks = 50000;
constexpr int kColumns = 8;

struct Shown {
    Shown() {
        rb::InitializeFramework();
        window->SetBounds(50, 50, 800, 600);
        list->SetBounds(10, 10, 760, 560);
        window->AddControl(list);
        window->Show();
    }
    ~Shown() { window->Close(); }
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<rb::ListBox> list = rb::New<rb::ListBox>();
};

// The track table: eight columns under a heading.
struct ShownTable : Shown {
    ShownTable() {
        list->SetColumnCount(kColumns);
        list->SetHasHeading(true);
    }
};

const rb::Ref<rb::Picture>& Icon() {
    static const rb::Ref<rb::Picture> icon = rb::NewPicture(16, 16);
    return icon;
}

// The notes tree: 50 folders, each expanded from the last up, its notes added from the
// ExpandRow event; then repainted.
void FillTree(rb::ListBox& list) {
    list.DeleteAllRows();
    for (int f = 0; f < kFolders; ++f) {
        list.AddFolder("Folder " + std::to_string(f));
        list.SetRowPicture(list.LastIndex(), Icon());
    }
    // From the last folder up, as each expansion moves the rows below it.
    for (int f = kFolders - 1; f >= 0; --f)
        list.SetExpanded(f, true);
    list.Refresh();
}

constexpr int kNotesPerFolder = kRowsInTree / kFolders - 1;

struct ShownTree : Shown {
    ShownTree() {
        list->SetHierarchical(true);
        list->SetDefaultRowHeight(22);
        list->ExpandRow = [this](rb::Int32 row) {
            for (int n = 0; n < kNotesPerFolder; ++n) {
                list->AddRow("Note " + std::to_string(row) + "." + std::to_string(n));
                list->SetRowPicture(list->LastIndex(), Icon());
                list->SetCellTag(list->LastIndex(), 0, rb::Variant(n));
            }
        };
    }
};

void BM_NotesTreeFilledAndExpanded(benchmark::State& state) {
    ShownTree shown;
    for (auto _ : state) {
        FillTree(*shown.list);
        if (shown.list->ListCount() != kRowsInTree)
            state.SkipWithError("the tree has the wrong number of rows");
    }
}
BENCHMARK(BM_NotesTreeFilledAndExpanded)->Unit(benchmark::kMillisecond);

// A track's title and its other cells' texts, as the rows are made.
int TrackKey(int t) { return static_cast<int>((static_cast<long long>(t) * 7919) % kTracks); }
std::string TrackTitle(int key) { return "Track title " + std::to_string(key); }
std::string TrackValue(int key, int column) {
    return "Value " + std::to_string((key + column * 31) % 997);
}

void FillTable(rb::ListBox& list, bool yielding = false) {
    list.DeleteAllRows();
    for (int t = 0; t < kTracks; ++t) {
        // Titles in no particular order, as a library's database holds them.
        const int key = TrackKey(t);
        list.AddRow(TrackTitle(key));
        const rb::Int32 row = list.LastIndex();
        for (int c = 1; c < kColumns; ++c)
            list.SetCell(row, c, TrackValue(key, c));
        list.SetCellTag(row, 1, rb::Variant(key * 1000));
        if (yielding)
            rb::YieldToRunLoop();
    }
}

void BM_TrackTableFilled(benchmark::State& state) {
    ShownTable shown;
    for (auto _ : state) {
        FillTable(*shown.list);
        shown.list->Refresh();
    }
}
BENCHMARK(BM_TrackTableFilled)->Unit(benchmark::kMillisecond);

void BM_TrackTableFilledYielding(benchmark::State& state) {
    ShownTable shown;
    for (auto _ : state) {
        FillTable(*shown.list, true);
        shown.list->Refresh();
    }
}
BENCHMARK(BM_TrackTableFilledYielding)->Unit(benchmark::kMillisecond);

// Times Sort alone: each run sorts a freshly filled table.
void TimeSorts(benchmark::State& state, rb::ListBox& list) {
    for (auto _ : state) {
        state.PauseTiming();
        FillTable(list);
        state.ResumeTiming();
        list.Sort();
        list.Refresh();
    }
}

void BM_TrackTableSortedByTitle(benchmark::State& state) {
    ShownTable shown;
    shown.list->SetSortedColumn(0);
    TimeSorts(state, *shown.list);
}
BENCHMARK(BM_TrackTableSortedByTitle)->Unit(benchmark::kMillisecond);

// A table sorted by title sorted again (a list filled in order, then sorted).
void BM_TrackTableSortedAgain(benchmark::State& state) {
    ShownTable shown;
    rb::ListBox& list = *shown.list;
    list.SetSortedColumn(0);
    FillTable(list);
    list.Sort();
    for (auto _ : state) {
        list.Sort();
        list.Refresh();
    }
}
BENCHMARK(BM_TrackTableSortedAgain)->Unit(benchmark::kMillisecond);

// The whole fill of the music browser: rows added, then sorted by title.
void BM_TrackTableFilledAndSorted(benchmark::State& state) {
    ShownTable shown;
    rb::ListBox& list = *shown.list;
    list.SetSortedColumn(0);
    for (auto _ : state) {
        FillTable(list);
        list.Sort();
        list.Refresh();
    }
}
BENCHMARK(BM_TrackTableFilledAndSorted)->Unit(benchmark::kMillisecond);

// Sorting by the time column through CompareRows, as the music browser's list does.
void BM_TrackTableSortedByTimeTag(benchmark::State& state) {
    ShownTable shown;
    rb::ListBox& list = *shown.list;
    list.CompareRows = [&](rb::Int32 a, rb::Int32 b, rb::Int32 column, rb::Int32& result) {
        if (column != 1)
            return false;
        const rb::Int32 x = list.CellTag(a, 1).IntegerValue();
        const rb::Int32 y = list.CellTag(b, 1).IntegerValue();
        result = x < y ? -1 : x > y ? 1 : 0;
        return true;
    };
    list.SetSortedColumn(1);
    TimeSorts(state, list);
}
BENCHMARK(BM_TrackTableSortedByTimeTag)->Unit(benchmark::kMillisecond);

// --- Beside bare Qt ----------------------------------------------------------------------

// The milliseconds `work` takes.
double Milliseconds(const std::function<void()>& work) {
    const auto start = benchprocess::Clock::now();
    work();
    return benchprocess::Milliseconds(benchprocess::Clock::now() - start);
}

// The framework (and so the QApplication) started before any widget is made.
struct FrameworkStarted {
    FrameworkStarted() { rb::InitializeFramework(); }
};

// A QTreeWidget in a shown window as large as the list's.
struct BareTree : FrameworkStarted {
    BareTree() {
        tree.resize(760, 560);
        tree.show();
        rb::RunLoop::RunUntil([&] { return tree.isVisible(); }, 5000);
    }
    QTreeWidget tree;
};

// The notes tree's rows: folders expanded, each with its notes, every row with a
// 16 x 16 picture, repainted.
void FillBareTree(QTreeWidget& tree) {
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        return QIcon(pixmap);
    }();
    tree.clear();
    tree.setHeaderHidden(true);
    for (int f = 0; f < kFolders; ++f) {
        auto* folder = new QTreeWidgetItem(&tree, {QString("Folder %1").arg(f)});
        folder->setIcon(0, icon);
        for (int n = 0; n < kNotesPerFolder; ++n)
            (new QTreeWidgetItem(folder, {QString("Note %1.%2").arg(f).arg(n)}))->setIcon(0, icon);
        folder->setExpanded(true);
    }
    tree.repaint();
}

// The track table's rows, made and handed to the tree in one call, sorted by title,
// repainted.
void FillBareTable(QTreeWidget& tree) {
    tree.clear();
    tree.setColumnCount(kColumns);
    QList<QTreeWidgetItem*> items;
    items.reserve(kTracks);
    for (int t = 0; t < kTracks; ++t) {
        const int key = TrackKey(t);
        QStringList cells{QString::fromStdString(TrackTitle(key))};
        for (int c = 1; c < kColumns; ++c)
            cells.append(QString::fromStdString(TrackValue(key, c)));
        items.append(new QTreeWidgetItem(cells));
    }
    tree.addTopLevelItems(items);
    tree.sortItems(0, Qt::AscendingOrder);
    tree.repaint();
}

// `rounds` pairs taken in turn, ours first; the medians and their ratio.
void Pairs(const char* what, int rounds, const std::function<double()>& ours,
           const std::function<double()>& anchor) {
    const auto m = benchprocess::RunPairs(ours, anchor, rounds);
    std::printf("  %-44s ours %8.1f ms, bare Qt %8.1f ms: %.2f times\n", what, m.ours, m.anchor,
                m.Ratio());
}

void BesideBareQt() {
    constexpr int kRounds = benchprocess::kPairs;
    std::printf("\nBeside bare Qt, %d alternating pairs (medians):\n", kRounds);
    {
        ShownTree shown;
        BareTree bare;
        Pairs(
            "notes tree, 1,000 rows, expanded", kRounds,
            [&] { return Milliseconds([&] { FillTree(*shown.list); }); },
            [&] { return Milliseconds([&] { FillBareTree(bare.tree); }); });
    }
    {
        ShownTable shown;
        shown.list->SetSortedColumn(0);
        BareTree bare;
        Pairs(
            "track table, 50,000 x 8, filled and sorted", kRounds,
            [&] {
                return Milliseconds([&] {
                    FillTable(*shown.list);
                    shown.list->Sort();
                    shown.list->Refresh();
                });
            },
            [&] { return Milliseconds([&] { FillBareTable(bare.tree); }); });
    }
    std::printf("\nEach in a fresh process, start to end, %d alternating pairs (medians; "
                "negative: a process failed):\n",
                kRounds);
    const std::pair<const char*, const char*> fresh[] = {
        {"tree", "notes tree, 1,000 rows, expanded"},
        {"table", "track table, 50,000 x 8, filled and sorted"}};
    for (const auto& [what, label] : fresh)
        Pairs(
            label, kRounds,
            [what] {
                return benchprocess::FreshProcessMilliseconds({"--fresh", what, "ours"});
            },
            [what] {
                return benchprocess::FreshProcessMilliseconds({"--fresh", what, "bare"});
            });
}

// In a fresh process: one fill of `what` (tree, table) by `who` (ours, bare); ends
// at once, without tearing the windows down.
int Fresh(const std::string& what, const std::string& who) {
    bool filled = true;
    if (who == "bare") {
        BareTree bare;
        if (what == "tree")
            FillBareTree(bare.tree);
        else
            FillBareTable(bare.tree);
    } else if (what == "tree") {
        ShownTree shown;
        FillTree(*shown.list);
        filled = shown.list->ListCount() == kRowsInTree;
    } else {
        ShownTable shown;
        shown.list->SetSortedColumn(0);
        FillTable(*shown.list);
        shown.list->Sort();
        shown.list->Refresh();
        filled = shown.list->ListCount() == kTracks;
    }
    std::_Exit(filled ? 0 : 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--fresh")
        return Fresh(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BesideBareQt();
    return 0;
}
