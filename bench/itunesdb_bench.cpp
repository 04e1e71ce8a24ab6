// The music database reader against libgpod's itdb_parse on the same file.
//
//   itunesdb_bench [--tracks=N] [--data=FOLDER] [benchmark options]
//       Builds (once; kept in FOLDER, default itunesdb-<N> beside this program, and
//       FOLDER-masteronly) two player folders whose databases libgpod writes with the
//       same N tracks (default 50,000): "library", with playlists of every size and
//       a podcast, and "masteronly", with the master and podcast playlists only.
//       Checks that our reader and libgpod find what was written, times both readers
//       side by side (each read includes releasing what it built), and reports the
//       ratio and each reader's peak resident memory for one read, also beyond the
//       program's own and against the file's size.
//   itunesdb_bench --crafted [--data=FOLDER]
//       Only the crafted databases (below; FOLDER-crafted, default itunesdb-crafted
//       beside this program), which the full run times after the libraries: files
//       in the shapes no writer makes (tests/links/ItunesDbBuilder.h, `Crafted`), at
//       sizes doubling up to 9 MB, each read timed in process and in a fresh process
//       (medians of 9), with the growth per doubling. In process, a read finds the
//       memory the read before released only while the allocator keeps it: by default
//       glibc gives the 9 MB files' arrays back to the system, and each read then
//       touches fresh pages as a fresh process does;
//       GLIBC_TUNABLES=glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=33554432
//       keeps them.
//   itunesdb_bench --dump FILE
//       What our reader finds in FILE, tab-separated (see tests/links/DatabaseDump.h):
//       track<TAB>id<TAB>title<TAB>artist<TAB>album<TAB>genre in id order, then
//       playlist<TAB>title<TAB>entries for the playlists section in file order.
//   itunesdb_bench --dump-libgpod FILE
//       The same lines as libgpod reads FILE, to compare with.
//   itunesdb_bench --write FOLDER [N]
//       Lays out FOLDER as a player and writes the N-track database there.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchProcess.h"
#include "links/DatabaseDump.h"
#include "links/GpodWriter.h"
#include "links/ItunesDbBuilder.h"
#include "links/iPodDatabase.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"

