// What the editor shows is what the note file reads back: after an edit, its undo and
// its redo, the editor's text and links, written and read by a fresh note, are the
// same (tag, start, length, target, value, in order); the undo brings back the very
// links of before, the redo those of after, and the note written after the undo is
// the file it was read from. Each row is an edit that once broke one of these.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "editing/NoteEditorHost.h"
#include "editing/NoteFileCheck.h"

namespace {

using namespace editortest;
using rb::Int32;
using rb::String;

// A link as a row expects it after the edit.
struct Expected {
    String target;
    Int32 start = 0;
    Int32 len = 0;
    bool operator==(const Expected&) const = default;
};

void PrintTo(const Expected& e, std::ostream* out) {
    *out << e.target << " " << e.start << "+" << e.len;
}

struct FileCase {
    const char* name;
    std::string body; // the note's body, in the form Write gives it
    std::function<void(EditorTest&)> edit;
    std::vector<Expected> after; // empty: not pinned by the row
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

const std::string kAdjacent = "one <A HREF=\"/x.txt\">two</A><A HREF=\"/y.txt\">three</A> four";
const std::string kTwoApart = "ab <A HREF=\"/x.txt\">x</A> cd <A HREF=\"/y.txt\">y</A> ef";
const std::string kNestedSameName = "<A HREF=\"/o.txt\">abc<A HREF=\"/i.txt\">de</A></A>";

void Paste(EditorTest& t, Int32 start, Int32 length, const String& text) {
    rb::Clipboard().SetText(text);
    t.Select(start, length);
    ASSERT_TRUE(Choose("EditPaste"));
}

const FileCase kCases[] = {
    // A typing run that cut a link at a line end, its first piece all new characters.
    {"z and Return at a link's first character",
     "abc<A HREF=\"ipod:music?song=x\">defg</A>hij",
     [](EditorTest& t) {
         t.Select(3, 0);
         t.Type("z");
         t.Key(kReturn);
     },
     {}},
    {"z, Return and a wide character at a long link's start",
     "<A HREF=\"/long.txt\">one long link</A> after",
     [](EditorTest& t) {
         t.Select(0, 0);
         t.Type("z");
         t.Key(kReturn);
         t.Type("w\xC3\xA9");
     },
     {}},
    {"blank and Return at the start of nested links",
     kNestedSameName,
     [](EditorTest& t) {
         t.Select(0, 0);
         t.Type(" ");
         t.Key(kReturn);
     },
     {}},
    // Over the boundary of adjacent links both take the new text: the later one is cut
    // where the earlier ends, the rest a piece to its target.
    {"typing over the boundary of adjacent links",
     kAdjacent,
     [](EditorTest& t) {
         t.Select(5, 5); // "wothr"
         t.Type("x");
     },
     {{"HREF=\"/x.txt\"", 4, 2}, {"HREF=\"/y.txt\"", 5, 1}, {"HREF=\"/y.txt\"", 6, 2}}},
    {"a paste over the boundary of adjacent links",
     kAdjacent,
     [](EditorTest& t) { Paste(t, 6, 4, "ab\xC3\xA9q"); }, // over "othr"
     {{"HREF=\"/x.txt\"", 4, 6}, {"HREF=\"/y.txt\"", 6, 4}, {"HREF=\"/y.txt\"", 10, 2}}},
    // The typed text is both links', as the rules of a change say: the second link's
    // first piece nests in the first, and the rest goes on; typing on makes no more.
    {"typing between adjacent links",
     kAdjacent,
     [](EditorTest& t) {
         t.Select(7, 0);
         t.Type("zzz");
     },
     {{"HREF=\"/x.txt\"", 4, 6}, {"HREF=\"/y.txt\"", 7, 3}, {"HREF=\"/y.txt\"", 10, 5}}},
    // Links of one name that start together: the longer is cut where the other ends.
    {"a paste over links of one name on two lines",
     "<A HREF=\"/b.txt\">bb</A>\n\n<A HREF=\"/c.txt\">ccc</A>",
     [](EditorTest& t) { Paste(t, 0, 6, "x\xC3\xA9\xC3\xA9"); }, // over "bb\n\ncc"
     {{"HREF=\"/b.txt\"", 0, 3}, {"HREF=\"/c.txt\"", 0, 3}, {"HREF=\"/c.txt\"", 3, 1}}},
    // The redo brings back the pieces in their place, not after the links they hold or
    // tie with.
    {"Return inside a link that holds another",
     "<A HREF=\"/o.txt\">out<B>in</B>side</A>",
     [](EditorTest& t) {
         t.Select(3, 0);
         t.Key(kReturn);
     },
     {{"HREF=\"/o.txt\"", 0, 3}, {"HREF=\"/o.txt\"", 4, 6}, {"", 4, 2}}},
    {"Return inside a link that ends with another",
     kNestedSameName,
     [](EditorTest& t) {
         t.Select(3, 0);
         t.Key(kReturn);
     },
     {{"HREF=\"/o.txt\"", 0, 3}, {"HREF=\"/o.txt\"", 4, 2}, {"HREF=\"/i.txt\"", 4, 2}}},
    // A block carries its link past the links between its two places: the list is put
    // in order again (the writer nests the links in its order).
    {"a linked word dragged past a later link",
     kTwoApart,
     [](EditorTest& t) {
         t.Select(3, 1); // "x"
         t.DragSelectionTo(10);
     },
     {{"HREF=\"/y.txt\"", 7, 1}, {"HREF=\"/x.txt\"", 9, 1}}},
    {"a linked word dragged before an earlier link",
     kTwoApart,
     [](EditorTest& t) {
         t.Select(8, 1); // "y"
         t.DragSelectionTo(0);
     },
     {{"HREF=\"/y.txt\"", 0, 1}, {"HREF=\"/x.txt\"", 4, 1}}},
};

class NoteFileEditsBetween : public EditorTest {
protected:
    FileState Shown(const rb::Ref<iPodNote>& note) { return StateOf(Editor().Text(), note->Links); }
    // The editor's state reads back from the file as it is shown.
    void ExpectReadsBack(const rb::Ref<iPodNote>& note, const char* when = "") {
        EXPECT_EQ(file.ReadBack(Editor().Text(), note->Links), Shown(note)) << when;
    }

