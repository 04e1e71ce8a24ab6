// A note's links in the editor: every way the text changes (typing, deleting, cutting,
// clearing, pasting, dropping, dragging, undo and redo) moves or removes the link
// ranges by the same rules, keeps their underline on exactly their characters, and an
// undo brings back the links its change took away. Driven through the stand-in main
// window with real keys, drags and menu choices.
#include <sys/stat.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "editing/NoteEditorHost.h"
#include "editing/NoteLinks.h"
#include "mbs/DragTest.h"
#include "rbframework/Cursor.h"
#include "rbframework/Keyboard.h"

namespace {

using namespace editortest;
using rb::Int32;
using rb::String;
namespace input = rb::testinput;

// The ten letters a to j with one link on d to g.
const std::string kNote = "abc<A HREF=\"ipod:music?song=x\">defg</A>hij";
const std::vector<LinkState> kLink{{3, 4, "defg"}};
using Ranges = std::vector<std::pair<Int32, Int32>>;

class NoteLinksTest : public EditorTest {
protected:
    void TearDown() override {
        rb::Keyboard::SimulateHeldModifiers(-1);
        EditorTest::TearDown();
    }
};

struct EditCase {
    const char* name;
    std::function<void(EditorTest&)> edit;
    String text;
    std::vector<LinkState> links;
    Ranges underlined;
    String word;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

namespace Do {
void TypeAt(EditorTest& t, Int32 at, const String& keys) {
    t.Select(at, 0);
    t.Type(keys);
}
void TypeOver(EditorTest& t, Int32 start, Int32 length, const String& keys) {
    t.Select(start, length);
    t.Type(keys);
}
void Backspaces(EditorTest& t, Int32 caret, int count) {
    t.Select(caret, 0);
    for (int i = 0; i < count; ++i)
        t.Key(kBackspace);
}
void Deletes(EditorTest& t, Int32 caret, int count) {
    t.Select(caret, 0);
    for (int i = 0; i < count; ++i)
        t.Key(kForwardDelete);
}
void Drag(EditorTest& t, Int32 start, Int32 length, Int32 to) {
    t.Select(start, length);
    t.DragSelectionTo(to);
}
void Command(EditorTest& t, Int32 start, Int32 length, const String& name) {
    t.Select(start, length);
    ASSERT_TRUE(Choose(name)) << name;
}
void Paste(EditorTest& t, Int32 start, Int32 length, const String& text) {
    rb::Clipboard().SetText(text);
    Command(t, start, length, "EditPaste");
}
void DropText(EditorTest& t, Int32 at, const String& text) {
    mbs::DragTest::SimulatedDrag drag({{"text/plain", rb::Bytes(text)}});
    const EditorTest::Point p = t.PointAt(at);
    ASSERT_TRUE(drag.MoveTo(*t.host, p.x, p.y));
    ASSERT_TRUE(drag.Drop());
}
} // namespace Do

const EditCase kEdits[] = {
    // The rules as the user meets them while typing and deleting.
    {"type X and Y before the link",
     [](EditorTest& t) { Do::TypeAt(t, 1, "XY"); },
     "aXYbcdefghij",
     {{5, 4, "defg"}},
     {{5, 4}},
     "Typing"},
    {"type at the link's first character",
     [](EditorTest& t) { Do::TypeAt(t, 3, "Z"); },
     "abcZdefghij",
     {{3, 5, "Zdefg"}},
     {{3, 5}},
     "Typing"},
    {"type right after its last",
     [](EditorTest& t) { Do::TypeAt(t, 7, "Z"); },
     "abcdefgZhij",
     {{3, 5, "defgZ"}},
     {{3, 5}},
     "Typing"},
    {"type over e and f",
     [](EditorTest& t) { Do::TypeOver(t, 4, 2, "QRS"); },
     "abcdQRSghij",
     {{3, 5, "dQRSg"}},
     {{3, 5}},
     "Typing"},
    {"type over c to h",
     [](EditorTest& t) { Do::TypeOver(t, 2, 6, "Q"); },
     "abQij",
     {},
     {},
     "Typing"},
    {"three backspaces from e",
     [](EditorTest& t) { Do::Backspaces(t, 5, 3); },
     "abfghij",
     {{2, 2, "fg"}},
     {{2, 2}},
     "Delete"},
    {"two forward deletes from d",
     [](EditorTest& t) { Do::Deletes(t, 3, 2); },
     "abcfghij",
     {{3, 2, "fg"}},
     {{3, 2}},
     "Delete"},
    {"type over f to j",
     [](EditorTest& t) { Do::TypeOver(t, 5, 5, "W"); },
     "abcdeW",
     {{3, 3, "deW"}},
     {{3, 3}},
     "Typing"},
    {"type over h to j",
     [](EditorTest& t) { Do::TypeOver(t, 7, 3, "Q"); },
     "abcdefgQ",
     {{3, 5, "defgQ"}},
     {{3, 5}},
     "Typing"},
    // Drag-moves.
    {"drag a and b behind h",
     [](EditorTest& t) { Do::Drag(t, 0, 2, 8); },
     "cdefghabij",
     {{1, 4, "defg"}},
     {{1, 4}},
     "Move"},
    {"drag e to the front",
     [](EditorTest& t) { Do::Drag(t, 4, 1, 0); },
     "eabcdfghij",
     {{4, 3, "dfg"}},
     {{4, 3}},
     "Move"},
    {"drag a between e and f",
     [](EditorTest& t) { Do::Drag(t, 0, 1, 5); },
     "bcdeafghij",
     {{2, 5, "deafg"}},
     {{2, 5}},
     "Move"},
    {"drag f out of the link behind j",
     [](EditorTest& t) { Do::Drag(t, 5, 1, 10); },
     "abcdeghijf",
     {{3, 3, "deg"}},
     {{3, 3}},
     "Move"},
    // A moved block that holds the whole link carries it.
    {"drag c to h behind j",
     [](EditorTest& t) { Do::Drag(t, 2, 6, 10); },
     "abijcdefgh",
     {{5, 4, "defg"}},
     {{5, 4}},
     "Move"},
    {"drag b to h to the front",
     [](EditorTest& t) { Do::Drag(t, 1, 7, 0); },
     "bcdefghaij",
     {{2, 4, "defg"}},
     {{2, 4}},
     "Move"},
    // Commands and drops move the links by the same rules as typing and deleting.
    {"cut a and b",
     [](EditorTest& t) { Do::Command(t, 0, 2, "EditCut"); },
     "cdefghij",
     {{1, 4, "defg"}},
     {{1, 4}},
     "Cut"},
    {"cut c to h", [](EditorTest& t) { Do::Command(t, 2, 6, "EditCut"); }, "abij", {}, {}, "Cut"},
    {"clear e and f",
     [](EditorTest& t) { Do::Command(t, 4, 2, "EditClear"); },
     "abcdghij",
     {{3, 2, "dg"}},
     {{3, 2}},
     "Clear"},
    {"paste before the link",
     [](EditorTest& t) { Do::Paste(t, 1, 0, "XY"); },
     "aXYbcdefghij",
     {{5, 4, "defg"}},
     {{5, 4}},
     "Paste"},
    {"paste inside the link",
     [](EditorTest& t) { Do::Paste(t, 5, 0, "XY"); },
     "abcdeXYfghij",
     {{3, 6, "deXYfg"}},
     {{3, 6}},
     "Paste"},
    {"paste over b to e",
     [](EditorTest& t) { Do::Paste(t, 1, 4, "Q"); },
     "aQfghij",
     {{1, 3, "Qfg"}},
     {{1, 3}},
     "Paste"},
    {"drop at the front",
     [](EditorTest& t) { Do::DropText(t, 0, "XY"); },
     "XYabcdefghij",
     {{5, 4, "defg"}},
     {{5, 4}},
     "Drop"},
    {"drop inside the link",
     [](EditorTest& t) { Do::DropText(t, 5, "XY"); },
     "abcdeXYfghij",
     {{3, 6, "deXYfg"}},
     {{3, 6}},
     "Drop"},
};

// A link never holds a line end (the note reader takes a link only on one line, and
// would show one written over a line end as its markup): a line end at a link's edge
// stays outside it, one inside it cuts it into two links to the same target.
const EditCase kLineEndEdits[] = {
    {"Return at the link's first character",
     [](EditorTest& t) { Do::TypeAt(t, 3, kReturn); },
     "abc\ndefghij",
     {{4, 4, "defg"}},
     {{4, 4}},
     "Typing"},
    {"Return inside the link",
     [](EditorTest& t) { Do::TypeAt(t, 5, kReturn); },
     "abcde\nfghij",
     {{3, 2, "de"}, {6, 2, "fg"}},
     {{3, 2}, {6, 2}},
     "Typing"},
    {"Return right after its last character",
     [](EditorTest& t) { Do::TypeAt(t, 7, kReturn); },
     "abcdefg\nhij",
     {{3, 4, "defg"}},
     {{3, 4}},
     "Typing"},
    {"Return typed over the whole link",
     [](EditorTest& t) { Do::TypeOver(t, 3, 4, kReturn); },
     "abc\nhij",
     {},
     {},
     "Typing"},
    {"paste of two lines inside the link",
     [](EditorTest& t) { Do::Paste(t, 5, 0, "X\nY"); },
     "abcdeX\nYfghij",
     {{3, 3, "deX"}, {7, 3, "Yfg"}},
     {{3, 3}, {7, 3}},
     "Paste"},
    {"paste of two lines, one with a wide character, inside the link",
     [](EditorTest& t) { Do::Paste(t, 5, 0, "X\xC3\xA9\nY"); },
     "abcdeX\xC3\xA9\nYfghij",
     {{3, 4, "deX\xC3\xA9"}, {8, 3, "Yfg"}},
     {{3, 4}, {8, 3}},
     "Paste"},
    {"drop of three lines inside the link",
     [](EditorTest& t) { Do::DropText(t, 4, "X\n\nY\nZ"); },
     "abcdX\n\nY\nZefghij",
     {{3, 2, "dX"}, {7, 1, "Y"}, {9, 4, "Zefg"}},
     {{3, 2}, {7, 1}, {9, 4}},
     "Drop"},
};

class LinkEdits : public NoteLinksTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LinkEdits, TheLinkFollowsTheEditItsUndoAndItsRedo) {
    const EditCase& c = GetParam();
    auto note = Open(kNote);
    ASSERT_EQ(Editor().Text(), "abcdefghij");
    ASSERT_EQ(Links(note), kLink);
    ASSERT_EQ(Underlined(), (Ranges{{3, 4}}));

