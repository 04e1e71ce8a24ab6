// The notes store against the player's own limits: a notes tree of 1,000 notes in 50
// folders, and a note at the 4,000-byte limit holding 20 links; and the note reader
// against foreign notes of up to 1 MB.
//
//   build/bench/notes_store_bench [Google Benchmark's options]
//       The benchmarks, then the tables, each figure the median of 9 runs in thread
//       CPU time (the machine's load weighs little on it):
//       - the reader beside its anchor, the framework's regular expressions (PCRE2)
//         taking the note's link elements out in one replace-all pass of the
//         element pattern, on a 64 KB note with 1,000 links, runs taken in turn, and
//         the ratio; and the reader on a 700 KB note of 100,000 nested elements;
//       - the reader on shapes of foreign notes from 4 KB to 1 MB, with the growth
//         from each size to the next (twice the size): linear time grows 2 times.
//         Among them notes whose elements do not balance: n start tags and n/2
//         closing elements, and a random mix (fixed seed) of start tags and closing
//         elements of two names;
//         Twice: with the allocator as the program's start-up sets it (the framework
//         keeps up to 64 MB of freed memory), and with the allocator keeping all it
//         frees, which shows the reader's own work;
//       - first use, each in a fresh process: the 64 KB note read beside the anchor
//         (runs taken in turn) and the ratio, the 700 KB nested note read, and the
//         notes tree opened with every item's name; then every shape from 64 KB to
//         1 MB read in a fresh process, with the peak memory of the read beyond what
//         the process held before it, and the growth per doubling.
//   notes_store_bench --time-one read|anchor|names PATH
//       One read of the note file PATH, the anchor's pass over it, or the tree at
//       PATH opened with every name, in this fresh process: thread CPU milliseconds,
//       wall milliseconds, pages touched first, megabytes of freed memory the
//       allocator keeps once what was read is let go, and the peak of resident
//       megabytes while it ran beyond those held before it.
// Every process starts the framework as the program does, before anything is timed.
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchNotesTree.h"
#include "BenchProcess.h"

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Application.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RegEx.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 50;
constexpr int kNotesPerFolder = 20;
constexpr std::size_t kNoteBytes = 4000;
constexpr int kLinks = 20;

// A fresh folder for the benchmark's files, removed when the program ends.
class Workspace {
public:
    Workspace() {
        path_ = fs::temp_directory_path() / ("scriblet-bench-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
        iPodTypes::Initialize();
    }
    ~Workspace() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

Workspace& Space() {
    static Workspace space;
    return space;
}

void WriteFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Notes/Folder NN/Note MM.txt: 50 folders of 20 short notes each.
fs::path NotesTree() {
    static const fs::path root = [] {
        const fs::path notes = Space().Path() / "Notes";
        benchtree::WriteNotesTree(notes);
        return notes;
    }();
    return root;
}

// A note file of exactly 4,000 bytes with 20 links spread over its text.
fs::path BigNote() {
    static const fs::path path = [] {
        const fs::path folder = Space().Path() / "Big";
        fs::create_directories(folder);
        const fs::path file = folder / "Big.txt";
        std::string body;
        for (int i = 0; i < kLinks; ++i) {
            body += "Paragraph " + std::to_string(i) + " talks about things, then links to ";
            body += "<A HREF=\"/Folder " + std::to_string(i) + "/Note " + std::to_string(i) +
                    ".txt\">note " + std::to_string(i) + "</A> and goes on.\n";
        }
        const std::string head = "\xEF\xBB\xBF<TITLE>Big note</TITLE>\n";
        const std::size_t used = head.size() + body.size();
        if (used < kNoteBytes)
            body += std::string(kNoteBytes - used, 'x');
        WriteFile(file, head + body);
        return file;
    }();
    return path;
}

// The whole tree as the notes list and the sync sheet walk it: the root and every
// folder listed, each folder and note becoming an item.
void BM_ScanNotesTree(benchmark::State& state) {
    auto root = rb::New<ScribletClass>(rb::New<rb::FolderItem>(NotesTree().string()), nullptr);
    std::size_t items = 0;
    for (auto _ : state) {
        items = 0;
        for (const auto& child : root->iPodItems()) {
            ++items;
            if (auto folder = std::dynamic_pointer_cast<ScribletClass>(child))
                items += folder->iPodItems().size();
        }
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
}
BENCHMARK(BM_ScanNotesTree)->Unit(benchmark::kMillisecond);

// The same walk with every item's Name, as a list shows it (each note file is read).
void BM_ScanNotesTreeWithNames(benchmark::State& state) {
    auto root = rb::New<ScribletClass>(rb::New<rb::FolderItem>(NotesTree().string()), nullptr);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& child : root->iPodItems()) {
            bytes += child->Name().size();
            if (auto folder = std::dynamic_pointer_cast<ScribletClass>(child))
                for (const auto& note : folder->iPodItems())
                    bytes += note->Name().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * (kFolders * kNotesPerFolder + kFolders));
}
BENCHMARK(BM_ScanNotesTreeWithNames)->Unit(benchmark::kMillisecond);

void BM_ReadNote(benchmark::State& state) {
    auto note = rb::New<iPodNote>(rb::New<rb::FolderItem>(BigNote().string()), nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(note->Read());
        if (note->Links.size() != kLinks)
            state.SkipWithError("the note did not read its 20 links");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kNoteBytes));
}
BENCHMARK(BM_ReadNote)->Unit(benchmark::kMicrosecond);

// Writing goes through a temporary file that is pushed to the disk with the folder
// before it replaces the note, so this measures the disk's flush as much as our work.
void BM_WriteNote(benchmark::State& state) {
    auto note = rb::New<iPodNote>(rb::New<rb::FolderItem>(BigNote().string()), nullptr);
    const std::string text = note->Read();
    const std::string title = note->Name();
    for (auto _ : state) {
        if (!note->Write(text, title, 0))
            state.SkipWithError("the note could not be written");
    }
    if (fs::file_size(BigNote()) != kNoteBytes)
        state.SkipWithError("the written note is not the note read");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kNoteBytes));
}
BENCHMARK(BM_WriteNote)->Unit(benchmark::kMicrosecond);