    FileCheck file{temp, root};
};

class NoteFileEdits : public NoteFileEditsBetween, public ::testing::WithParamInterface<FileCase> {
protected:
    // Undo until nothing is done, or redo until nothing is undone; how many.
    int UndoAll() {
        int n = 0;
        for (; n < 20 && host->us.index() >= 0; ++n)
            EXPECT_TRUE(Choose("EditUndo"));
        return n;
    }
    int RedoAll() {
        int n = 0;
        for (; n < 20 && host->us.hasRedo(); ++n)
            EXPECT_TRUE(Choose("EditRedo"));
        return n;
    }
};

TEST_P(NoteFileEdits, TheFileReadsBackWhatTheEditorShows) {
    const FileCase& c = GetParam();
    const std::string original = NoteFile(c.body);
    auto note = Open(original);
    const FileState before = Shown(note);
    const std::vector<rb::Ref<iPodLink>> linksBefore = note->Links;
    ASSERT_EQ(file.Written(Editor().Text(), note->Links), original)
        << "the row's note is in the form Write gives";

    c.edit(*this);
    ExpectReadsBack(note, "after the edit");
    const FileState after = Shown(note);
    const std::vector<rb::Ref<iPodLink>> linksAfter = note->Links;
    if (!c.after.empty()) {
        std::vector<Expected> links;
        for (const auto& l : note->Links)
            links.push_back({l->Link, l->Start, l->Len});
        EXPECT_EQ(links, c.after);
    }

    const int done = UndoAll();
    ASSERT_GE(done, 1);
    EXPECT_EQ(Shown(note), before) << "the undo brings back the links of before";
    EXPECT_EQ(note->Links, linksBefore) << "the very links, in their order";
    EXPECT_EQ(file.Written(Editor().Text(), note->Links), original);

    EXPECT_EQ(RedoAll(), done);
    EXPECT_EQ(Shown(note), after) << "the redo brings back the links of after";
    EXPECT_EQ(note->Links, linksAfter);
    ExpectReadsBack(note, "after the redo");

    // And once more, as a user going back and forth does.
    UndoAll();
    EXPECT_EQ(Shown(note), before);
    RedoAll();
    EXPECT_EQ(Shown(note), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoteFileEdits, ::testing::ValuesIn(kCases));

} // namespace

// The undo puts back the links of its action; a link added since stays and follows the
// text, and one removed since stays out.
TEST_F(NoteFileEditsBetween, LinksAddedOrRemovedSinceAnEditOutliveItsUndoAndRedo) {
    auto note = Open(NoteFile("abc<A HREF=\"/a.txt\">defg</A>hij klm"));
    const auto links = [&] {
        std::vector<Expected> out;
        for (const auto& l : note->Links)
            out.push_back({l->Link, l->Start, l->Len});
        return out;
    };
    Select(1, 0);
    Type("XY");
    Select(12, 3); // "klm"
    ASSERT_TRUE(Editor().AddLink("HREF=\"/k.txt\""));
    ASSERT_EQ(links(),
              (std::vector<Expected>{{"HREF=\"/a.txt\"", 5, 4}, {"HREF=\"/k.txt\"", 12, 3}}));

    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abcdefghij klm");
    EXPECT_EQ(links(),
              (std::vector<Expected>{{"HREF=\"/a.txt\"", 3, 4}, {"HREF=\"/k.txt\"", 10, 3}}));
    ExpectReadsBack(note);
    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(links(),
              (std::vector<Expected>{{"HREF=\"/a.txt\"", 5, 4}, {"HREF=\"/k.txt\"", 12, 3}}));
    ExpectReadsBack(note);

    Select(6, 0);
    Editor().RemoveCurrentLink();
    ASSERT_EQ(links(), (std::vector<Expected>{{"HREF=\"/k.txt\"", 12, 3}}));
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abcdefghij klm");
    EXPECT_EQ(links(), (std::vector<Expected>{{"HREF=\"/k.txt\"", 10, 3}}));
    ExpectReadsBack(note);
}

// Remove Link between an edit and its undo: the link taken out ("head", /h.txt) stays
// out, and every other link comes back as the edit found it (the note written then is
// the file it was read from, less the link), and the redo gives the edit again without
// the link.
struct RemovedBetween {
    const char* name;
    std::string body;
    std::function<void(EditorTest&)> edit;
};

void PrintTo(const RemovedBetween& c, std::ostream* out) { *out << c.name; }

const std::string kHeadEndTail = "<A HREF=\"/h.txt\">head</A> end <A HREF=\"/e.txt\">tail</A>";

const RemovedBetween kRemovedBetween[] = {
    {"a cut across a link's start", kHeadEndTail,
     [](EditorTest& t) {
         t.Select(7, 4); // "d ta"
         ASSERT_TRUE(Choose("EditCut"));
     }},
    {"Return inside a link", kHeadEndTail,
     [](EditorTest& t) {
         t.Select(11, 0); // "ta|il"
         t.Key(kReturn);
     }},
    {"a cut right after a link", kHeadEndTail + " more",
     [](EditorTest& t) {
         t.Select(13, 5); // " more"
         ASSERT_TRUE(Choose("EditCut"));
     }},
};

class RemoveLinkBetween : public NoteFileEditsBetween,
                          public ::testing::WithParamInterface<RemovedBetween> {};

TEST_P(RemoveLinkBetween, UndoAndRedoKeepTheOtherLinksExactly) {
    const RemovedBetween& c = GetParam();
    auto note = Open(NoteFile(c.body));
    const FileState before = Shown(note);
    c.edit(*this);
    Select(1, 0); // in "head"
    const rb::Ref<iPodLink> removed = Editor().CurrentSelLink();
    ASSERT_TRUE(removed);
    ASSERT_EQ(removed->Link, "HREF=\"/h.txt\"");
    Editor().RemoveCurrentLink();
    const FileState edited = Shown(note);
    // The note as it was read, without the removed link.
    FileState undone = before;
    std::erase_if(undone.links, [&](const FileLink& l) { return l.target == removed->Link; });

    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Shown(note), undone);
    ExpectReadsBack(note, "after the undo");
    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Shown(note), edited);
    ExpectReadsBack(note, "after the redo");
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Shown(note), undone);
    ASSERT_TRUE(host->CollectNote(true));
    EXPECT_EQ(
        testsupport::ReadFile(temp.PathOf("Note.txt")),
        NoteFile("head end <A HREF=\"/e.txt\">tail</A>" + c.body.substr(kHeadEndTail.size())));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveLinkBetween, ::testing::ValuesIn(kRemovedBetween));