namespace {

using benchprocess::Median;
using benchprocess::RunSelf;

// Failures the reader reports are counted and echoed on the standard error output.
class CountingDialogs final : public rb::DialogService {
public:
    CountingDialogs() { previous_ = rb::InstallDialogService(this); }
    ~CountingDialogs() override { rb::InstallDialogService(previous_); }
    void MsgBox(const rb::String& message) override {
        ++failures;
        std::cerr << message << std::endl;
    }
    int ShowMessageDialog(const rb::MessageDialog& dialog, rb::Window*) override {
        MsgBox(dialog.Message);
        return -1;
    }
    rb::Ref<rb::FolderItem> SelectFolder(const rb::String&, rb::Ref<rb::FolderItem>) override {
        return nullptr;
    }
    void Beep() override {}
    int failures = 0;

private:
    rb::DialogService* previous_ = nullptr;
};

// A library shaped like a large real one: a few hundred artists, thousands of albums,
// two dozen genres, texts in several scripts, playlists of every size and a podcast.
struct Library {
    std::vector<gpodtest::TrackSpec> tracks;
    std::vector<gpodtest::PlaylistSpec> playlists;
};

// `withPlaylists` false: the master playlist and the podcasts only, the shape that
// libgpod reads fastest (it appends every playlist member to a list).
Library MakeLibrary(int count, bool withPlaylists) {
    static const char* const genres[] = {"Rock",    "Pop",     "Jazz",  "Électronique", "Classical",
                                         "Hip-Hop", "Folk",    "Blues", "Reggae",       "Metal",
                                         "Soul",    "Country", "J-Pop", "Ambient",      "Punk",
                                         "Funk",    "Latin",   "World", "Soundtrack",   "Chanson",
                                         "Disco",   "Gospel",  "Opera", "Techno",       "Podcast"};
    Library lib;
    lib.tracks.reserve(static_cast<std::size_t>(count));
    const int episodes = count >= 1000 ? 200 : count / 5;
    for (int i = 0; i < count; ++i) {
        gpodtest::TrackSpec t;
        t.title = "Track " + std::to_string(i);
        if (i % 7 == 0)
            t.title += " – Café";
        if (i % 11 == 0)
            t.title += " 日本語";
        if (i % 97 == 0)
            t.title += " \xF0\x9F\x8E\xB5";
        const int artist = (i * 31) % 500;
        t.artist = "Artist " + std::to_string(artist) + (artist % 5 == 0 ? " Ölund" : "");
        t.album = "Album " + std::to_string((i * 17) % 4000);
        t.genre = genres[i % 24];
        char location[64];
        std::snprintf(location, sizeof location, ":iPod_Control:Music:F%02d:T%06d.mp3", i % 50, i);
        t.location = location;
        if (i % 3 == 0)
            t.composer = "Composer " + std::to_string(i % 300);
        t.lengthMs = 120000 + (i * 7919) % 300000;
        t.compilation = i % 13 == 0;
        if (i >= count - episodes) {
            t.podcast = true;
            t.genre = "Podcast";
            t.album = "Show " + std::to_string(i % 10);
            t.podcastUrl = "http://example.invalid/episode" + std::to_string(i) + ".mp3";
            t.podcastRss = "http://example.invalid/show" + std::to_string(i % 10) + ".xml";
        }
        lib.tracks.push_back(std::move(t));
    }
    const auto every = [&](int step, int offset) {
        std::vector<std::size_t> m;
        for (int i = offset; i < count - episodes; i += step)
            m.push_back(static_cast<std::size_t>(i));
        return m;
    };
    if (withPlaylists) {
        lib.playlists.push_back({"Favourites ♥", every(10, 3), false});
        lib.playlists.push_back({"Half of everything", every(2, 0), false});
        lib.playlists.push_back({"Quarter", every(4, 1), false});
        for (int p = 0; p < 8; ++p)
            lib.playlists.push_back(
                {"Small list " + std::to_string(p), every(count / 100 + 1, p), false});
    }
    std::vector<std::size_t> podcast;
    for (int i = count - episodes; i < count; ++i)
        podcast.push_back(static_cast<std::size_t>(i));
    lib.playlists.push_back({"Podcasts", podcast, true});
    return lib;
}

// The lines the dump must show for what the generator wrote.
std::string ExpectedDump(const Library& lib, const gpodtest::Written& written,
                         const std::string& master) {
    std::string out;
    std::vector<std::pair<std::uint32_t, std::size_t>> byId;
    for (std::size_t i = 0; i < lib.tracks.size(); ++i)
        byId.emplace_back(written.ids[i], i);
    std::sort(byId.begin(), byId.end());
    for (const auto& [id, i] : byId) {
        const auto& t = lib.tracks[i];
        out += "track\t" + std::to_string(id) + "\t" + t.title + "\t" + t.artist + "\t" + t.album +
               "\t" + t.genre + "\n";
    }
    out += "playlist\t" + master + "\t" + std::to_string(lib.tracks.size()) + "\n";
    for (const auto& p : lib.playlists)
        out += "playlist\t" + p.title + "\t" + std::to_string(p.members.size()) + "\n";
    return out;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string DatabasePath(const std::string& mountPoint) {
    return mountPoint + "/iPod_Control/iTunes/iTunesDB";
}

// Writes the library into `folder` (made when missing) with the expected dump beside.
void WriteLibrary(const std::string& folder, int count, bool withPlaylists = true) {
    ::mkdir(folder.c_str(), 0755);
    const Library lib = MakeLibrary(count, withPlaylists);
    const gpodtest::Written written =
        gpodtest::WriteDatabase(folder, lib.tracks, lib.playlists, "iPod");
    std::ofstream(folder + "/expected-dump.txt", std::ios::binary)
        << ExpectedDump(lib, written, "iPod");
}

int Dump(const std::string& file) {
    CountingDialogs dialogs;
    const iPodDatabase db(rb::New<rb::FolderItem>(file));
    std::cout << dbtest::DumpDatabase(db);
    return dialogs.failures == 0 && db.DB() ? 0 : 1;
}

// The process's peak resident memory in kilobytes (VmHWM: unlike the resource
// usage's maximum, it starts afresh at exec).
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// One read in a fresh process, for its peak resident memory ("none": the baseline).
int PeakMemory(const std::string& reader, const std::string& mountPoint) {
    CountingDialogs dialogs;
    if (reader == "ours") {
        const iPodDatabase db(rb::New<rb::FolderItem>(DatabasePath(mountPoint)));
        benchmark::DoNotOptimize(db.TrackRecords().data());
        std::cout << PeakKilobytes() << "\n";
    } else if (reader == "libgpod") {
        GError* error = nullptr;
        Itdb_iTunesDB* db = itdb_parse(mountPoint.c_str(), &error);
        g_clear_error(&error);
        std::cout << PeakKilobytes() << "\n";
        if (db)
            itdb_free(db);
    } else {
        std::cout << PeakKilobytes() << "\n";
    }
    return 0;
}

void ReadOurs(benchmark::State& state, const std::string& mountPoint) {
    CountingDialogs dialogs;
    const auto file = rb::New<rb::FolderItem>(DatabasePath(mountPoint));
    for (auto _ : state) {
        iPodDatabase db(file);
        benchmark::DoNotOptimize(db.TrackRecords().data());
    }
    if (dialogs.failures)
        state.SkipWithError("the reader reported a failure");
}

void ReadLibgpod(benchmark::State& state, const std::string& mountPoint) {
    for (auto _ : state) {
        GError* error = nullptr;
        Itdb_iTunesDB* db = itdb_parse(mountPoint.c_str(), &error);
        g_clear_error(&error);
        if (!db) {
            state.SkipWithError("itdb_parse failed");
            break;
        }
        benchmark::DoNotOptimize(db);
        itdb_free(db);
    }
}

// The walk alone, over the file's bytes already in memory.
void WalkInMemory(benchmark::State& state, const std::string& mountPoint) {
    CountingDialogs dialogs;
    const rb::Bytes contents(ReadText(DatabasePath(mountPoint)));
    for (auto _ : state) {
        iPodDatabase db(contents);
        benchmark::DoNotOptimize(db.TrackRecords().data());
    }
}

constexpr int kRounds = 9;

void OneReadOurs(const std::string& mountPoint) {
    CountingDialogs dialogs;
    const iPodDatabase db(rb::New<rb::FolderItem>(DatabasePath(mountPoint)));
    benchmark::DoNotOptimize(db.TrackRecords().data());
}

void OneReadLibgpod(const std::string& mountPoint) {
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse(mountPoint.c_str(), &error);
    g_clear_error(&error);
    if (db)
        itdb_free(db);
}

template <class F> double TimeOnce(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// --- Crafted databases ---------------------------------------------------------------------

struct CraftedShape {
    const char* name;
    dbtest::Crafted shape;
};
constexpr CraftedShape kCraftedShapes[] = {
    {"entries between empty lists", dbtest::Crafted::EntriesBetweenEmptyLists},
    {"entries around an inner item", dbtest::Crafted::EntriesAroundAnInnerItem},
    {"distinct unknown tags", dbtest::Crafted::DistinctUnknownTags},
};
constexpr double kCraftedLargest = 9.0 * 1024 * 1024; // bytes
constexpr int kCraftedSizes = 5;                      // halving from the largest

// The shape with about `bytes` bytes: the repeat count from the size of one repeat.
dbtest::Blob CraftedOfSize(dbtest::Crafted shape, double bytes) {
    const double none = static_cast<double>(dbtest::CraftedDatabase(shape, 1).size());
    const double repeat = static_cast<double>(dbtest::CraftedDatabase(shape, 2).size()) - none;
    return dbtest::CraftedDatabase(shape, static_cast<std::size_t>((bytes - none) / repeat + 1));
}

// Writes the file as a player's database under `mountPoint`.
void WriteDatabaseFile(const std::string& mountPoint, const dbtest::Blob& bytes) {
    std::filesystem::create_directories(mountPoint + "/iPod_Control/iTunes");
    std::ofstream(DatabasePath(mountPoint), std::ios::binary | std::ios::trunc) << bytes;
}

std::string LoadAverage() {
    std::string load = ReadText("/proc/loadavg");
    while (!load.empty() && load.back() == '\n')
        load.pop_back();
    return load;
}

// Times each crafted shape at each size; false when a read failed or an aim was missed.
bool TimeCrafted(const std::string& folder) {
    std::printf("\nCrafted databases, one read each: in process / in a fresh process, medians "
                "of %d (load %s)\n",
                kRounds, LoadAverage().c_str());
    std::printf("Aims: up to 9 MB each read in a fresh process <= 1000 ms, <= 2.5x per "
                "doubling\n");
    bool met = true;
    for (const CraftedShape& c : kCraftedShapes) {
        std::printf("%s\n", c.name);
        double previousIn = 0, previousFresh = 0;
        for (int k = kCraftedSizes - 1; k >= 0; --k) {
            const dbtest::Blob bytes = CraftedOfSize(c.shape, kCraftedLargest / (1 << k));
            // Kept after the run, to be read again alone (--time-one ours FOLDER).
            const std::string mountPoint = folder + "/" + c.name + " " + std::to_string(k);
            WriteDatabaseFile(mountPoint, bytes);
            {
                CountingDialogs dialogs;
                const iPodDatabase db(rb::New<rb::FolderItem>(DatabasePath(mountPoint)));
                if (dialogs.failures || db.PlaylistRecords().size() != 2) {
                    std::printf("  the reader did not read the file\n");
                    return false;
                }
            }
            std::vector<double> in, fresh;
            for (int round = 0; round < kRounds; ++round) {
                in.push_back(TimeOnce([&] { OneReadOurs(mountPoint); }));
                fresh.push_back(std::atof(RunSelf({"--time-one", "ours", mountPoint}).c_str()));
            }
            const double a = Median(in), b = Median(fresh);
            std::printf("  %5.2f MB  %8.1f ms", static_cast<double>(bytes.size()) / 1048576, a);
            std::printf(previousIn > 0 ? " (%4.2fx)" : "        ", a / previousIn);
            std::printf("  %8.1f ms", b);
            std::printf(previousFresh > 0 ? " (%4.2fx)" : "        ", b / previousFresh);
            std::printf("\n");
            met = met && b <= 1000 && (previousFresh == 0 || b / previousFresh <= 2.5);
            previousIn = a;
            previousFresh = b;
        }
    }
    std::printf("Crafted aims %s (load %s)\n", met ? "met" : "MISSED", LoadAverage().c_str());
    return met;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--dump")
        return Dump(args[1]);
    if (args.size() == 2 && args[0] == "--dump-libgpod") {
        const std::string dump = gpodtest::DumpWithLibgpod(args[1]);
        std::cout << dump;
        return dump.empty() ? 1 : 0;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "--write") {
        WriteLibrary(args[1], args.size() == 3 ? std::stoi(args[2]) : 50000);
        return 0;
    }
    if (args.size() == 3 && args[0] == "--peak-memory")
        return PeakMemory(args[1], args[2]);
    if (args.size() == 3 && args[0] == "--time-one") {
        // One read, released, in milliseconds.
        const double ms = args[1] == "ours" ? TimeOnce([&] { OneReadOurs(args[2]); })
                                            : TimeOnce([&] { OneReadLibgpod(args[2]); });
        std::printf("%.3f\n", ms);
        return 0;
    }

    int tracks = 50000;
    std::string folder, craftedFolder;
    bool craftedOnly = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--tracks=", 0) == 0)
            tracks = std::stoi(a.substr(9));
        else if (a.rfind("--data=", 0) == 0)
            folder = a.substr(7);
        else if (a == "--crafted")
            craftedOnly = true;
        else
            rest.push_back(argv[i]);
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    craftedFolder = (folder.empty() ? self + "/itunesdb" : folder) + "-crafted";
    if (craftedOnly)
        return TimeCrafted(craftedFolder) ? 0 : 1;
    if (folder.empty())
        folder = self + "/itunesdb-" + std::to_string(tracks);
    // Two shapes of the same tracks: a library with playlists of every size, and one
    // with the master playlist and the podcasts only.
    struct Shape {
        std::string name, mountPoint;
        bool withPlaylists;
    };
    const std::vector<Shape> shapes = {{"library", folder, true},
                                       {"masteronly", folder + "-masteronly", false}};

    for (const Shape& shape : shapes) {
        if (!FileExists(shape.mountPoint + "/expected-dump.txt")) {
            std::cerr << "Writing a " << tracks << "-track database with libgpod into "
                      << shape.mountPoint << " (once)..." << std::endl;
            WriteLibrary(shape.mountPoint, tracks, shape.withPlaylists);
        }
        // Both readers must find what was written before their times mean anything.
        const std::string expected = ReadText(shape.mountPoint + "/expected-dump.txt");
        const std::string ours = RunSelf({"--dump", DatabasePath(shape.mountPoint)});
        const std::string theirs = gpodtest::DumpWithLibgpod(DatabasePath(shape.mountPoint));
        std::cout << shape.name << ": " << DatabasePath(shape.mountPoint) << ", " << tracks
                  << " tracks, " << rb::FolderItem(DatabasePath(shape.mountPoint)).Length() / 1024
                  << " KB\n"
                  << "  our dump matches what the generator wrote: "
                  << (ours == expected ? "yes" : "NO") << "\n"
                  << "  libgpod reads the same: " << (theirs == expected ? "yes" : "NO") << "\n";
        if (ours != expected)
            return 1;
    }
    std::cout << std::flush;

    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    for (const Shape& shape : shapes) {
        const std::string mp = shape.mountPoint;
        benchmark::RegisterBenchmark(("iPodDatabase/" + shape.name).c_str(), ReadOurs, mp)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(3);
        benchmark::RegisterBenchmark(("itdb_parse/" + shape.name).c_str(), ReadLibgpod, mp)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(3);
        benchmark::RegisterBenchmark(("iPodDatabase_WalkInMemory/" + shape.name).c_str(),
                                     WalkInMemory, mp)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(3);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Side by side: each read in a fresh process of its own, as the program reads a
    // database once, and the two readers taking turns, so that a change of the
    // machine's load weighs on both alike; medians of the rounds. (Within one process
    // the second and later reads find the memory the first one released, which on
    // this kind of machine changes the time far more than the readers' own work.)
    std::printf("\nSide by side, one read per fresh process, %d alternating rounds (medians; load "
                "%s):\n",
                kRounds, LoadAverage().c_str());
    for (const Shape& shape : shapes) {
        std::vector<double> ours, theirs;
        for (int round = 0; round < kRounds; ++round) {
            ours.push_back(std::atof(RunSelf({"--time-one", "ours", shape.mountPoint}).c_str()));
            theirs.push_back(
                std::atof(RunSelf({"--time-one", "libgpod", shape.mountPoint}).c_str()));
        }
        const double a = Median(ours), b = Median(theirs);
        std::printf("%-10s iPodDatabase %7.1f ms, itdb_parse %8.1f ms: ours takes %.2f times "
                    "libgpod's time\n",
                    shape.name.c_str(), a, b, a / b);
    }
    const long base = std::atol(RunSelf({"--peak-memory", "none", folder}).c_str());
    for (const Shape& shape : shapes) {
        const long ours = std::atol(RunSelf({"--peak-memory", "ours", shape.mountPoint}).c_str());
        const long gpod =
            std::atol(RunSelf({"--peak-memory", "libgpod", shape.mountPoint}).c_str());
        std::printf(
            "%-10s peak resident memory of one read: iPodDatabase %.1f MB, itdb_parse %.1f MB "
            "(each includes the program's own %.1f MB)\n",
            shape.name.c_str(), ours / 1024.0, gpod / 1024.0, base / 1024.0);
        // Beyond the program's own, against the file read.
        const double file =
            static_cast<double>(rb::FolderItem(DatabasePath(shape.mountPoint)).Length()) / 1024;
        const auto share = [&](long peak) { return file > 0 ? (peak - base) / file : 0.0; };
        std::printf("%-10s   beyond it, against the file's %.1f MB: iPodDatabase %.2f times the "
                    "file, itdb_parse %.2f times\n",
                    shape.name.c_str(), file / 1024, share(ours), share(gpod));
    }
    return TimeCrafted(craftedFolder) ? 0 : 1;
}