// The parse alone, without the disk.
void BM_StripTags(benchmark::State& state) {
    std::ifstream in(BigNote(), std::ios::binary);
    const std::string contents{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(note->StripTags(contents));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * contents.size()));
}
BENCHMARK(BM_StripTags)->Unit(benchmark::kMicrosecond);

// Foreign notes the reader must take in time linear in their size, well under 10 ms:
// one 3.9 KB line of "line<br>" (marks without closing elements), 600 "x<br>" and then
// 40 links on one line, and a note of 64 KB with a link and an element on every line.
std::string LongLineOfBreaks() {
    std::string line;
    while (line.size() < 3900)
        line += "line<br>";
    return line;
}

std::string BreaksThenLinks() {
    std::string line;
    for (int i = 0; i < 600; ++i)
        line += "x<br>";
    for (int i = 0; i < 40; ++i)
        line += "<A HREF=\"/Folder/Note " + std::to_string(i) + ".txt\">note " + std::to_string(i) +
                "</A> ";
    return line;
}

std::string Note64KB() {
    std::string text = "\xEF\xBB\xBF<TITLE>Long note</TITLE>\n";
    for (int i = 0; text.size() < 64 * 1024; ++i)
        text += "Line " + std::to_string(i) + " links to <A HREF=\"ipod:music?artist=A" +
                std::to_string(i) + "\">an artist</A>, says <B>something</B><br> and goes on.\n";
    return text;
}

void BM_StripTagsOf(benchmark::State& state, const std::string& contents) {
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(note->StripTags(contents));
    state.counters["links"] = static_cast<double>(note->Links.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * contents.size()));
}
BENCHMARK_CAPTURE(BM_StripTagsOf, line_of_breaks_3_9KB, LongLineOfBreaks())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StripTagsOf, breaks_then_40_links, BreaksThenLinks())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StripTagsOf, note_64KB, Note64KB())->Unit(benchmark::kMicrosecond);

// A note of `bytes` bytes holding `links` links spread over its lines.
std::string NoteWithLinks(std::size_t bytes, int links) {
    std::string text = "\xEF\xBB\xBF<TITLE>Linked note</TITLE>\n";
    const std::size_t line = (bytes - text.size()) / static_cast<std::size_t>(links);
    for (int i = 0; i < links; ++i) {
        std::string l = "See <A HREF=\"ipod:music?artist=A" + std::to_string(i) + "\">artist " +
                        std::to_string(i) + "</A>";
        if (l.size() + 1 < line)
            l += std::string(line - l.size() - 1, '.');
        text += l + "\n";
    }
    if (text.size() < bytes)
        text += std::string(bytes - text.size(), '.');
    return text;
}

const std::string& Note64KB1000Links() {
    static const std::string note = NoteWithLinks(64 * 1024, 1000);
    return note;
}