// A link added inside links of its name, with links of another name between them: all
// of them end with it, the enclosing one of the other name too (else it would hold one
// of its name that ends before it), and go on as pieces.
TEST_F(NoteFileEditsBetween, ALinkAddedInsideNestedNamesCutsThemAllToEndWithIt) {
    const std::string body = "<B>x<A HREF=\"/s.txt\">y<B>z<A HREF=\"/l.txt\">wv</A></B></A></B>";
    auto note = Open(NoteFile(body));
    ASSERT_EQ(file.Written(Editor().Text(), note->Links), NoteFile(body));
    Select(3, 1); // "w"
    ASSERT_TRUE(Editor().AddLink("HREF=\"/n.txt\""));
    std::vector<Expected> links;
    for (const auto& l : note->Links)
        links.push_back({l->Link, l->Start, l->Len});
    EXPECT_EQ(links, (std::vector<Expected>{{"", 0, 4},
                                            {"HREF=\"/s.txt\"", 1, 3},
                                            {"", 2, 2},
                                            {"HREF=\"/l.txt\"", 3, 1},
                                            {"HREF=\"/n.txt\"", 3, 1},
                                            {"", 4, 1},
                                            {"HREF=\"/s.txt\"", 4, 1},
                                            {"", 4, 1},
                                            {"HREF=\"/l.txt\"", 4, 1}}));
    ExpectReadsBack(note);
}

