// The music browser on a large library: the time from InitWin to the filled playlist,
// song and combo lists, beside the music database reader's own time for the same
// file; then a narrowing by genre, artist and album on the open browser.
//
//   QT_QPA_PLATFORM=offscreen build/bench/musicbrowser_bench [--data=FOLDER] [options]
//       FOLDER: a player folder whose database libgpod wrote (default: itunesdb-50000
//       beside this program, the folder itunesdb_bench writes; when it holds no
//       database, `itunesdb_bench --write FOLDER 50000` makes one first).
//       Google Benchmark's options follow.
//   musicbrowser_bench --time-one read|open FOLDER
//       One read, or one browser opened, in this fresh process: milliseconds.
//
// The browser's window is shown, so the lists' own layout and painting are counted.
// Reads and opens are timed side by side in fresh processes too, taking turns, as the
// program reads a database once per browser (a process's later reads find the memory
// its first one released, which changes their time far more than the work does).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchProcess.h"

#include "links/LinkMusicContainer.h"
#include "links/iPodDatabase.h"
#include "rbframework/Application.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string DatabasePath(const std::string& folder) {
    return folder + "/iPod_Control/iTunes/iTunesDB";
}

// A shown window as large as the add-link sheet in music mode.
struct SheetWindow {
    SheetWindow() {
        rb::InitializeFramework();
        window->SetBounds(50, 50, 760, 460);
        window->Show();
    }
    ~SheetWindow() { window->Close(); }
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
};

// A new browser in the window, opened on the file, as the sheet does it.
rb::Ref<LinkMusicContainer> OpenBrowser(rb::Window& window, const rb::Ref<rb::FolderItem>& file) {
    auto browser = rb::New<LinkMusicContainer>();
    browser->EmbedWithin(window, 20, 30);
    browser->InitWin(file);
    return browser;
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

// One read or one open in this process, printed in milliseconds ("open" also prints
// the three narrowing steps). A reader's failure is written to the standard error
// output (the framework's console dialogs) and fails the run.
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSide by side, one per fresh process, %d alternating rounds (medians), %s:\n",
                kRounds, DatabasePath(folder).c_str());
    std::vector<double> reads, opens, genres, artists, albums;
    for (int round = 0; round < kRounds; ++round) {
        const std::string timeOne = Quoted(self) + " --time-one ";
        reads.push_back(std::atof(Run(timeOne + "read " + Quoted(folder)).c_str()));
        const std::string open = Run(timeOne + "open " + Quoted(folder));
        double o = 0, g = 0, ar = 0, al = 0;
        if (std::sscanf(open.c_str(), "%lf %lf %lf %lf", &o, &g, &ar, &al) != 4) {
            std::fprintf(stderr, "The browser did not open.\n");
            return 1;
        }
        opens.push_back(o);
        genres.push_back(g);
        artists.push_back(ar);
        albums.push_back(al);
    }
    const double read = Median(reads), open = Median(opens);
    std::printf("  read alone (iPodDatabase)              %8.1f ms\n", read);
    std::printf("  browser opened, every list filled      %8.1f ms  (%.2f times the read)\n", open,
                read > 0 ? open / read : 0.0);
    std::printf("  then genre %7.1f ms, artist %7.1f ms, album %7.1f ms\n", Median(genres),
                Median(artists), Median(albums));
    return 0;
}
