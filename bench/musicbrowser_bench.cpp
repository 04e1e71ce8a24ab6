// The music browser on a large library: the time from InitWin to the filled playlist,
// song and combo lists in a repainted window, beside the music database reader's own
// time for the same file; then a narrowing by genre, artist and album on the open
// browser. The anchor is bare Qt: a QStandardItemModel of the same rows (the track
// table's five columns, and eight with the track's id, length in milliseconds and
// compilation mark) filled, sorted by title and shown in a QTableView, repainted.
//
//   QT_QPA_PLATFORM=offscreen build/bench/musicbrowser_bench [--data=FOLDER] [options]
//       FOLDER: a player folder whose database libgpod wrote (default: itunesdb-50000
//       beside this program, the folder itunesdb_bench writes; when it holds no
//       database, `itunesdb_bench --write FOLDER 50000` makes one first).
//       Google Benchmark's options follow.
//   musicbrowser_bench --time-one read|open|anchor5|anchor8 FOLDER
//       One read, one browser opened, or one anchor table shown (its texts read first,
//       untimed), in this fresh process: milliseconds.
//
// The window is shown and painted before the clock starts (the sheet is on the screen
// when the browser opens), and repainted before it stops, so the lists' own layout and
// painting are counted, on both sides. Reads, opens and anchors are timed side by side
// in fresh processes too, taking turns, as the program reads a database once per
// browser (a process's later reads find the memory its first one released, which
// changes their time far more than the work does).
//
// The anchor fills its model before a view watches it: filling a model that a shown
// QTableView already shows makes the view answer each cell's change with work that
// grows with the rows (10,000 rows: 1.1 s; 50,000: tens of seconds).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include "BenchProcess.h"

#include "links/LinkMusicContainer.h"
#include "links/TracksList.h"
#include "links/iPodDatabase.h"
#include "rbframework/Application.h"
#include "rbframework/FolderItem.h"
#include "rbframework/ListBox.h"
#include "rbframework/PushButton.h"
#include "rbframework/RunLoop.h"
#include "rbframework/StaticText.h"
#include "rbframework/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string DatabasePath(const std::string& folder) {
    return folder + "/iPod_Control/iTunes/iTunesDB";
}

// A shown and painted window as large as the add-link sheet in music mode, with what the
// sheet shows before it goes to music mode: a label, buttons and the notes list with a
// few rows (hidden before the browser comes, as the sheet hides it). So the first text
// drawn and the first list made in the process, which the program's own windows have
// paid for long before a sheet opens, are not counted as the browser's.
struct SheetWindow {
    SheetWindow() {
        rb::InitializeFramework();
        window->SetBounds(50, 50, 760, 460);
        label->SetBounds(4, 13, 97, 20);
        label->SetText("Link to:");
        window->AddControl(label);
        for (const auto& [button, left, caption] :
             {std::tuple{ok, 660, "OK"}, std::tuple{cancel, 570, "Cancel"}}) {
            button->SetBounds(left, 420, 80, 20);
            button->SetCaption(caption);
            window->AddControl(button);
        }
        notes->SetBounds(20, 46, 326, 220);
        notes->SetHierarchical(true);
        for (const char* row : {"Notes", "Lyrics", "Tours"})
            notes->AddFolder(row);
        window->AddControl(notes);
        window->Show();
        for (int pass = 0; pass < 3; ++pass)
            rb::RunLoop::ProcessEvents();
        window->Refresh();
        notes->SetVisible(false);
        window->Refresh();
    }
    ~SheetWindow() { window->Close(); }
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<rb::StaticText> label = rb::New<rb::StaticText>();
    rb::Ref<rb::PushButton> ok = rb::New<rb::PushButton>();
    rb::Ref<rb::PushButton> cancel = rb::New<rb::PushButton>();
    rb::Ref<rb::ListBox> notes = rb::New<rb::ListBox>();
};

// A new browser in the window, opened on the file, as the sheet does it; the window
// repainted with it.
rb::Ref<LinkMusicContainer> OpenBrowser(rb::Window& window, const rb::Ref<rb::FolderItem>& file) {
    auto browser = rb::New<LinkMusicContainer>();
    browser->EmbedWithin(window, 20, 30);
    browser->InitWin(file);
    window.Refresh();
    return browser;
}

// The anchor's rows: the track table's texts in its order of the records (the first
// five columns), then the track's id, length in milliseconds and compilation mark.
using AnchorRows = std::vector<std::array<QString, 8>>;
AnchorRows AnchorTexts(const iPodDatabase& db) {
    AnchorRows rows;
    for (const iPodDatabase::Track& t : db.TrackRecords()) {
        if (!t.title.data())
            continue;
        const auto text = [](std::string_view v) {
            return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
        };
        rows.push_back({text(t.title), QString::fromStdString(TracksList::FormatTime(t.lengthMs)),
                        text(t.artist), text(t.album), text(t.genre), QString::number(t.id),
                        QString::number(t.lengthMs), t.compilation ? "Yes" : ""});
    }
    return rows;
}

