// A note's name, taken from the start of its file where the start decides it: every
// note fixture, as found and as written back, with tails and heads that push the title
// or the file's encoding out of a short read, is named as when the whole file was read
// (names_expected.txt holds those names).
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "support/RecordingDialogService.h"
#include "support/TempFolder.h"
#include "support/TestData.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "case/file variant" and the name the whole file gives, one a line, a tab between.
std::map<std::string, std::string> ExpectedNames() {
    std::map<std::string, std::string> names;
    std::ifstream in(testsupport::DataPath("notes_store/names_expected.txt"), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            names[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return names;
}

// Each variant of a note file's bytes.
struct Variant {
    const char* name;
    std::string (*make)(const std::string& bytes);
};
const Variant kVariants[] = {
    {"as is", [](const std::string& b) { return b; }},
    {"long tail", [](const std::string& b) { return b + "\n" + std::string(3000, 'y'); }},
    // A byte that is not UTF-8 and a second title, both far from the start.
    {"late stray byte and title",
     [](const std::string& b) {
         return b + "\n" + std::string(2000, 'z') + "\x85<TITLE>Late</TITLE>\n";
     }},
    // The title, if any, straddles any short read of the start.
    {"long head", [](const std::string& b) { return std::string(1021, 'p') + b; }},
    {"zero byte far on", [](const std::string& b) { return b + std::string(2000, ' ') + '\0'; }},
};

class NoteNameTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override { iPodTypes::Initialize(); }
    testsupport::RecordingDialogService dialogs;
};

TEST_F(NoteNameTest, EveryFixtureIsNamedAsTheWholeFileNamesIt) {
    const auto expected = ExpectedNames();
    ASSERT_FALSE(expected.empty()) << "names_expected.txt was not found";
    const auto root = rb::New<ScribletClass>(temp.Item(), nullptr);
    std::size_t checked = 0;
    for (const std::string& c : testsupport::CaseFolders("notes_store/notes", "input.txt")) {
        for (const char* file : {"input.txt", "expected.txt"}) {
            const std::string bytes =
                Contents(testsupport::DataPath("notes_store/notes/" + c + "/" + file));
            for (const Variant& v : kVariants) {
                const std::string key = c + "/" + file + " " + v.name;
                SCOPED_TRACE(key);
                temp.WriteFile("note.txt", v.make(bytes));
                const auto note = rb::New<iPodNote>(temp.ItemOf("note.txt"), root);
                const auto want = expected.find(key);
                ASSERT_NE(want, expected.end());
                EXPECT_EQ(note->Name(), want->second);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, expected.size());
}

TEST_F(NoteNameTest, ATitleAcrossAShortReadIsReadWhole) {
    const auto root = rb::New<ScribletClass>(temp.Item(), nullptr);
    // Titles of two-byte characters that end at every byte around the first kilobyte
    // and beyond, in a file much longer than that.
    for (int count = 480; count < 560; ++count) {
        SCOPED_TRACE(count);
        std::string title;
        for (int i = 0; i < count; ++i)
            title += "\xC3\xA9";
        temp.WriteFile("note.txt",
                       "\xEF\xBB\xBF<TITLE>" + title + "</TITLE>\n" + std::string(4000, 'b'));
        EXPECT_EQ(rb::New<iPodNote>(temp.ItemOf("note.txt"), root)->Name(), title);
    }
}

} // namespace