// A link command on a piece of a link, between an edit and its undo: the undo changes
// only the characters the edit put in or took out, and every other character keeps the
// links it carries now. A Return inside "abcdef" cuts it in two; the command acts on one
// piece; the undo of the Return leaves that piece as the command left it. The redo
// gives the state before the undo again, and the file reads back what is shown.
struct PieceCommand {
    const char* name;
    std::function<void(EditorTest&)> edit;    // the edit the undo takes back
    std::function<void(EditorTest&)> command; // the link command after it
    std::vector<Expected> undone;             // the links after the undo
};

void PrintTo(const PieceCommand& c, std::ostream* out) { *out << c.name; }

const std::string kOneLink = "x <A HREF=\"/a.txt\">abcdef</A> y";

void ReturnAfterAbc(EditorTest& t) {
    t.Select(5, 0);
    t.Key(kReturn);
}

void RemoveLinkAt(EditorTest& t, Int32 position) {
    t.Select(position, 0);
    ASSERT_TRUE(t.Editor().CurrentSelLink());
    t.Editor().RemoveCurrentLink();
}

// As the palette's Edit Link: the selection's link gets the target, the note is written.
void EditLinkAt(EditorTest& t, Int32 position, const String& target) {
    t.Select(position, 0);
    const rb::Ref<iPodLink> link = t.Editor().CurrentSelLink();
    ASSERT_TRUE(link);
    link->Link = target;
    ASSERT_EQ(t.Editor().CollectNote(true), 1);
}

const String kA = "HREF=\"/a.txt\"";
const String kZ = "HREF=\"/z.txt\"";

