// The note editor: loading and collecting a note, its 4000-byte limit (which never
// cuts the user's own text, not even when an undo brings it back, and whose cut is
// undoable), the user's font, plain pastes, and its pane following a splitter.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/NoteEditorHost.h"
#include "rbframework/FolderItem.h"

namespace {

using namespace editortest;
using rb::Int32;
using rb::String;
using Kind = testsupport::RecordingDialogService::Kind;

const String kWarning =
    "Sorry, the maximum length allowed for a note is 4000. The note will be truncated.";

// `bytes` bytes of plain text (digits), so the note file holds it as it is.
std::string Filler(std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i)
        out += static_cast<char>('0' + i % 10);
    return out;
}

class NoteFieldTest : public EditorTest {
protected:
    std::size_t Bytes() { return Editor().Text().size(); }
};

// --- Loading and collecting
// --------------------------------------------------------------------------

TEST_F(NoteFieldTest, CollectNoteWritesOnlyWhenEditedOrForced) {
    auto note = Open("first");
    const std::string path = temp.PathOf("Note.txt");
    EXPECT_EQ(Editor().CollectNote(false), 0) << "just loaded";
    EXPECT_EQ(testsupport::ReadFile(path), "first") << "the file is not touched";
    EXPECT_EQ(Editor().CollectNote(true), 1);
    EXPECT_EQ(testsupport::ReadFile(path), "\xEF\xBB\xBF<TITLE>Note.txt</TITLE>\nfirst");

    Editor().CurrentPodNote = root;
    EXPECT_EQ(Editor().CollectNote(true), 0) << "a folder";
    Editor().CurrentPodNote = note;
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(Editor().CollectNote(true), -1) << "the note is gone";
    Editor().CurrentPodNote = nullptr;
    EXPECT_EQ(Editor().CollectNote(true), -1);
}

// A write that fails is reported and loses nothing: still edited, the run still open.
TEST_F(NoteFieldTest, AFailedWriteKeepsTheNoteEdited) {
    auto note = Open("abc");
    Select(3, 0);
    Type("d");
    ASSERT_EQ(chmod(temp.PathOf("Note.txt").c_str(), 0444), 0);
    Key(kEnter);
    EXPECT_EQ(host->collected, (std::vector<Int32>{0}));
    EXPECT_TRUE(Editor().Edited);
    EXPECT_TRUE(Editor().typingAction) << "the run goes on";
    EXPECT_EQ(dialogs.Records().size(), 1u) << "reported";

    ASSERT_EQ(chmod(temp.PathOf("Note.txt").c_str(), 0644), 0);
    Type("e");
    Key(kEnter);
    EXPECT_EQ(host->collected.back(), 1);
    EXPECT_FALSE(Editor().Edited);
    EXPECT_EQ(note->Read(), "abcde");
    EXPECT_EQ(host->reported.size(), 1u) << "one run";
}

// A run still open when another note is loaded (a selection made by the program, the
// focus staying in the editor) ends first, on the note it belongs to.
TEST_F(NoteFieldTest, LoadingAnotherNoteEndsThePendingRunFirst) {
    auto first = Open("<A HREF=\"a\">one</A> two", "First.txt");
    Select(0, 0);
    Type("X");
    std::vector<String> shownAtEnd;
    host->editor->EndAction = [&](const rb::Ref<UndoableAction>&) {
        shownAtEnd.push_back(Editor().Text());
    };
    auto second = MakeNote("Second.txt", "three <A HREF=\"b\">four</A>");
    host->Load(second);
    EXPECT_EQ(shownAtEnd, (std::vector<String>{"Xone two"}));
    EXPECT_EQ(Editor().Text(), "three four");
    EXPECT_EQ(Links(second), (std::vector<LinkState>{{6, 4, "four"}}));
    EXPECT_EQ(Underlined(), (std::vector<std::pair<Int32, Int32>>{{6, 4}}));
    EXPECT_EQ(Links(first), (std::vector<LinkState>{{0, 4, "Xone"}}));
    EXPECT_FALSE(Editor().typingAction);
    EXPECT_FALSE(Editor().Edited);
}

