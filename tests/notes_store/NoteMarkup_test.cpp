// The note reader on the shapes where its passes meet: elements that end on one another's
// marks, deep nesting of one name or of two, and the two ways of taking its elements
// (kept in the note, or handed over one by one).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "notes_store/NoteMarkup.h"

namespace {

using ElementData = std::tuple<std::string, std::string, int, int, std::string>;

ElementData DataOf(const NoteMarkup::Element& e, std::string_view text) {
    return {e.tag, e.attributes, e.start, e.length,
            std::string(text.substr(e.valueAt, e.valueBytes))};
}

std::vector<ElementData> DataOf(const NoteMarkup::Note& note) {
    std::vector<ElementData> data;
    for (const NoteMarkup::Element& e : note.elements)
        data.push_back(DataOf(e, note.text));
    return data;
}

// The elements as Parse hands them over one by one.
std::vector<ElementData> HandedOver(const std::string& input, std::string& text) {
    std::vector<ElementData> data;
    std::size_t counted = 0;
    const NoteMarkup::Note note = NoteMarkup::Parse(
        input, [&](NoteMarkup::Element& e, std::size_t count, std::string_view plain) {
            counted = count;
            data.push_back(DataOf(e, plain));
        });
    EXPECT_TRUE(note.elements.empty());
    EXPECT_EQ(counted, data.size());
    text = note.text;
    return data;
}

TEST(NoteMarkupTest, ReadsMarksThatEndOnOneAnother) {
    struct Case {
        const char* name;
        std::string input;
        std::string text;
        std::vector<ElementData> elements; // tag, attributes, start, length, value
    };
    const Case cases[] = {
        {"a start tag ending on a closing element takes it out with it",
         "<A x</B>y</A><B>z</B>",
         "yz",
         {{"A", "x</B", 0, 1, "y"}, {"B", "", 1, 1, "z"}}},
        {"a start tag inside the linked text of another stays text",
         "<B>w<A x</B>y</A>z</B>",
         "w<A xy</A>z</B>",
         {{"B", "", 0, 5, "w<A x"}}},
        {"two names nested in turn",
         "<A><B><A><B>x</B></A></B></A>",
         "x",
         {{"A", "", 0, 1, "x"}, {"B", "", 0, 1, "x"}, {"A", "", 0, 1, "x"}, {"B", "", 0, 1, "x"}}},
        {"one name nested three deep",
         "<A><A><A>x</A></A></A>y",
         "xy",
         {{"A", "", 0, 1, "x"}, {"A", "", 0, 1, "x"}, {"A", "", 0, 1, "x"}}},
        {"crossed at the start",
         "<A><B>x</A>y</B>z",
         "xyz",
         {{"B", "", 0, 2, "xy"}, {"A", "", 0, 1, "x"}}},
        {"a name with a long s closed by an s",
         "<\xC5\xBF>x</S>",
         "x",
         {{"\xC5\xBF", "", 0, 1, "x"}}},
        {"elements on lines around a title",
         "<A HREF=\"/1\">a</A>\n<B>b</B>\n<TITLE>t</TITLE>\nc",
         "a\nb\nc",
         {{"A", "HREF=\"/1\"", 0, 1, "a"}, {"B", "", 2, 1, "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NoteMarkup::Note note = NoteMarkup::Parse(c.input);
        EXPECT_EQ(note.text, c.text);
        EXPECT_EQ(DataOf(note), c.elements);
        std::string text;
        EXPECT_EQ(HandedOver(c.input, text), c.elements);
        EXPECT_EQ(text, c.text);
    }
}

// Deep nesting reads as shallow nesting does, and writing it back gives what was read.
TEST(NoteMarkupTest, DeepNestingReadsAndWritesBack) {
    constexpr int kDepth = 2000;
    struct Case {
        const char* name;
        std::string open;
        std::string close;
    };
    const Case cases[] = {
        {"one name", "<A>", "</A>"},
        {"two names in turn", "<A><B>", "</B></A>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input;
        for (int i = 0; i < kDepth; ++i)
            input += c.open;
        input += "x";
        for (int i = 0; i < kDepth; ++i)
            input += c.close;
        input += "\ny";
        const NoteMarkup::Note note = NoteMarkup::Parse(input);
        EXPECT_EQ(note.text, "x\ny");
        ASSERT_EQ(note.elements.size(), kDepth * (c.open.size() / 3));
        for (const NoteMarkup::Element& e : note.elements) {
            EXPECT_EQ(e.start, 0);
            EXPECT_EQ(e.length, 1);
        }
        EXPECT_EQ(NoteMarkup::Compose(note.text, note.elements), input);
    }
}

// A text handed over to be read gives its memory to the reading (the text a note with a
// title is checked against, then the plain text): it reads as the same text lent.
TEST(NoteMarkupTest, ReadsTheSameFromItsOwnMemory) {
    const std::string longLine(200, 'x');
    struct Case {
        const char* name;
        std::string input;
    };
    const Case cases[] = {
        {"short, in the string itself", "<A>x</A>"},
        {"short with a title", "<TITLE>t</TITLE>\n<A>x</A>"},
        {"long with a title and links",
         "<TITLE>t</TITLE>\n" + longLine + "<A HREF=\"/n.txt\">a</A>\n<B>b</B>" + longLine},
        {"bytes that are not UTF-8 grow as they read",
         "<TITLE>t</TITLE>\n" + std::string(100, '\xFF') + "<A>x</A>" + std::string(100, '\xFE')},
        {"crossed, read again as written back",
         "<?xml encoding=\"UTF-8\"?>" + longLine + "<A><B>x</A>y</B>z"},
        {"no markup", longLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lentText;
        const std::vector<ElementData> lent = HandedOver(c.input, lentText);
        std::vector<ElementData> given;
        std::string input = c.input;
        const NoteMarkup::Note note = NoteMarkup::Parse(
            std::move(input), [&](NoteMarkup::Element& e, std::size_t, std::string_view plain) {
                given.push_back(DataOf(e, plain));
            });
        EXPECT_EQ(note.text, lentText);
        EXPECT_EQ(given, lent);
    }
}

} // namespace
