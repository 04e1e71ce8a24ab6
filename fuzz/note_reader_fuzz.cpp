// Arbitrary bytes as a note file, read as the note editor reads a note and saved back
// as it saves one. Whatever the bytes:
//   - a note that reads has valid UTF-8 text, and its links lie inside that text, in
//     the order the writer puts them back (by start), nested or apart, never crossing,
//     each showing as its text the characters of its range;
//   - a note that does not read shows nothing and keeps no links;
//   - writing back the text with the note's name as title (as the editor does) succeeds
//     and shows no message, and reading the file again gives the same text, the same
//     links (tag, attribute text, start, length), the same title and the same
//     now-playing state;
//   - so does writing it back without a title, when the text stands first in the file
//     (just after the byte-order mark): what the reader keeps as text never becomes a
//     declaration or markup.
//
// The note lives in a temporary folder (in /dev/shm where there is one, so that the
// writes' flushes cost nothing) removed when the program ends.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzSupport.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"

namespace {

namespace fs = std::filesystem;
using fuzzsupport::Check;

using LinkData = std::tuple<rb::String, rb::String, rb::Int32, rb::Int32>; // tag, link, start, len

std::vector<LinkData> LinksOf(const iPodNote& note) {
    std::vector<LinkData> links;
    for (const auto& link : note.Links) {
        Check(link != nullptr);
        links.emplace_back(link->Tag, link->Link, link->Start, link->Len);
    }
    return links;
}

// Ranges inside the text, by start, an enclosing one before what it holds.
void CheckRanges(const std::vector<LinkData>& links, rb::Int32 length) {
    std::vector<rb::Int32> openEnds;
    rb::Int32 lastStart = 0;
    for (const auto& [tag, link, start, len] : links) {
        Check(!tag.empty());
        Check(start >= 0 && len >= 0 && start <= length - len);
        Check(start >= lastStart);
        lastStart = start;
        while (!openEnds.empty() && openEnds.back() <= start)
            openEnds.pop_back();
        Check(openEnds.empty() || start + len <= openEnds.back());
        openEnds.push_back(start + len);
    }
}

class Workspace {
public:
    Workspace() {
        rb::InstallDialogService(&dialogs_);
        char scratch[] = "/dev/shm/scriblet-note-XXXXXX";
        char fallback[] = "/tmp/scriblet-note-XXXXXX";
        const char* made = fs::is_directory("/dev/shm") ? ::mkdtemp(scratch) : nullptr;
        if (!made)
            made = ::mkdtemp(fallback);
        Check(made != nullptr);
        folder_ = made;
        path_ = folder_ / "note.txt";
    }
    ~Workspace() {
        rb::InstallDialogService(nullptr);
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    void ReadAndSave(const std::uint8_t* data, std::size_t size) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        dialogs_.shown = 0;
        const auto note = rb::New<iPodNote>(rb::New<rb::FolderItem>(path_.string()), nullptr);
        const rb::String text = note->Read();
        if (note->ReadFailed()) {
            Check(text.empty() && note->Links.empty());
            return;
        }
        Check(rb::IsValidUTF8(text));
        const std::vector<LinkData> links = LinksOf(*note);
        CheckRanges(links, rb::Len(text));
        for (const auto& link : note->Links)
            Check(link->Value == rb::Mid(text, link->Start + 1, link->Len));
        const rb::String title = note->Name();
        const bool nowPlaying = note->mNowPlaying;
        Check(dialogs_.shown == 0);

        Check(note->Write(text, title, 0));
        const auto again = rb::New<iPodNote>(rb::New<rb::FolderItem>(path_.string()), nullptr);
        Check(again->Read() == text);
        Check(!again->ReadFailed());
        Check(LinksOf(*again) == links);
        Check(again->Name() == title);
        Check(again->mNowPlaying == nowPlaying);
        Check(dialogs_.shown == 0);

        Check(note->Write(text, "", 0));
        const auto bare = rb::New<iPodNote>(rb::New<rb::FolderItem>(path_.string()), nullptr);
        Check(bare->Read() == text);
        Check(!bare->ReadFailed());
        Check(LinksOf(*bare) == links);
        Check(bare->mNowPlaying == nowPlaying);
        Check(dialogs_.shown == 0);
    }

private:
    fuzzsupport::CountingDialogs dialogs_;
    fs::path folder_;
    fs::path path_;
};

Workspace& TheWorkspace() {
    static Workspace workspace;
    return workspace;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TheWorkspace().ReadAndSave(data, size);
    return 0;
}