BENCHMARK_CAPTURE(BM_StripTagsOf, note_64KB_1000_links, Note64KB1000Links())
    ->Unit(benchmark::kMicrosecond);

// "<A>" `opens` times, `word`, then "</A>" `closes` times. With fewer closings than
// openings each closing element closes the first open one, so every link runs to the
// end of the text.
std::string OpenedThenClosed(std::size_t opens, const std::string& word, std::size_t closes) {
    std::string text;
    text.reserve(3 * opens + word.size() + 4 * closes);
    for (std::size_t i = 0; i < opens; ++i)
        text += "<A>";
    text += word;
    for (std::size_t i = 0; i < closes; ++i)
        text += "</A>";
    return text;
}

// "<A>" n times, "x", "</A>" n times: 700 KB at n = 100,000.
std::string NestedSameName(std::size_t n) { return OpenedThenClosed(n, "x", n); }

BENCHMARK_CAPTURE(BM_StripTagsOf, nested_same_name_700KB, NestedSameName(100000))
    ->Unit(benchmark::kMillisecond);

// The anchor: the element pattern taken out of the note in one replace-all pass.
rb::String RegexPass(const std::string& contents) {
    rb::RegEx re;
    re.SearchPattern = "<([A-Z][A-Z0-9]*)\\b\\s?"
                       "?(.*)>(.*)</\\1>";
    re.ReplacementPattern = "\\3";
    re.Options.Greedy = false;
    re.Options.ReplaceAllMatches = true;
    return re.Replace(contents);
}

void BM_RegexAnchor(benchmark::State& state, const std::string& contents) {
    for (auto _ : state)
        benchmark::DoNotOptimize(RegexPass(contents));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * contents.size()));
}
BENCHMARK_CAPTURE(BM_RegexAnchor, note_64KB_1000_links, Note64KB1000Links())
    ->Unit(benchmark::kMicrosecond);

// --- The tables ------------------------------------------------------------------

constexpr int kRuns = 9;

double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using benchprocess::Median;

// The median over kRuns of `work`'s thread CPU time, in milliseconds.
double MedianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const double start = ThreadCpuMs();
        work();
        times.push_back(ThreadCpuMs() - start);
    }
    return Median(times);
}

double StripMs(const std::string& contents) {
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    return MedianMs([&] { benchmark::DoNotOptimize(note->StripTags(contents)); });
}

double TimedMs(const std::function<void()>& work) {
    const double start = ThreadCpuMs();
    work();
    return ThreadCpuMs() - start;
}

// Shapes of foreign notes, made to about `bytes` bytes.
std::string Repeated(const std::string& piece, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

// "<A>" n times, a word, "</A>" n/2 times.
std::string StartsHalfClosed(std::size_t n) { return OpenedThenClosed(n, "word", n / 2); }

std::string RandomStartsAndCloses(std::size_t bytes) {
    static const char* const kPieces[] = {"<A>", "<B>", "<A HREF=\"x\">", "</A>", "</B>", "w"};
    std::mt19937 random(36);
    std::string text;
    text.reserve(bytes + 16);
    while (text.size() < bytes)
        text += kPieces[random() % 6];
    return text;
}

struct Shape {
    const char* name;
    std::string (*make)(std::size_t bytes);
};
const Shape kShapes[] = {
    {"starts then closes", [](std::size_t bytes) { return NestedSameName(bytes / 7); }},
    {"link on every line",
     [](std::size_t bytes) { return NoteWithLinks(bytes, static_cast<int>(bytes / 64)); }},
    {"one line of <br>", [](std::size_t bytes) { return Repeated("line<br>", bytes); }},
    {"crossed on one line",
     [](std::size_t bytes) { return Repeated("<A HREF=\"/a.txt\"><B>x</A>y</B> ", bytes); }},
    {"starts, one close", [](std::size_t bytes) { return Repeated("<A x=1>", bytes) + "</A>"; }},
    {"titles and declarations",
     [](std::size_t bytes) {
         return Repeated("<TITLE>t</TITLE>\n<?xml encoding=\"Mac\"?>x?>\n", bytes);
     }},
    {"n starts, n/2 closes", [](std::size_t bytes) { return StartsHalfClosed(bytes / 5); }},
    {"random starts and closes", RandomStartsAndCloses},
};

using benchprocess::Quoted;
using benchprocess::Run;

// Pages this process has touched for the first time so far (minor page faults).
long MinorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A figure of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024;
    return 0;
}