    c.edit(*this);
    Key(kLeft); // ends a typing or delete run, as a user's next key does
    EXPECT_EQ(Editor().Text(), c.text);
    EXPECT_EQ(Links(note), c.links);
    EXPECT_EQ(Underlined(), c.underlined);
    ASSERT_EQ(Words(), (std::vector<String>{c.word}));
    EXPECT_EQ(host->us.index(), 0);

    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abcdefghij");
    EXPECT_EQ(Links(note), kLink) << "the undo brings the link back where it was";
    EXPECT_EQ(Underlined(), (Ranges{{3, 4}}));
    EXPECT_EQ(host->us.index(), -1);

    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Editor().Text(), c.text);
    EXPECT_EQ(Links(note), c.links);
    EXPECT_EQ(Underlined(), c.underlined);
    EXPECT_EQ(Words(), (std::vector<String>{c.word}));

    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Links(note), kLink) << "undone again after the redo";
    EXPECT_EQ(Underlined(), (Ranges{{3, 4}}));
    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Links(note), c.links);

    // What is written is what the editor shows, and reads back so.
    ASSERT_TRUE(host->CollectNote(false));
    EXPECT_EQ(note->Read(), c.text);
    EXPECT_EQ(Links(note), c.links);
}

INSTANTIATE_TEST_SUITE_P(EveryWayTheTextChanges, LinkEdits, ::testing::ValuesIn(kEdits));
INSTANTIATE_TEST_SUITE_P(LineEnds, LinkEdits, ::testing::ValuesIn(kLineEndEdits));