// A competent bare Qt table of the rows in the window: the model filled, then sorted by
// title, then shown in a QTableView of uniform row heights, and the window repainted.
struct AnchorTable {
    AnchorTable(QWidget& window, const AnchorRows& rows, int columns) {
        model = new QStandardItemModel(static_cast<int>(rows.size()), columns);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < columns; ++c)
                model->setItem(r, c, new QStandardItem(rows[static_cast<std::size_t>(r)][c]));
        model->sort(0);
        view = new QTableView(&window);
        model->setParent(view);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(18);
        view->setGeometry(20, 30, 740, 370);
        view->setModel(model);
        view->selectRow(0);
        view->show();
        window.repaint();
    }
    ~AnchorTable() { delete view; }
    QStandardItemModel* model = nullptr;
    QTableView* view = nullptr;
};

// The anchor's window, shown and painted before the clock starts.
QWidget& AnchorWindow() {
    static QWidget* window = [] {
        rb::InitializeFramework();
        auto* w = new QWidget;
        w->setGeometry(50, 50, 760, 460);
        w->show();
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        w->repaint();
        return w;
    }();
    return *window;
}

bool Filled(const LinkMusicContainer& browser) {
    return browser.PlaylistsList->ListCount() > 1 && browser.TracksList->ListCount() > 0 &&
           browser.AlbumsComboList->ListCount() > 1;
}

// Genre, artist and album row 1, one after the other; each choice's own time.
struct Narrowing {
    double genre = 0, artist = 0, album = 0;
};
Narrowing Narrow(LinkMusicContainer& browser) {
    Narrowing times;
    browser.DataPanel->SetValue(LinkMusicContainer::kComboTab);
    auto start = Clock::now();
    browser.GenresComboList->SetListIndex(1);
    times.genre = MillisecondsSince(start);
    start = Clock::now();
    browser.ArtistsComboList->SetListIndex(1);
    times.artist = MillisecondsSince(start);
    start = Clock::now();
    browser.AlbumsComboList->SetListIndex(1);
    times.album = MillisecondsSince(start);
    return times;
}

// Back to every genre (not timed).
void Widen(LinkMusicContainer& browser) { browser.GenresComboList->SetListIndex(0); }

void BM_Read(benchmark::State& state, const std::string& folder) {
    const auto file = rb::New<rb::FolderItem>(DatabasePath(folder));
    for (auto _ : state) {
        const auto start = Clock::now();
        auto db = std::make_unique<iPodDatabase>(file);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        if (db->TrackRecords().empty())
            state.SkipWithError("the reader found no tracks");
    }
}

void BM_Open(benchmark::State& state, const std::string& folder) {
    SheetWindow sheet;
    const auto file = rb::New<rb::FolderItem>(DatabasePath(folder));
    for (auto _ : state) {
        const auto start = Clock::now();
        auto browser = OpenBrowser(*sheet.window, file);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        if (!Filled(*browser))
            state.SkipWithError("the browser's lists are not filled");
        sheet.window->RemoveControl(*browser);
    }
}

void BM_NarrowGenreArtistAlbum(benchmark::State& state, const std::string& folder) {
    SheetWindow sheet;
    auto browser = OpenBrowser(*sheet.window, rb::New<rb::FolderItem>(DatabasePath(folder)));
    for (auto _ : state) {
        const Narrowing times = Narrow(*browser);
        state.SetIterationTime((times.genre + times.artist + times.album) / 1000);
        Widen(*browser);
    }
}

