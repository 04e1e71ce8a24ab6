// What an action keeps of the links: only the links its change touched, so that an
// edit of a note of 20,000 links records no more than the same edit of a note of
// 2,500, and what it keeps undoes and redoes the edit exactly.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/NoteEditorHost.h"
#include "rbframework/Clipboard.h"

namespace {

using namespace editortest;
using rb::Int32;

// `links` links, ten to a line, each between words: over the editor's byte limit, where
// only Backspace, forward Delete and the commands that make the text no longer go in.
std::string ManyLinks(int links) {
    std::string body;
    for (int i = 0; i < links; ++i)
        body += "some words <A HREF=\"ipod:music?song=s" + std::to_string(i) + "\">link" +
                std::to_string(i) + "</A>" + (i % 10 == 9 ? "\n" : " ");
    return body;
}

struct RecordedEdit {
    const char* name;
    // Given the start of a link in the middle of the note.
    std::function<void(EditorTest&, Int32)> edit;
};

void PrintTo(const RecordedEdit& c, std::ostream* out) { *out << c.name; }

const std::vector<RecordedEdit> kRecordedEdits = {
    {"Backspace inside a link",
     [](EditorTest& t, Int32 at) {
         t.Select(at + 2, 0);
         t.Key(kBackspace);
     }},
    {"Backspace right before a link",
     [](EditorTest& t, Int32 at) {
         t.Select(at, 0);
         t.Key(kBackspace);
     }},
    {"forward Delete of a link's first character",
     [](EditorTest& t, Int32 at) {
         t.Select(at, 0);
         t.Key(kForwardDelete);
     }},
    {"a cut from inside a link into the next",
     [](EditorTest& t, Int32 at) {
         t.Select(at + 2, 20);
         ASSERT_TRUE(Choose("EditCut"));
     }},
    {"a paste over a link's end",
     [](EditorTest& t, Int32 at) {
         rb::Clipboard().SetText("xy");
         t.Select(at + 3, 4);
         ASSERT_TRUE(Choose("EditPaste"));
     }},
};

class RecordedEdits : public EditorTest, public ::testing::WithParamInterface<RecordedEdit> {};

TEST_P(RecordedEdits, RecordAsManyLinkRangesOnANoteOf20000LinksAsOnOneOf2500) {
    std::vector<std::size_t> edit;
    std::vector<std::size_t> undo;
    for (const int links : {2500, 20000}) {
        SCOPED_TRACE(links);
        auto note = Open(ManyLinks(links));
        ASSERT_EQ(note->Links.size(), static_cast<std::size_t>(links));
        const rb::String read = Editor().Text();
        const std::vector<LinkState> loaded = Links(note);

        GetParam().edit(*this, note->Links[static_cast<std::size_t>(links / 2)]->Start);
        ASSERT_EQ(host->us.actions().size(), 1u);
        const rb::String edited = Editor().Text();
        ASSERT_NE(edited, read);
        const std::vector<LinkState> after = Links(note);
        edit.push_back(host->us.actions().back()->links.Ranges());

        ASSERT_TRUE(Choose("EditUndo"));
        EXPECT_EQ(Editor().Text(), read);
        EXPECT_EQ(Links(note), loaded) << "the undo puts every link back as it was read";
        undo.push_back(host->us.actions().back()->links.Ranges());
        ASSERT_TRUE(Choose("EditRedo"));
        EXPECT_EQ(Editor().Text(), edited);
        EXPECT_EQ(Links(note), after) << "the redo puts every link where the edit left it";
    }
    EXPECT_EQ(edit[0], edit[1]) << "the edit's record";
    EXPECT_EQ(undo[0], undo[1]) << "the record of its undo";
    EXPECT_LE(edit[0], 6u);
}

INSTANTIATE_TEST_SUITE_P(Edits, RecordedEdits, ::testing::ValuesIn(kRecordedEdits));

} // namespace