int TimeOne(const std::string& what, const std::string& path) {
    iPodTypes::Initialize();
    // The peak of resident memory from here on (the kernel resets it to what is held).
    std::ofstream("/proc/self/clear_refs") << "5";
    const double heldBefore = StatusMB("VmRSS");
    const long faultsStart = MinorFaults();
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = ThreadCpuMs();
    std::size_t size = 0;
    // What was read stays until the time is taken: letting the note go is not reading.
    rb::Ref<iPodNote> note;
    if (what == "read") {
        note = rb::New<iPodNote>(rb::New<rb::FolderItem>(path), nullptr);
        size = note->Read().size();
    } else if (what == "anchor") {
        // The file read whole, then the one pass.
        std::ifstream in(path, std::ios::binary);
        const std::string contents{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
        size = RegexPass(contents).size();
    } else {
        auto root = rb::New<ScribletClass>(rb::New<rb::FolderItem>(path), nullptr);
        for (const auto& child : root->iPodItems()) {
            size += child->Name().size();
            if (auto folder = std::dynamic_pointer_cast<ScribletClass>(child))
                for (const auto& note : folder->iPodItems())
                    size += note->Name().size();
        }
    }
    const double cpu = ThreadCpuMs() - start;
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count();
    if (size == 0)
        return 1;
    const long faults = MinorFaults() - faultsStart;
    const double peak = StatusMB("VmHWM") - heldBefore;
    // What the allocator keeps for the program once the note is let go: the cost of
    // its policy in memory.
    note.reset();
    const std::size_t kept = ::mallinfo2().fordblks;
    std::printf("%.3f %.3f %ld %.3f %.3f\n", cpu, wall, faults,
                static_cast<double>(kept) / (1 << 20), peak);
    return 0;
}

void PrintShapes() {
    std::printf("  %-26s", "");
    for (std::size_t kb = 4; kb <= 1024; kb *= 2)
        std::printf(" %13zu KB", kb);
    std::printf("\n");
    for (const Shape& shape : kShapes) {
        std::printf("  %-26s", shape.name);
        double before = 0;
        for (std::size_t kb = 4; kb <= 1024; kb *= 2) {
            const double ms = StripMs(shape.make(kb * 1024));
            if (before > 0)
                std::printf(" %8.2f %4.1fx", ms, ms / before);
            else
                std::printf(" %8.2f      ", ms);
            before = ms;
        }
        std::printf("\n");
    }
}

// One fresh process timing `what` on `path`: thread CPU and wall milliseconds, pages
// touched first, and megabytes of freed memory the allocator keeps afterwards.
struct Fresh {
    double cpu = 0, wall = 0, faults = 0, kept = 0, peak = 0;
};
bool TimeFresh(const std::string& self, const char* what, const std::string& path, Fresh& fresh) {
    const std::string out = Run(Quoted(self) + " --time-one " + what + " " + Quoted(path));
    return std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf", &fresh.cpu, &fresh.wall, &fresh.faults,
                       &fresh.kept, &fresh.peak) == 5;
}

// The median of one figure of fresh runs.
double MedianOf(const std::vector<Fresh>& runs, double Fresh::*field) {
    std::vector<double> values;
    for (const Fresh& run : runs)
        values.push_back(run.*field);
    return Median(values);
}

// The medians of fresh runs, as a row of the first-use table.
void PrintFresh(const char* label, const std::vector<Fresh>& runs) {
    const auto median = [&](double Fresh::*field) { return MedianOf(runs, field); };
    std::printf("  %-32s %8.2f ms %8.2f ms %7.0f pages %7.2f MB %7.2f MB\n", label,
                median(&Fresh::cpu), median(&Fresh::wall), median(&Fresh::faults),
                median(&Fresh::kept), median(&Fresh::peak));
}

