// The framework's list box at the sizes the program meets: the notes tree at the
// player's limit (1,000 rows in 50 folders, every folder expanded as the list does it,
// rows added from the ExpandRow event) and a large music library's track table
// (50,000 rows of 8 columns) filled and sorted by one column. Each run shows the list
// in a window and ends with it repainted, so Qt's own layout of the rows is counted.
// The fill that yields to the run loop after each row, as the program's long fills do,
// also counts the run loop's turns (and the list's repaints in them) on the real clock.
//
//   QT_QPA_PLATFORM=offscreen build/bench/lists_bench
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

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

void BM_NotesTreeFilledAndExpanded(benchmark::State& state) {
    Shown shown;
    rb::ListBox& list = *shown.list;
    list.SetHierarchical(true);
    list.SetDefaultRowHeight(22);
    constexpr int notesPerFolder = kRowsInTree / kFolders - 1;
    list.ExpandRow = [&](rb::Int32 row) {
        for (int n = 0; n < notesPerFolder; ++n) {
            list.AddRow("Note " + std::to_string(row) + "." + std::to_string(n));
            list.SetRowPicture(list.LastIndex(), Icon());
            list.SetCellTag(list.LastIndex(), 0, rb::Variant(n));
        }
    };
    for (auto _ : state) {
        list.DeleteAllRows();
        for (int f = 0; f < kFolders; ++f) {
            list.AddFolder("Folder " + std::to_string(f));
            list.SetRowPicture(list.LastIndex(), Icon());
        }
        // From the last folder up, as each expansion moves the rows below it.
        for (int f = kFolders - 1; f >= 0; --f)
            list.SetExpanded(f, true);
        list.Refresh();
        if (list.ListCount() != kRowsInTree)
            state.SkipWithError("the tree has the wrong number of rows");
    }
}
BENCHMARK(BM_NotesTreeFilledAndExpanded)->Unit(benchmark::kMillisecond);

void FillTable(rb::ListBox& list, bool yielding = false) {
    list.DeleteAllRows();
    for (int t = 0; t < kTracks; ++t) {
        // Titles in no particular order, as a library's database holds them.
        const int key = static_cast<int>((static_cast<long long>(t) * 7919) % kTracks);
        list.AddRow("Track title " + std::to_string(key));
        const rb::Int32 row = list.LastIndex();
        for (int c = 1; c < kColumns; ++c)
            list.SetCell(row, c, "Value " + std::to_string((key + c * 31) % 997));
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

} // namespace

BENCHMARK_MAIN();