const PieceCommand kPieceCommands[] = {
    {"no command: the link is whole again", ReturnAfterAbc, [](EditorTest&) {}, {{kA, 2, 6}}},
    {"Remove Link of def", ReturnAfterAbc, [](EditorTest& t) { RemoveLinkAt(t, 7); }, {{kA, 2, 3}}},
    {"Remove Link of abc", ReturnAfterAbc, [](EditorTest& t) { RemoveLinkAt(t, 3); }, {{kA, 5, 3}}},
    {"Edit Link of def",
     ReturnAfterAbc,
     [](EditorTest& t) { EditLinkAt(t, 7, kZ); },
     {{kA, 2, 3}, {kZ, 5, 3}}},
    {"Edit Link of abc",
     ReturnAfterAbc,
     [](EditorTest& t) { EditLinkAt(t, 3, kZ); },
     {{kZ, 2, 3}, {kA, 5, 3}}},
    {"Edit Link of both pieces to one target",
     ReturnAfterAbc,
     [](EditorTest& t) {
         EditLinkAt(t, 3, kZ);
         EditLinkAt(t, 7, kZ);
     },
     {{kZ, 2, 6}}},
    // An added link cut "aQbcdef" where it ends ("x aQ"), and the rest was removed: the
    // undo of the Q leaves "bcdef" without a link.
    {"Remove Link of a piece an added link cut",
     [](EditorTest& t) {
         t.Select(3, 0);
         t.Type("Q");
     },
     [](EditorTest& t) {
         t.Select(0, 4);
         ASSERT_TRUE(t.Editor().AddLink("HREF=\"/n.txt\""));
         RemoveLinkAt(t, 6);
     },
     {{"HREF=\"/n.txt\"", 0, 3}, {kA, 2, 1}}},
    // A link whose last character went with an undo (after its piece got another
    // target) was not removed by a command: the characters an earlier undo puts back
    // carry it again.
    {"Edit Link of a piece, then undo to before the link lost its characters",
     [](EditorTest& t) {
         t.Select(2, 0);
         t.Key(kForwardDelete);
         t.Key(kForwardDelete); // "ab": the link is "cdef"
         rb::Clipboard().SetText("p\n\nq");
         t.Select(2, 0);
         ASSERT_TRUE(Choose("EditPaste")); // "p" stays the link's, "qcdef" a piece
     },
     [](EditorTest& t) { EditLinkAt(t, 6, kZ); },
     {{kA, 2, 2}, {kZ, 4, 4}}},
    // A link added over all of a link nests inside it; the undo of a key typed in both
    // keeps that order, as the file writes it.
    {"Add Link over a whole link, then the undo of a key in it",
     [](EditorTest& t) {
         t.Select(3, 0);
         t.Type("Q");
     },
     [](EditorTest& t) {
         t.Select(2, 7);
         ASSERT_TRUE(t.Editor().AddLink("HREF=\"/n.txt\""));
     },
     {{kA, 2, 6}, {"HREF=\"/n.txt\"", 2, 6}}},
    // "z", Return, "w" typed twice at the link's start, then the middle piece given
    // another target: the undos take that piece's characters out, and the piece left
    // joins the link, which has no character left.
    {"Edit Link of a piece, then the undo of two typings that cut the link",
     [](EditorTest& t) {
         t.Select(2, 0);
         t.Type("z\rw");
         t.Select(0, 0);
         t.Select(2, 0);
         t.Type("z\rw");
     },
     [](EditorTest& t) { EditLinkAt(t, 5, kZ); },
     {{kA, 2, 6}}},
    // A piece typed into: the characters typed in it are its own and the undo of the
    // Return takes only the line end out.
    {"Remove Link of def after typing in it",
     [](EditorTest& t) {
         ReturnAfterAbc(t);
         t.Select(7, 0);
         t.Type("Q");
     },
     [](EditorTest& t) { RemoveLinkAt(t, 6); },
     {{kA, 2, 3}}},
};

class LinkCommandOnAPiece : public NoteFileEditsBetween,
                            public ::testing::WithParamInterface<PieceCommand> {
protected:
    std::vector<Expected> LinksOf(const rb::Ref<iPodNote>& note) {
        std::vector<Expected> out;
        for (const auto& l : note->Links)
            out.push_back({l->Link, l->Start, l->Len});
        return out;
    }
};

TEST_P(LinkCommandOnAPiece, TheUndoOfTheEditKeepsWhatTheCommandDid) {
    const PieceCommand& c = GetParam();
    auto note = Open(NoteFile(kOneLink));
    c.edit(*this);
    c.command(*this);
    const FileState commanded = Shown(note);
    while (host->us.index() >= 0)
        host->us.undo();
    EXPECT_EQ(Editor().Text(), "x abcdef y");
    EXPECT_EQ(LinksOf(note), c.undone);
    ExpectReadsBack(note, "after the undo");
    EXPECT_EQ(DrawnUnderline(), Linked(note)) << "the underline drawn is the links";
    while (host->us.hasRedo())
        host->us.redo();
    EXPECT_EQ(Shown(note), commanded) << "the redo";
    EXPECT_EQ(DrawnUnderline(), Linked(note)) << "after the redo";
    ExpectReadsBack(note, "after the redo");
    while (host->us.index() >= 0)
        host->us.undo();
    EXPECT_EQ(LinksOf(note), c.undone) << "undone again";
}

