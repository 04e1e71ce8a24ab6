#pragma once
// What the note file makes of the editor's state: the editor's text and links written
// by iPodNote::Write into a file of their own and read back by a fresh note. The note
// being edited is not written, so the undo stack and the editor's runs stay as they
// are.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Types.h"
#include "support/TempFolder.h"

namespace editortest {

// A link as the file holds it.
struct FileLink {
    rb::String tag;
    rb::String target;
    rb::Int32 start = 0;
    rb::Int32 len = 0;
    rb::String value;
    bool operator==(const FileLink&) const = default;
};

inline void PrintTo(const FileLink& l, std::ostream* out) {
    *out << "<" << l.tag << " " << l.target << "> " << l.start << "+" << l.len << " \"" << l.value
         << "\"";
}

struct FileState {
    rb::String text;
    std::vector<FileLink> links;
    bool operator==(const FileState&) const = default;
};

inline void PrintTo(const FileState& s, std::ostream* out) {
    *out << "\"" << s.text << "\" [";
    for (const FileLink& l : s.links) {
        *out << " ";
        PrintTo(l, out);
    }
    *out << " ]";
}

inline FileState StateOf(const rb::String& text, const std::vector<rb::Ref<iPodLink>>& links) {
    FileState state{text, {}};
    for (const rb::Ref<iPodLink>& l : links)
        state.links.push_back({l->Tag, l->Link, l->Start, l->Len, rb::String(l->Value)});
    return state;
}

// The note's title line, as Write puts it.
inline std::string NoteFile(const std::string& body, const std::string& title = "T") {
    return "\xEF\xBB\xBF<TITLE>" + title + "</TITLE>\n" + body;
}

class FileCheck {
public:
    FileCheck(const testsupport::TempFolder& temp, const rb::Ref<ScribletClass>& root)
        : temp_(temp), root_(root) {}

    // The bytes Write gives for the text and links, with the title `title`.
    std::string Written(const rb::String& text, const std::vector<rb::Ref<iPodLink>>& links,
                        const rb::String& title = "T") {
        temp_.WriteFile(kName);
        auto probe = rb::New<iPodNote>(temp_.ItemOf(kName), root_);
        probe->Links = links;
        EXPECT_TRUE(probe->Write(text, title, 0));
        return testsupport::ReadFile(temp_.PathOf(kName));
    }
    // The text and links a fresh note reads from what Write gives for them.
    FileState ReadBack(const rb::String& text, const std::vector<rb::Ref<iPodLink>>& links) {
        Written(text, links);
        auto fresh = rb::New<iPodNote>(temp_.ItemOf(kName), root_);
        const rb::String read = fresh->Read();
        return StateOf(read, fresh->Links);
    }

private:
    static constexpr const char* kName = "Written back.txt";
    const testsupport::TempFolder& temp_;
    rb::Ref<ScribletClass> root_;
};

// Where a long run writes the editor's state at every step: a folder in memory where the
// machine has one, where a write's flush costs nothing.
class ScratchFiles {
public:
    ScratchFiles()
        : folder_(InMemory()), root_(rb::New<ScribletClass>(folder_.Item(), nullptr)),
          file(folder_, root_) {}

private:
    static std::string InMemory() {
        std::error_code error;
        return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "";
    }
    testsupport::TempFolder folder_;
    rb::Ref<ScribletClass> root_;

public:
    FileCheck file;
};

} // namespace editortest