// A link the first edit removed comes back with the undo, though a second edit came
// in between and was undone first; links of another note never mix in.
TEST_F(NoteLinksTest, UndoingSeveralEditsBringsEachLinkBackInTurn) {
    auto note = Open("<A HREF=\"a\">one</A> two <A HREF=\"b\">three</A>");
    ASSERT_EQ(Links(note), (std::vector<LinkState>{{0, 3, "one"}, {8, 5, "three"}}));
    Select(0, 4);
    ASSERT_TRUE(Choose("EditCut")); // "two three"
    Select(4, 5);
    Key(kBackspace); // "two "
    ASSERT_TRUE(note->Links.empty());
    Select(0, 0);
    Type("X");
    ASSERT_EQ(Editor().Text(), "Xtwo ");

    ASSERT_TRUE(Choose("EditUndo"));
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Links(note), (std::vector<LinkState>{{4, 5, "three"}}));
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "one two three");
    EXPECT_EQ(Links(note), (std::vector<LinkState>{{0, 3, "one"}, {8, 5, "three"}}));
    EXPECT_EQ(Underlined(), (Ranges{{0, 3}, {8, 5}}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Editor().Text(), "Xtwo ");
    EXPECT_TRUE(note->Links.empty());
}

// A block dragged into a link brings its line end along; the link is cut there as well.
TEST_F(NoteLinksTest, ABlockWithALineEndMovedIntoALinkCutsIt) {
    auto note = Open("abc<A HREF=\"ipod:music?song=x\">defg</A>hij\nkl");
    Select(9, 3);                   // "j", the line end, "k"
    const Point from = PointAt(10); // on the "j": the first line
    const Point to = PointAt(5);
    input::MouseDown(*host, from.x, from.y);
    input::MouseMove(*host, (from.x + to.x) / 2, from.y + 1);
    input::MouseMove(*host, to.x, to.y);
    input::MouseUp(*host, to.x, to.y);
    ASSERT_EQ(Editor().Text(), "abcdej\nkfghil");
    const std::vector<LinkState> cut{{3, 3, "dej"}, {7, 3, "kfg"}};
    EXPECT_EQ(Links(note), cut);
    EXPECT_EQ(Underlined(), (Ranges{{3, 3}, {7, 3}}));

    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abcdefghij\nkl");
    EXPECT_EQ(Links(note), kLink);
    EXPECT_EQ(Underlined(), (Ranges{{3, 4}}));
    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Links(note), cut);

    ASSERT_TRUE(host->CollectNote(false));
    EXPECT_EQ(note->Read(), "abcdej\nkfghil");
    EXPECT_EQ(Links(note), cut);
}