TEST_F(NoteFieldTest, TheUsersFontIsAppliedToTheWholeTextAndKeepsTheSelection) {
    Open("<A HREF=\"a\">linked</A> text");
    Select(2, 3);
    Editor().SetDefaultTextFont("Serif");
    Editor().SetDefaultTextSize(18);
    EXPECT_EQ(Editor().SelStart(), 2);
    EXPECT_EQ(Editor().SelLength(), 3);
    const rb::StyledText styled = Editor().StyledText();
    ASSERT_EQ(styled.Runs.size(), 2u);
    for (const rb::StyleRun& run : styled.Runs) {
        EXPECT_EQ(run.Font, "Serif");
        EXPECT_EQ(run.Size, 18);
    }
    EXPECT_TRUE(styled.Runs[0].Underline) << "the link keeps its underline";

    // The same name again touches nothing.
    Editor().SetSelUnderline(true);
    Select(0, 0);
    Editor().SetDefaultTextFont("Serif");
    EXPECT_EQ(Editor().SelStart(), 0);
    EXPECT_EQ(Editor().StyledText().Runs.size(), 2u);

    // A note loaded afterwards comes in the user's font, plain but for its links.
    host->Load(MakeNote("Other.txt", "plain <A HREF=\"b\">link</A>"));
    const rb::StyledText other = Editor().StyledText();
    ASSERT_EQ(other.Runs.size(), 2u);
    EXPECT_EQ(other.Runs[0].Font, "Serif");
    EXPECT_FALSE(other.Runs[0].Underline);
    EXPECT_TRUE(other.Runs[1].Underline);
}

TEST_F(NoteFieldTest, APasteComesInPlainAndTheClipboardKeepsItsText) {
    Open("ab");
    rb::Clipboard().SetText("pasted");
    Select(1, 0);
    ASSERT_TRUE(Choose("EditPaste"));
    EXPECT_EQ(Editor().Text(), "apastedb");
    EXPECT_EQ(rb::Clipboard().Text(), "pasted");
    for (const rb::StyleRun& run : Editor().StyledText().Runs)
        EXPECT_FALSE(run.Underline || run.Bold || run.Italic);
}

// --- The 4000-byte limit
// -----------------------------------------------------------------------------

TEST_F(NoteFieldTest, AtTheLimitOnlyBackspaceAndDeleteGoThrough) {
    Open(Filler(4000));
    Select(10, 0);
    for (const String& key : {String("x"), kLeft, kRight, kReturn, kEnter, kTab}) {
        Key(key);
        EXPECT_EQ(Bytes(), 4000u);
    }
    EXPECT_EQ(dialogs.Count(Kind::Beep), 6u);
    EXPECT_TRUE(host->keys.empty()) << "refused before the holder sees them";
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(Editor().SelStart(), 10) << "the arrows too";

    Key(kBackspace);
    Key(kForwardDelete);
    EXPECT_EQ(Bytes(), 3998u);
    EXPECT_EQ(host->keys, (std::vector<String>{kBackspace, kForwardDelete}));
}

