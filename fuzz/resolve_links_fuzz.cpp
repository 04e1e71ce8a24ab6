// Arbitrary link targets resolved against a small notes tree, as the main window
// follows a clicked link. The first byte of an input chooses the note that holds the
// link, the rest is the target text. Whatever the text:
//   - what a link finds is an item of the notes tree (never anything outside the notes
//     folder: not its parent, not a sibling folder whose name begins alike);
//   - a music target finds nothing;
//   - resolving changes nothing on disk and shows no message;
// and every item of the tree is found again from its own Path, from every note.
//
// The tree is made once, in a temporary folder removed when the program ends.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"

namespace {

namespace fs = std::filesystem;
using fuzzsupport::Check;

void WriteFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// Every path below `folder` with its size, links listed, never followed.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::error_code error;
        const auto size = entry.is_regular_file(error) ? entry.file_size(error) : 0;
        out.push_back(entry.path().string() + " " + std::to_string(size));
    }
    std::sort(out.begin(), out.end());
    return out;
}

rb::Ref<iPodLink> LinkTo(const rb::String& target, const rb::Ref<iPodNote>& owner) {
    auto link = rb::New<iPodLink>(owner);
    link->Tag = "A";
    link->Link = "HREF=\"" + target + "\"";
    return link;
}

// Link targets are note text, which is always UTF-8: bytes that are not are taken as
// ISO Latin 1.
rb::String AsText(const std::uint8_t* data, std::size_t size) {
    const rb::String bytes(reinterpret_cast<const char*>(data), size);
    if (rb::IsValidUTF8(bytes))
        return bytes;
    std::u32string chars;
    for (std::size_t i = 0; i < size; ++i)
        chars.push_back(data[i]);
    return rb::FromCodePoints(chars);
}

class Tree {
public:
    Tree() {
        rb::InstallDialogService(&dialogs_);
        iPodTypes::Initialize();
        char scratch[] = "/tmp/scriblet-resolve-XXXXXX";
        Check(::mkdtemp(scratch) != nullptr);
        base_ = scratch;
        const fs::path notes = base_ / "Notes";
        WriteFile(notes / "A.txt", "<TITLE>Alpha</TITLE>\nA note.");
        WriteFile(notes / "F" / "B.txt", "b");
        WriteFile(notes / "F" / "G" / "C.txt", "<TITLE>Sea</TITLE>\n");
        WriteFile(notes / "F" / "G" / "H" / "deep.text", "deep");
        WriteFile(notes / "\xC3\x9Cn\xC3\xAF" / "\xC3\xA9t\xC3\xA9.txt", "unicode");
        WriteFile(notes / "\\lead" / "x.txt", "x");
        WriteFile(notes / "co:lon" / ":y.txt", "y");
        WriteFile(notes / "end\\" / "z.txt", "z");
        WriteFile(notes / "pipe|d.txt", "p");
        WriteFile(notes / "x\\:y.c", "c");
        WriteFile(notes / "sp ace & \"q\".txt", "q");
        WriteFile(notes / ".hidden.txt", "hidden");
        WriteFile(notes / "Preferences", "<TITLE>Mine</TITLE>\n");
        WriteFile(notes / "picture.png", "png");
        fs::create_directories(notes / "Empty");
        // Outside the notes folder: none of this may ever be found.
        WriteFile(base_ / "secret.txt", "secret");
        WriteFile(base_ / "Notes-other" / "A.txt", "look-alike");
        WriteFile(base_ / "Outside" / "F" / "B.txt", "outside");

        root_ = rb::New<ScribletClass>(rb::New<rb::FolderItem>(notes.string()), nullptr);
        notesPath_ = root_->FolderItem()->CanonicalPath();
        items_.push_back(root_);
        Collect(root_);
        for (const auto& item : items_) {
            ids_.insert(item->id());
            if (auto note = std::dynamic_pointer_cast<iPodNote>(item))
                notes_.push_back(note);
        }
        Check(notes_.size() == 11);
        listing_ = Listing(base_);

        // Every item from its own Path, whichever note holds the link.
        for (const auto& owner : notes_)
            for (const auto& item : items_) {
                if (item == root_)
                    continue; // the root has the empty path and is no link target
                const auto found = LinkTo(item->Path(), owner)->LinkedNote();
                Check(found && found->id() == item->id());
            }
    }

    ~Tree() {
        rb::InstallDialogService(nullptr);
        notes_.clear();
        items_.clear();
        root_.reset();
        std::error_code error;
        fs::remove_all(base_, error);
    }

    void Resolve(std::size_t ownerIndex, const rb::String& target) {
        dialogs_.shown = dialogs_.beeps = 0;
        const auto link = LinkTo(target, notes_[ownerIndex % notes_.size()]);
        const auto found = link->LinkedNote();
        if (found) {
            Check(ids_.count(found->id()) == 1);
            Check(rb::PathIsWithin(found->FolderItem()->CanonicalPath(), notesPath_));
            Check(found->Valid());
        }
        if (link->ParseLink() && link->MusicFilter)
            Check(!found);
        Check(dialogs_.shown == 0 && dialogs_.beeps == 0);
        Check(Listing(base_) == listing_);
    }

private:
    void Collect(const rb::Ref<ScribletClass>& node) {
        for (const auto& item : node->iPodItems()) {
            items_.push_back(item);
            if (auto folder = std::dynamic_pointer_cast<ScribletClass>(item))
                Collect(folder);
        }
    }

    fuzzsupport::CountingDialogs dialogs_;
    fs::path base_;
    rb::String notesPath_;
    rb::Ref<ScribletClass> root_;
    std::vector<rb::Ref<ScribletInterface>> items_;
    std::vector<rb::Ref<iPodNote>> notes_;
    std::set<rb::String> ids_;
    std::vector<std::string> listing_;
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tree& tree = TheTree();
    if (size == 0)
        return 0;
    tree.Resolve(data[0], AsText(data + 1, size - 1));
    return 0;
}