// Every shape from 64 KB to 1 MB, each size read in fresh processes: wall and thread
// CPU milliseconds, the peak memory of the read beyond the process's own, and the
// growth of the wall time from the size before.
void PrintFreshShapes(const std::string& self) {
    std::printf("\nEvery shape read in a fresh process (median of %d): wall ms / thread CPU ms "
                "/ peak MB beyond the process's own, x: growth of wall ms from the size "
                "before:\n",
                kRuns);
    std::printf("  %-26s", "");
    for (std::size_t kb = 64; kb <= 1024; kb *= 2)
        std::printf(" %26zu KB", kb);
    std::printf("\n");
    const fs::path file = Space().Path() / "Shape.txt";
    for (const Shape& shape : kShapes) {
        std::printf("  %-26s", shape.name);
        double before = 0;
        for (std::size_t kb = 64; kb <= 1024; kb *= 2) {
            WriteFile(file, shape.make(kb * 1024));
            std::vector<Fresh> runs;
            for (int run = 0; run < kRuns; ++run) {
                Fresh fresh;
                if (!TimeFresh(self, "read", file.string(), fresh))
                    break;
                runs.push_back(fresh);
            }
            if (runs.size() != kRuns) {
                std::printf(" %29s", "failed");
                continue;
            }
            const double wall = MedianOf(runs, &Fresh::wall);
            std::printf(" %7.1f/%7.1f/%5.1f", wall, MedianOf(runs, &Fresh::cpu),
                        MedianOf(runs, &Fresh::peak));
            if (before > 0)
                std::printf(" %4.1fx", wall / before);
            else
                std::printf("      ");
            before = wall;
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

void PrintTables(const std::string& self) {
    std::printf("\nThe reader beside its anchor, 64 KB note with 1,000 links (median of %d, "
                "runs in turn, thread CPU):\n",
                kRuns);
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    const auto m = benchprocess::RunPairs(
        [&] {
            return TimedMs([&] { benchmark::DoNotOptimize(note->StripTags(Note64KB1000Links())); });
        },
        [] { return TimedMs([] { benchmark::DoNotOptimize(RegexPass(Note64KB1000Links())); }); },
        kRuns);
    std::printf("  reader (StripTags)                       %8.2f ms\n", m.ours);
    std::printf("  anchor: one PCRE2 replace-all pass       %8.2f ms\n", m.anchor);
    std::printf("  ratio reader / anchor                    %8.2f\n", m.Ratio());
    std::printf("  700 KB nested note (StripTags)           %8.2f ms\n",
                StripMs(NestedSameName(100000)));

    std::printf("\nShapes of foreign notes (median of %d, thread CPU ms; x: growth from the "
                "size before), the allocator as the program's start-up sets it:\n",
                kRuns);
    PrintShapes();
    // From here on this process keeps what it frees: the pages of a large note are paid
    // for once, not again at each run.
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
    std::printf("\nThe same, the allocator keeping all it frees:\n");
    PrintShapes();

    std::printf("\nFirst use, each in a fresh process (median of %d; thread CPU ms, wall ms, pages "
                "touched first, freed memory the allocator keeps afterwards, peak memory of the "
                "read beyond the process's own):\n",
                kRuns);
    const fs::path noteFile = Space().Path() / "Linked.txt";
    WriteFile(noteFile, Note64KB1000Links());
    const fs::path nestedFile = Space().Path() / "Nested.txt";
    WriteFile(nestedFile, NestedSameName(100000));
    {
        std::vector<Fresh> reads, anchors;
        for (int run = 0; run < kRuns; ++run) {
            Fresh read, anchor;
            if (!TimeFresh(self, "read", noteFile.string(), read) ||
                !TimeFresh(self, "anchor", noteFile.string(), anchor)) {
                std::printf("  64 KB note failed\n");
                return;
            }
            reads.push_back(read);
            anchors.push_back(anchor);
        }
        PrintFresh("64 KB note, 1,000 links, read", reads);
        PrintFresh("anchor on it (PCRE2 pass)", anchors);
        const double anchor = MedianOf(anchors, &Fresh::cpu);
        std::printf("  %-32s %8.2f\n", "ratio read / anchor",
                    anchor > 0 ? MedianOf(reads, &Fresh::cpu) / anchor : 0);
    }
    const struct {
        const char* label;
        const char* what;
        std::string path;
    } uses[] = {
        {"700 KB nested note, read", "read", nestedFile.string()},
        {"notes tree opened with names", "names", NotesTree().string()},
    };
    for (const auto& use : uses) {
        std::vector<Fresh> runs;
        for (int run = 0; run < kRuns; ++run) {
            Fresh fresh;
            if (!TimeFresh(self, use.what, use.path, fresh)) {
                std::printf("  %-32s failed\n", use.label);
                break;
            }
            runs.push_back(fresh);
        }
        if (runs.size() == kRuns)
            PrintFresh(use.label, runs);
    }
    PrintFreshShapes(self);
}

} // namespace

int main(int argc, char** argv) {
    // The framework starts as the program starts it (its allocator's policy included),
    // before anything is timed.
    rb::InitializeFramework();
    if (argc == 4 && std::string(argv[1]) == "--time-one")
        return TimeOne(argv[2], argv[3]);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTables(self);
    return 0;
}