// What passes the limit is left out of what went in; the text after it stays.
TEST_F(NoteFieldTest, AnInsertionPastTheLimitKeepsWhatFitsAndTheRestOfTheText) {
    struct Case {
        const char* name;
        std::size_t noteBytes;
        Int32 at;
        String pasted;
        String wentIn;
    };
    // The note: a link "!", a blank, `noteBytes` of text, a blank and a link "?" (four
    // bytes besides); the paste goes `at` characters into the text.
    const Case cases[] = {
        {"ten of twenty fit", 3986, 5, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJ"},
        {"a character of two bytes across the limit", 3993, 0, "x\xC3\xA9\xC3\xA9", "x\xC3\xA9"},
        {"nothing fits", 3996, 3, "ABC", ""},
        {"into an empty note", 0, 0, Filler(5000), Filler(3996)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Filler(c.noteBytes);
        auto note = Open("<A HREF=\"z\">!</A> " + before + " <A HREF=\"y\">?</A>");
        rb::Clipboard().SetText(c.pasted);
        Select(2 + c.at, 0);
        ASSERT_TRUE(Choose("EditPaste"));
        const String expected =
            "! " + rb::Left(before, c.at) + c.wentIn + rb::Mid(before, c.at + 1) + " ?";
        EXPECT_EQ(Editor().Text(), expected);
        EXPECT_LE(Bytes(), 4000u);
        EXPECT_EQ(dialogs.Messages(), (std::vector<String>{kWarning}));
        EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
        EXPECT_EQ(Links(note),
                  (std::vector<LinkState>{{0, 1, "!"}, {rb::Len(expected) - 1, 1, "?"}}))
            << "the links stay on their text";
        if (!c.wentIn.empty()) {
            ASSERT_EQ(host->us.actions().size(), 1u);
            ASSERT_TRUE(Choose("EditUndo"));
            EXPECT_EQ(Editor().Text(), "! " + before + " ?") << "the undo takes out what went in";
            EXPECT_EQ(Links(note),
                      (std::vector<LinkState>{{0, 1, "!"}, {rb::Len(before) + 3, 1, "?"}}));
        } else {
            EXPECT_TRUE(host->us.actions().empty());
        }
    }
}

// Records, at each message, how many bytes the editor holds.
class MessageWatch : public testsupport::RecordingDialogService {
public:
    explicit MessageWatch(iPodNoteField& editor) : editor_(editor) {}
    void MsgBox(const String& message) override {
        bytesAtMessage.push_back(editor_.Text().size());
        RecordingDialogService::MsgBox(message);
    }
    std::vector<std::size_t> bytesAtMessage;

private:
    iPodNoteField& editor_;
};

// However large the paste, only what fits ever goes in (the text never holds more, not
// even while the message shows), and the paste's undo takes out what went in.
TEST_F(NoteFieldTest, ALargePasteIsCutBeforeItGoesIn) {
    struct Case {
        const char* name;
        std::string pasted;
    };
    std::string prose;
    while (prose.size() < 200000)
        prose += "A line of prose, as a long letter holds it.\n";
    const Case cases[] = {{"one unbroken line", std::string(200000, 'x')}, {"prose", prose}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("head tail");
        MessageWatch watch(Editor());
        rb::Clipboard().SetText(c.pasted);
        Select(5, 0);
        ASSERT_TRUE(Choose("EditPaste"));
        EXPECT_EQ(Editor().Text(), "head " + c.pasted.substr(0, 3991) + "tail");
        EXPECT_EQ(watch.Messages(), (std::vector<String>{kWarning}));
        EXPECT_EQ(watch.bytesAtMessage, (std::vector<std::size_t>{4000}));
        EXPECT_EQ(watch.Count(Kind::Beep), 1u);
        ASSERT_TRUE(Choose("EditUndo"));
        EXPECT_EQ(Editor().Text(), "head tail");
    }
}

TEST_F(NoteFieldTest, ATypedCharacterOfSeveralBytesAcrossTheLimitDoesNotGoIn) {
    Open(Filler(3999));
    Select(3999, 0);
    Type("\xE2\x82\xAC"); // three bytes
    EXPECT_EQ(Bytes(), 3999u);
    EXPECT_EQ(dialogs.Messages(), (std::vector<String>{kWarning}));
    Type("x");
    EXPECT_EQ(Bytes(), 4000u);
}

// A note loaded longer than the limit shows whole; shortening it is taken as it is,
// and it never gets longer, but undo and redo give back exactly what the user had.
TEST_F(NoteFieldTest, ANoteOverTheLimitIsShownWholeAndMayBeShortened) {
    const std::string loaded = Filler(4010);
    Open(loaded);
    EXPECT_EQ(Bytes(), 4010u);
    EXPECT_TRUE(dialogs.Records().empty());
    Select(4010, 0);
    Key(kBackspace);
    EXPECT_EQ(Bytes(), 4009u);
    EXPECT_TRUE(dialogs.Messages().empty());

    Select(0, 20);
    Key(kForwardDelete); // 3989 bytes
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), loaded.substr(0, 4009)) << "all twenty come back";
    EXPECT_EQ(Editor().SelText(), loaded.substr(0, 20));
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_TRUE(Editor().Edited);
    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Editor().Text(), loaded.substr(20, 3989));
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), loaded.substr(0, 4009));

    // Over the limit, a paste over a selection may bring in as much as it replaces.
    rb::Clipboard().SetText("ABCDEFGH");
    Select(10, 3);
    ASSERT_TRUE(Choose("EditPaste"));
    EXPECT_EQ(Editor().Text(), loaded.substr(0, 10) + "ABC" + loaded.substr(13, 3996));
    EXPECT_EQ(dialogs.Messages(), (std::vector<String>{kWarning}));
}

TEST_F(NoteFieldTest, TheLimitWarningNamesTheLimit) {
    EXPECT_EQ(iPodNoteField::kTextLimitWarning(),
              "Sorry, the maximum length allowed for a note is <LMT>. The note will be truncated.");
    EXPECT_EQ(Editor().MaxByteLength, 4000);
}

// --- The pane
// --------------------------------------------------------------------------------------

TEST_F(NoteFieldTest, ThePaneFollowsTheSplitter) {
    int resized = 0;
    host->editor->Resized = [&] { ++resized; };
    Editor().SetBounds(166, 5, 453, 449);
    Editor().HandleSplit(40, 0);
    EXPECT_EQ(Editor().Left(), 206);
    EXPECT_EQ(Editor().Width(), 413);
    EXPECT_EQ(Editor().Top(), 5);
    EXPECT_EQ(Editor().Height(), 449);
    EXPECT_EQ(resized, 1);
    Editor().HandleSplit(-25, 7);
    EXPECT_EQ(Editor().Left(), 181);
    EXPECT_EQ(Editor().Width(), 438);
    EXPECT_EQ(Editor().Top(), 5) << "dy ignored";

    Editor().VerticalSplit = true;
    Editor().HandleSplit(99, 10);
    EXPECT_EQ(Editor().Top(), 15);
    EXPECT_EQ(Editor().Height(), 439);
    EXPECT_EQ(Editor().Left(), 181) << "dx ignored";
    EXPECT_EQ(resized, 3);
    EXPECT_EQ(Editor().MinWidth, 0);
}

} // namespace