void BM_QtTableAnchor(benchmark::State& state, const std::string& folder) {
    const int columns = static_cast<int>(state.range(0));
    const AnchorRows rows =
        AnchorTexts(iPodDatabase(rb::New<rb::FolderItem>(DatabasePath(folder))));
    QWidget& window = AnchorWindow();
    for (auto _ : state) {
        const auto start = Clock::now();
        const AnchorTable table(window, rows, columns);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
}

// One read, one open or one anchor in this process, printed in milliseconds ("open"
// also prints the three narrowing steps). A reader's failure is written to the
// standard error output (the framework's console dialogs) and fails the run.
int TimeOne(const std::string& what, const std::string& folder) {
    const auto file = rb::New<rb::FolderItem>(DatabasePath(folder));
    if (what == "read") {
        const auto start = Clock::now();
        const iPodDatabase db(file);
        const double read = MillisecondsSince(start);
        if (db.TrackRecords().empty())
            return 1;
        std::printf("%.3f\n", read);
        return 0;
    }
    if (what == "anchor5" || what == "anchor8") {
        const AnchorRows rows = AnchorTexts(iPodDatabase(file));
        if (rows.empty())
            return 1;
        QWidget& window = AnchorWindow();
        const auto start = Clock::now();
        const AnchorTable table(window, rows, what == "anchor5" ? 5 : 8);
        std::printf("%.3f\n", MillisecondsSince(start));
        // Not timed, and seconds long: the model's items deleted one by one.
        std::fflush(stdout);
        std::_Exit(0);
    }
    SheetWindow sheet;
    const auto start = Clock::now();
    auto browser = OpenBrowser(*sheet.window, file);
    const double open = MillisecondsSince(start);
    if (!Filled(*browser))
        return 1;
    const Narrowing times = Narrow(*browser);
    std::printf("%.3f %.3f %.3f %.3f\n", open, times.genre, times.artist, times.album);
    return 0;
}

using benchprocess::Median;
using benchprocess::Quoted;
using benchprocess::Run;

constexpr int kRounds = 9;

} // namespace

int main(int argc, char** argv) {
    // Headless unless the caller chose a platform.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string here = std::filesystem::path(self).parent_path().string();
    if (argc == 4 && std::string(argv[1]) == "--time-one")
        return TimeOne(argv[2], argv[3]);

    std::string folder = here + "/itunesdb-50000";
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0)
            folder = a.substr(7);
        else
            rest.push_back(argv[i]);
    }
    if (!rb::FolderItem(DatabasePath(folder)).Exists()) {
        std::fprintf(stderr, "Writing a 50,000-track database with libgpod into %s (once)...\n",
                     folder.c_str());
        Run(Quoted(here + "/itunesdb_bench") + " --write " + Quoted(folder) + " 50000");
        if (!rb::FolderItem(DatabasePath(folder)).Exists()) {
            std::fprintf(stderr, "No database in %s: run itunesdb_bench --write %s first.\n",
                         folder.c_str(), folder.c_str());
            return 1;
        }
    }

    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RegisterBenchmark("MusicBrowser/Read", BM_Read, folder)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MusicBrowser/Open", BM_Open, folder)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MusicBrowser/NarrowGenreArtistAlbum", BM_NarrowGenreArtistAlbum,
                                 folder)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MusicBrowser/QtTableAnchor", BM_QtTableAnchor, folder)
        ->Arg(5)
        ->Arg(8)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSide by side, one per fresh process, %d alternating rounds (medians), %s:\n",
                kRounds, DatabasePath(folder).c_str());
    std::vector<double> reads, opens, fills, anchors5, anchors8, genres, artists, albums;
    for (int round = 0; round < kRounds; ++round) {
        const std::string timeOne = Quoted(self) + " --time-one ";
        const double read = std::atof(Run(timeOne + "read " + Quoted(folder)).c_str());
        const std::string open = Run(timeOne + "open " + Quoted(folder));
        double o = 0, g = 0, ar = 0, al = 0;
        if (std::sscanf(open.c_str(), "%lf %lf %lf %lf", &o, &g, &ar, &al) != 4) {
            std::fprintf(stderr, "The browser did not open.\n");
            return 1;
        }
        reads.push_back(read);
        opens.push_back(o);
        fills.push_back(o - read);
        genres.push_back(g);
        artists.push_back(ar);
        albums.push_back(al);
        anchors5.push_back(std::atof(Run(timeOne + "anchor5 " + Quoted(folder)).c_str()));
        anchors8.push_back(std::atof(Run(timeOne + "anchor8 " + Quoted(folder)).c_str()));
    }
    const double read = Median(reads), open = Median(opens), fill = Median(fills);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("  read alone (iPodDatabase)              %8.1f ms\n", read);
    std::printf("  browser opened, every list filled      %8.1f ms  (%.2f times the read)\n", open,
                ratio(open, read));
    std::printf("  the browser's part: open - read        %8.1f ms  (pair by pair)\n", fill);
    std::printf("  anchor: bare Qt table, 5 columns       %8.1f ms  (ours %.2f times it)\n",
                Median(anchors5), ratio(fill, Median(anchors5)));
    std::printf("  anchor: bare Qt table, 8 columns       %8.1f ms  (ours %.2f times it)\n",
                Median(anchors8), ratio(fill, Median(anchors8)));
    std::printf("  then genre %7.1f ms, artist %7.1f ms, album %7.1f ms\n", Median(genres),
                Median(artists), Median(albums));
    return 0;
}