// --- The selection's link
// ----------------------------------------------------------------------------

TEST_F(NoteLinksTest, TheSelectionTouchesALinkFromItsFirstCharacterToRightAfterItsLast) {
    auto note = Open(kNote);
    const auto link = note->Links[0];
    struct Step {
        const char* name;
        Int32 start, length;
        std::vector<rb::Ref<iPodLink>> linkEvents; // SelLinkChanged since the step before
        int selChanges;
    };
    const Step steps[] = {
        {"plain text", 1, 0, {}, 1},
        {"selection ending at its start", 1, 2, {}, 1},
        {"its first character", 3, 0, {link}, 0},
        {"within it", 5, 0, {}, 0},
        {"right after its last", 7, 0, {}, 0},
        {"back to plain text", 8, 0, {nullptr}, 0},
        {"a selection reaching its first character", 1, 3, {link}, 1}, // from (1, 0)
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Forget();
        Select(s.start, 0);
        Editor().SetSelLength(s.length);
        EXPECT_EQ(host->selLinks, s.linkEvents);
        EXPECT_EQ(host->selChanges > 0, s.selChanges > 0);
    }
    EXPECT_EQ(Editor().CurrentSelLink(), link);
}

// Option is Alt, or Ctrl where window managers take Alt+click for themselves.
struct OptionKey {
    const char* name;
    rb::UInt32 modifier;
};
const OptionKey kOptionKeys[] = {{"Alt", input::Option}, {"Ctrl", input::Command}};

