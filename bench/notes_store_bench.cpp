// The notes store against the player's own limits: a notes tree of 1,000 notes in 50
// folders, and a note at the 4,000-byte limit holding 20 links; and the note reader
// against foreign notes of up to 64 KB.
//
//   build/bench/notes_store_bench
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchNotesTree.h"

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"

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

} // namespace

BENCHMARK_MAIN();
