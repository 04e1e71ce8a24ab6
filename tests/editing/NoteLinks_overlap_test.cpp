// Overlapping links in the editor, as an unbalanced note gives them: many links opened,
// fewer closed, so that the links left open run to the end of the text and each covers
// most of it. Every edit, its undo and its redo leave each link with its own characters
// as its value, and the values after a change share one copy of the text.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "editing/NoteEditorHost.h"
#include "editing/UndoableAction.h"
#include "rbframework/Clipboard.h"
#include "rbframework/Text.h"

namespace {

using namespace editortest;
using rb::Int32;
using rb::String;

// `opened` links, of which the first `opened / 2` are closed after the last opening (a
// closing closes the first link still open, so that each ends where the closings are);
// the words are of one and two bytes a character.
std::string Unbalanced(int opened) {
    std::string note;
    for (int i = 0; i < opened; ++i)
        note += "<A HREF=\"n" + std::to_string(i) + "\">" + (i % 3 == 0 ? "\xC3\xA9" : "w") +
                std::to_string(i) + " ";
    for (int i = 0; i < opened / 2; ++i)
        note += "</A>";
    return note + "end\nlast";
}

struct OverlapEdit {
    const char* name;
    std::function<void(EditorTest&, Int32)> edit;
};

void PrintTo(const OverlapEdit& c, std::ostream* out) { *out << c.name; }

// Each edit is given the start of the middle link.
const std::vector<OverlapEdit> kOverlapEdits = {
    {"typing inside half the links",
     [](EditorTest& t, Int32 at) {
         t.Select(at + 1, 0);
         t.Type("xyz");
     }},
    {"typing before the first link",
     [](EditorTest& t, Int32) {
         t.Select(0, 0);
         t.Type("ab");
     }},
    {"backspaces over the starts of links",
     [](EditorTest& t, Int32 at) {
         t.Select(at + 2, 0);
         for (int i = 0; i < 5; ++i)
             t.Key(kBackspace);
     }},
    {"forward deletes from a link's first character",
     [](EditorTest& t, Int32 at) {
         t.Select(at, 0);
         for (int i = 0; i < 4; ++i)
             t.Key(kForwardDelete);
     }},
    {"typing over a selection that holds half the links whole",
     [](EditorTest& t, Int32 at) {
         t.Select(at - 1, rb::Len(t.Editor().Text()) - 5 - at);
         t.Type("Q");
     }},
    {"a cut from a link to the end",
     [](EditorTest& t, Int32 at) {
         t.Select(at + 1, rb::Len(t.Editor().Text()) - at - 1);
         ASSERT_TRUE(Choose("EditCut"));
     }},
    {"a paste with a line end inside the links",
     [](EditorTest& t, Int32 at) {
         rb::Clipboard().SetText("p\nq");
         t.Select(at + 1, 2);
         ASSERT_TRUE(Choose("EditPaste"));
     }},
    {"a block dragged into the links",
     [](EditorTest& t, Int32) {
         t.Select(1, 3);
         t.DragSelectionTo(9);
     }},
};

class OverlappingLinks : public EditorTest, public ::testing::WithParamInterface<OverlapEdit> {
protected:
    // Each link's state, its value checked against its characters on the way.
    std::vector<LinkState> Checked(const rb::Ref<iPodNote>& note) {
        const String text = Editor().Text();
        for (const auto& link : note->Links) {
            EXPECT_EQ(link->Value, rb::Mid(text, link->Start + 1, link->Len))
                << "the value of " << link->Start << "+" << link->Len;
        }
        return Links(note);
    }
};

TEST_P(OverlappingLinks, EachValueIsItsLinksTextAfterTheEditItsUndoAndItsRedo) {
    for (const int opened : {12, 240}) {
        SCOPED_TRACE(opened);
        auto note = Open(Unbalanced(opened));
        ASSERT_EQ(note->Links.size(), static_cast<std::size_t>(opened / 2));
        const String before = Editor().Text();
        const std::vector<LinkState> loaded = Checked(note);

        GetParam().edit(*this, note->Links[note->Links.size() / 2]->Start);
        Key(kLeft); // ends a typing or delete run, as a user's next key does
        const String after = Editor().Text();
        ASSERT_NE(after, before);
        const std::vector<LinkState> edited = Checked(note);

        // A run that took a link's start away is undone in more than one step.
        int steps = 0;
        while (Editor().Text() != before && steps < 8) {
            ASSERT_TRUE(Choose("EditUndo"));
            ++steps;
        }
        ASSERT_EQ(Editor().Text(), before);
        const std::vector<LinkState> undone = Checked(note);
        EXPECT_EQ(undone, loaded) << "the undo brings every link back as it was read";
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Choose("EditRedo"));
        ASSERT_EQ(Editor().Text(), after);
        EXPECT_EQ(Checked(note), edited) << "the redo gives the links the edit gave them";
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Choose("EditUndo"));
        EXPECT_EQ(Checked(note), loaded) << "undone again after the redo";
        Forget();
    }
}

INSTANTIATE_TEST_SUITE_P(UnbalancedNote, OverlappingLinks, ::testing::ValuesIn(kOverlapEdits));

using SharedValues = EditorTest;

// n overlapping links hold about n times the text: the values after a change, and
// after its undo, must hold it once.
TEST_F(SharedValues, TheValuesAfterAChangeAndItsUndoHoldOneText) {
    auto note = Open(Unbalanced(200));
    const Int32 at = note->Links[note->Links.size() / 2]->Start + 1;
    Select(at, 0);
    // Where the text's first byte would be in the copy a value shares.
    const auto base = [](const String& of, Int32 start, std::string_view value) {
        return value.data() - rb::Left(of, start).size();
    };
    const auto holdOneText = [&](const char* when) {
        SCOPED_TRACE(when);
        const String text = Editor().Text();
        const char* shared = nullptr;
        Int32 from = rb::Len(text);
        Int32 to = 0;
        int touched = 0;
        for (const auto& link : note->Links) {
            if (link->Start > at)
                continue;
            ++touched;
            ASSERT_EQ(link->Value, rb::Mid(text, link->Start + 1, link->Len));
            if (!shared)
                shared = base(text, link->Start, link->Value);
            EXPECT_EQ(base(text, link->Start, link->Value), shared)
                << "the value of the link at " << link->Start << " is a text of its own";
            from = std::min(from, link->Start);
            to = std::max(to, link->Start + link->Len);
        }
        EXPECT_GT(touched, 4);
        const std::size_t head = rb::Left(text, from).size();
        EXPECT_EQ(std::string_view(shared + head, rb::Left(text, to).size() - head),
                  rb::Mid(text, from + 1, to - from));
    };
    Type("x"); // inside the first half of the links
    holdOneText("typed");
    Key(kLeft);
    ASSERT_TRUE(Choose("EditUndo"));
    holdOneText("undone");
}

} // namespace