TEST_F(NoteLinksTest, AnOptionClickOnALinkFollowsIt) {
    for (const OptionKey& key : kOptionKeys) {
        SCOPED_TRACE(key.name);
        auto note = Open(kNote);
        Select(0, 0); // a reload of the same text keeps the selection
        host->clicked.clear();
        rb::Keyboard::SimulateHeldModifiers(key.modifier);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Editor().mOptionPressed; }));
        const Point over = PointAt(5);
        input::MouseMove(*host, over.x, over.y);
        EXPECT_EQ(rb::AppMouseCursor(), rb::Cursors::FingerPointer());
        EXPECT_EQ(Editor().mCurrentMouseLink, note->Links[0]);

        const Int32 caret = Editor().SelStart();
        input::MouseDown(*host, over.x, over.y, key.modifier);
        input::MouseUp(*host, over.x, over.y, key.modifier);
        EXPECT_EQ(host->clicked, (std::vector<rb::Ref<iPodLink>>{note->Links[0]}));
        EXPECT_EQ(Editor().SelStart(), caret) << "the click is not passed on to the text";

        const Point away = PointAt(9);
        input::MouseDown(*host, over.x, over.y, key.modifier);
        input::MouseUp(*host, away.x, away.y, key.modifier);
        EXPECT_EQ(host->clicked.size(), 1u) << "released elsewhere: nothing";

        rb::Keyboard::SimulateHeldModifiers(0);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !Editor().mOptionPressed; }));
        EXPECT_EQ(rb::AppMouseCursor(), nullptr);
        rb::Keyboard::SimulateHeldModifiers(-1);
    }
}

// The character under the pointer decides, to the pixel: a Ctrl+click on the right
// half of a link's last character follows the link, one on the right half of the
// character before it does not.
TEST_F(NoteLinksTest, ACtrlClickFollowsTheLinkOfTheCharacterUnderThePointer) {
    const struct {
        const char* name;
        Int32 character;
        bool rightHalf;
        bool follows;
    } cases[] = {
        {"the right half of its last character", 6, true, true},
        {"the left half of its first character", 3, false, true},
        {"the right half of the character before it", 2, true, false},
        {"the left half of the character after it", 7, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kNote);
        const Point at = InHalfOf(c.character, c.rightHalf);
        host->clicked.clear();
        rb::Keyboard::SimulateHeldModifiers(input::Command);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Editor().mOptionPressed; }));
        input::MouseMove(*host, at.x, at.y);
        input::MouseDown(*host, at.x, at.y, input::Command);
        input::MouseUp(*host, at.x, at.y, input::Command);
        EXPECT_EQ(host->clicked.size(), c.follows ? 1u : 0u);
        rb::Keyboard::SimulateHeldModifiers(0);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !Editor().mOptionPressed; }));
        rb::Keyboard::SimulateHeldModifiers(-1);
    }
}

// The poll looks for a link at the pointer wherever it is when Ctrl goes down (for a
// shortcut, say); left of the field the nearest character may be a link's, yet no
// link is under the pointer there.
TEST_F(NoteLinksTest, NoLinkIsUnderAPointerOutsideTheField) {
    auto note = Open("<A HREF=\"ipod:music?song=x\">abc</A>def");
    rb::Keyboard::SimulateHeldModifiers(input::Command);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Editor().mOptionPressed; }));
    const Int32 y = PointAt(1).y - Editor().Top();
    Editor().CheckLinkAt(PointAt(1).x - Editor().Left(), y);
    EXPECT_EQ(rb::AppMouseCursor(), rb::Cursors::FingerPointer());
    Editor().CheckLinkAt(-20, y);
    EXPECT_EQ(rb::AppMouseCursor(), nullptr);
    EXPECT_EQ(Editor().mCurrentMouseLink, nullptr);
}