INSTANTIATE_TEST_SUITE_P(Roads, LinkCommandOnAPiece, ::testing::ValuesIn(kPieceCommands));

// Two links over the same characters nest in the list's order, which the file writes and
// a Ctrl+click follows. An undo or redo keeps how they nest over the characters it does
// not put in: here the undo of a Return, after the piece of the outer link got another
// target, leaves <B> the longer and so the outer one over "s"; the redo cuts both to "s"
// again, <B> still outside.
TEST_F(NoteFileEditsBetween, UndoAndRedoKeepTheNestingOverTheCharactersTheyLeave) {
    auto note = Open(NoteFile("<A HREF=\"/p.txt\"><B>same</B></A> t"));
    Select(1, 1);
    Key(kReturn);
    EditLinkAt(*this, 3, kZ);
    ASSERT_TRUE(Choose("EditUndo"));
    const auto outerOverS = [&] {
        const FileState shown = Shown(note);
        return shown.links.empty() ? String() : shown.links.front().tag;
    };
    ASSERT_EQ(outerOverS(), "B");
    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Editor().Text(), "s\nme t");
    const FileState redone = Shown(note);
    ASSERT_GE(redone.links.size(), 2u);
    EXPECT_EQ(std::make_pair(redone.links[0].tag, redone.links[1].target),
              std::make_pair(String("B"), String("HREF=\"/p.txt\"")))
        << testing::PrintToString(redone);
    EXPECT_EQ(std::make_pair(redone.links[0].len, redone.links[1].len), std::make_pair(1, 1));
    ExpectReadsBack(note, "after the redo");
}

// A character typed right after a link's last character, where the same character
// follows: it joins the link, and its undo and redo take out and put back that one, so
// the underline is on the link's characters only, each time.
struct EqualNeighbours {
    const char* name;
    std::string body;
    Int32 at;
    String typed;
};

void PrintTo(const EqualNeighbours& c, std::ostream* out) { *out << c.name; }

const EqualNeighbours kEqualNeighbours[] = {
    {"a space before a space", "<A HREF=\"/a.txt\">ab</A> c", 2, " "},
    {"a letter before the same letter", "x <A HREF=\"/a.txt\">ab</A>bb", 4, "b"},
    {"two spaces before spaces", "<A HREF=\"/a.txt\">ab</A>   c", 2, "  "},
    {"a wide letter before the same", "<A HREF=\"/a.txt\">\xC3\xA9</A>\xC3\xA9 z", 1, "\xC3\xA9"},
};

class TypedBeforeItsEqual : public NoteFileEditsBetween,
                            public ::testing::WithParamInterface<EqualNeighbours> {
protected:
    std::vector<std::pair<Int32, Int32>> LinkRanges(const rb::Ref<iPodNote>& note) {
        std::vector<std::pair<Int32, Int32>> out;
        for (const auto& l : note->Links)
            out.emplace_back(l->Start, l->Len);
        return out;
    }
};

TEST_P(TypedBeforeItsEqual, TheUnderlineIsTheLinkAfterTheUndoAndTheRedo) {
    const EqualNeighbours& c = GetParam();
    auto note = Open(NoteFile(c.body));
    const auto before = LinkRanges(note);
    ASSERT_EQ(DrawnUnderline(), Linked(note));
    Select(c.at, 0);
    Type(c.typed);
    const auto typed = LinkRanges(note);
    ASSERT_EQ(typed.front().second, before.front().second + rb::Len(c.typed))
        << "typed right after the link's last character, it joins it";
    EXPECT_EQ(DrawnUnderline(), Linked(note));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Choose("EditUndo"));
        EXPECT_EQ(LinkRanges(note), before);
        EXPECT_EQ(DrawnUnderline(), Linked(note)) << "after the undo, round " << round;
        ASSERT_TRUE(Choose("EditRedo"));
        EXPECT_EQ(LinkRanges(note), typed);
        EXPECT_EQ(DrawnUnderline(), Linked(note)) << "after the redo, round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedBeforeItsEqual, ::testing::ValuesIn(kEqualNeighbours));