// Ctrl is the Command key too: pressed inside the selection it begins a drag, which
// copies the text at a release with Ctrl held, and the link there is not followed.
// Alt follows the link wherever it is.
TEST_F(NoteLinksTest, OverTheSelectionOnlyAltFollowsALinkAndCtrlCopiesADrag) {
    struct Case {
        OptionKey key;
        Int32 releasedAt;
        bool follows;
        String text;
    };
    const Case cases[] = {{kOptionKeys[0], 5, true, "abcdefghij"},
                          {kOptionKeys[1], 10, false, "abcdefghijcdefgh"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.name);
        Open(kNote);
        host->clicked.clear();
        Select(2, 6); // c to h, over the whole link
        rb::Keyboard::SimulateHeldModifiers(c.key.modifier);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Editor().mOptionPressed; }));
        const Point over = PointAt(5);
        const Point release = PointAt(c.releasedAt);
        input::MouseMove(*host, over.x, over.y);
        EXPECT_EQ(rb::AppMouseCursor() == rb::Cursors::FingerPointer(), c.follows)
            << "the pointing hand only where a click follows the link";

        input::MouseDown(*host, over.x, over.y, c.key.modifier);
        input::MouseMove(*host, (over.x + release.x) / 2, over.y + 1, c.key.modifier);
        input::MouseMove(*host, release.x, release.y, c.key.modifier);
        input::MouseUp(*host, release.x, release.y, c.key.modifier);
        EXPECT_EQ(host->clicked.size(), c.follows ? 1u : 0u);
        EXPECT_EQ(Editor().Text(), c.text);

        rb::Keyboard::SimulateHeldModifiers(0);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !Editor().mOptionPressed; }));
        rb::Keyboard::SimulateHeldModifiers(-1);
    }
}

// --- Adding and removing links
// ---------------------------------------------------------------------

TEST_F(NoteLinksTest, AddLinkMakesTheSelectionALinkAndWritesTheNote) {
    auto note = Open(kNote);
    Select(7, 0);
    Type("XY"); // a run still open when the link comes
    Select(3, 2);
    Forget();
    const auto added = Editor().AddLink("HREF=\"ipod:music?artist=y\"");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Start, 3);
    EXPECT_EQ(added->Len, 2);
    EXPECT_EQ(added->Value, "de");
    EXPECT_EQ(added->Tag, "A");
    // Inside a link of its name that ends after it: the file would close both where it
    // ends, so that link is cut there and goes on as a piece to the same target.
    EXPECT_EQ(Links(note), (std::vector<LinkState>{{3, 2, "de"}, {3, 2, "de"}, {5, 4, "fgXY"}}));
    ASSERT_EQ(note->Links.size(), 3u);
    EXPECT_EQ(note->Links[1], added) << "after the link that starts where it starts";
    EXPECT_EQ(note->Links[2]->Link, note->Links[0]->Link);
    EXPECT_EQ(Editor().CurrentSelLink(), added);
    EXPECT_TRUE(host->selLinks.empty()) << "no SelLinkChanged for it";

    const std::string file = testsupport::ReadFile(temp.PathOf("Note.txt"));
    const std::string body =
        "abc<A HREF=\"ipod:music?song=x\"><A HREF=\"ipod:music?artist=y\">de</A>"
        "</A><A HREF=\"ipod:music?song=x\">fgXY</A>hij";
    EXPECT_EQ(file.substr(file.size() - std::min(file.size(), body.size())), body);
    const auto shown = Links(note);
    EXPECT_EQ(note->Read(), "abcdefgXYhij");
    EXPECT_EQ(Links(note), shown) << "the file reads back as the editor shows it";
}

// The palette offers a selection whose text, trimmed of blanks, holds no line end: a
// selection of a line with its line end makes a link of the line alone, which reads
// back from the file.
TEST_F(NoteLinksTest, AddLinkLeavesALineEndAtTheSelectionsEdgeOutOfTheLink) {
    auto note = Open("abc\nshop\nxyz");
    Select(3, 6); // the line end before "shop", "shop" and the one after it
    const auto added = Editor().AddLink("HREF=\"ipod:music?song=x\"");
    ASSERT_TRUE(added);
    EXPECT_EQ(Links(note), (std::vector<LinkState>{{4, 4, "shop"}}));
    EXPECT_EQ(Underlined(), (Ranges{{4, 4}}));
    EXPECT_EQ(note->Read(), "abc\nshop\nxyz");
    EXPECT_EQ(Links(note), (std::vector<LinkState>{{4, 4, "shop"}}));
}

// An edit that takes out the selection's link without moving the selection (a
// forward Delete) tells it: the palette never shows, nor removes, a link that is gone.
TEST_F(NoteLinksTest, AnEditThatTakesOutTheSelectionsLinkTellsItInPlace) {
    auto note = Open("ab<A HREF=\"/c.txt\">c</A>de");
    Select(2, 0);
    ASSERT_EQ(Editor().CurrentSelLink(), note->Links[0]);
    host->selLinks.clear();
    Key(kForwardDelete);
    EXPECT_EQ(Editor().Text(), "abde");
    EXPECT_TRUE(note->Links.empty());
    EXPECT_EQ(Editor().SelStart(), 2);
    EXPECT_EQ(Editor().CurrentSelLink(), nullptr);
    EXPECT_EQ(host->selLinks, (std::vector<rb::Ref<iPodLink>>{nullptr}));
}

TEST_F(NoteLinksTest, RemoveLinkWritesTheNoteWithoutItAndKeepsTheSelection) {
    auto note = Open(kNote);
    Select(4, 2);
    ASSERT_EQ(Editor().CurrentSelLink(), note->Links[0]);
    Editor().RemoveCurrentLink();
    EXPECT_EQ(Editor().Text(), "abcdefghij");
    EXPECT_TRUE(note->Links.empty());
    EXPECT_EQ(Underlined(), Ranges{});
    EXPECT_EQ(Editor().SelStart(), 4);
    EXPECT_EQ(Editor().SelLength(), 2);
    EXPECT_EQ(Editor().CurrentSelLink(), nullptr);
    note->Read();
    EXPECT_TRUE(note->Links.empty()) << "written without it";

    Forget();
    Editor().RemoveCurrentLink();
    EXPECT_EQ(dialogs.Messages(), (std::vector<String>{"Link not found."}));
}

// A failed write stops adding or removing: the list is as it was, and the note is not
// read back over the unsaved typing.
TEST_F(NoteLinksTest, AFailedWriteLeavesTheLinksAndTheTypingAsTheyWere) {
    auto note = Open(kNote);
    Select(10, 0);
    Type("!");
    ASSERT_EQ(chmod(temp.PathOf("Note.txt").c_str(), 0444), 0);
    Select(0, 2);
    EXPECT_EQ(Editor().AddLink("HREF=\"x\""), nullptr);
    EXPECT_EQ(Links(note), kLink);
    Select(4, 0);
    Editor().RemoveCurrentLink();
    EXPECT_EQ(Links(note), kLink);
    EXPECT_EQ(Editor().Text(), "abcdefghij!");
    EXPECT_TRUE(Editor().Edited);
    EXPECT_EQ(dialogs.Count(testsupport::RecordingDialogService::Kind::MessageDialog) +
                  dialogs.Count(testsupport::RecordingDialogService::Kind::MsgBox),
              2u)
        << "each failure reported";
}

} // namespace
