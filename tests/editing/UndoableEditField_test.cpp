// The undoable edit field driven as the user drives it (keys, clicks, drags, the Edit
// menu) through the stand-in main window: which edits become which actions, how runs
// grow and end, what undo and redo do to the text, the change flags and the focus.
#include <vector>

#include <gtest/gtest.h>

#include "editing/DropTextTimer.h"
#include "editing/NoteEditorHost.h"
#include "editing/UndoableEditField.h"
#include "mbs/DragTest.h"
#include "rbframework/Keyboard.h"
#include "rbframework/MenuTestHooks.h"
#include "utilities/myEditFieldModule.h"

namespace {

using namespace editortest;
using rb::Int32;
using rb::String;
namespace input = rb::testinput;

// Runs each test against the editor and holder that EditorTest opens; host->reported and
// host->ended collect the actions the holder is told of.
class UndoableEditFieldTest : public EditorTest {
protected:
    rb::Ref<ChangeAction> ChangeAt(std::size_t i) {
        // at() throws on an index past the end instead of reading outside the list.
        return std::dynamic_pointer_cast<ChangeAction>(host->us.actions().at(i));
    }
    void ExpectChange(const rb::Ref<UndoableAction>& action, Int32 pos, const String& oldContents,
                      const String& newContents, const String& word) {
        const auto change = std::dynamic_pointer_cast<ChangeAction>(action);
        // A failing ASSERT returns only from this helper, so the calling test goes on to its next
        // step.
        ASSERT_TRUE(change) << "a change";
        EXPECT_EQ(change->pos, pos);
        EXPECT_EQ(change->oldContents, oldContents);
        EXPECT_EQ(change->newContents, newContents);
        EXPECT_EQ(change->menuText, word);
    }
};

// --- Typing and deleting runs
// ----------------------------------------------------------------------

TEST_F(UndoableEditFieldTest, ATypingRunIsReportedAtItsFirstKeyAndGrowsUntilACommandKey) {
    Open("");
    Type("abc");
    // The action is reported at the first key and then grows in place, so one report already holds
    // all of "abc".
    ASSERT_EQ(host->reported.size(), 1u) << "reported once, at the a";
    ExpectChange(host->reported[0], 0, "", "abc", "Typing");
    EXPECT_TRUE(host->ended.empty());
    Key(kRight);
    ASSERT_EQ(host->ended.size(), 1u);
    // The run ends on the very object that was reported.
    EXPECT_EQ(host->ended[0], host->reported[0]);
    EXPECT_EQ(Editor().Text(), "abc");
}

TEST_F(UndoableEditFieldTest, TypingOverASelectionRecordsItAndUndoSelectsItAgain) {
    Open("say xyz now");
    Select(4, 3);
    Type("ab");
    // pos 4, with the selected "xyz" as the old contents and the typed "ab" as the new.
    ExpectChange(host->reported.at(0), 4, "xyz", "ab", "Typing");
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "say xyz now");
    EXPECT_EQ(Editor().SelText(), "xyz");
}

TEST_F(UndoableEditFieldTest, DeleteRunsGrowToTheLeftAndToTheRight) {
    struct Case {
        const char* name;
        Int32 caret;
        std::vector<String> keys;
        Int32 pos;
        String removed;
    };
    // Backspace grows a run to the left and forward delete to the right: from caret 6 three
    // backspaces take f, e, d, leaving pos 3 and "def"; from caret 3 a backspace takes c and a
    // delete takes d, so both mixed orders give pos 2 and "cd".
    const Case cases[] = {
        {"three backspaces", 6, {kBackspace, kBackspace, kBackspace}, 3, "def"},
        {"three forward deletes", 2, {kForwardDelete, kForwardDelete, kForwardDelete}, 2, "cde"},
        {"backspace then delete", 3, {kBackspace, kForwardDelete}, 2, "cd"},
        {"delete then backspace", 3, {kForwardDelete, kBackspace}, 2, "cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("abcdef");
        Select(c.caret, 0);
        for (const String& key : c.keys)
            Key(key);
        ASSERT_EQ(host->reported.size(), 1u);
        ExpectChange(host->reported[0], c.pos, c.removed, "", "Delete");
        ASSERT_TRUE(Choose("EditUndo"));
        EXPECT_EQ(Editor().Text(), "abcdef");
    }
}

TEST_F(UndoableEditFieldTest, DeletingAtEitherEndRecordsNothingAndEndsNoRun) {
    Open("abc");
    Select(1, 0);
    // Removes "a", leaving "bc"; the second backspace at 0 finds nothing to remove.
    Key(kBackspace);
    Key(kBackspace); // at 0 now
    ASSERT_EQ(host->reported.size(), 1u);
    EXPECT_TRUE(host->ended.empty()) << "the run goes on";
    Select(2, 0);
    // Forget empties the reported and ended lists, as the empty checks that follow show.
    Forget();
    Key(kForwardDelete); // at the end
    EXPECT_TRUE(host->reported.empty());
    EXPECT_TRUE(host->ended.empty());
    EXPECT_EQ(Editor().Text(), "bc");
}

TEST_F(UndoableEditFieldTest, TabReturnAndEnterAreTypedAndJoinTheRun) {
    Open("");
    Editor().SetAcceptTabs(true);
    // Without the holder's KeyDown, Enter reaches the field and is typed.
    host->editor->KeyDown = nullptr; // Enter is not the holder's here
    Type("a");
    Key(kTab);
    Key(kReturn);
    Key(kEnter);
    ASSERT_EQ(host->reported.size(), 1u);
    // Tab, Return and Enter join the run that "a" began, as one action whose new contents are
    // "a\t\n\n".
    ExpectChange(host->reported[0], 0, "", "a\t\n\n", "Typing");
    EXPECT_EQ(Editor().Text(), "a\t\n\n")
        << "a Return goes in, and is recorded, as the line end it types";
}

TEST_F(UndoableEditFieldTest, KeysTheFieldOrItsHolderRefuseChangeNothing) {
    Open("abc");
    Select(3, 0);
    Editor().DisableEnter = true;
    Key(kEnter);
    // With DisableEnter the key is refused before the holder sees any key.
    EXPECT_TRUE(host->keys.empty()) << "refused before any event";
    rb::Keyboard::SimulateHeldModifiers(input::Command);
    Key("x", input::Command);
    rb::Keyboard::SimulateHeldModifiers(-1);
    EXPECT_EQ(Editor().Text(), "abc") << "a character with Command held is swallowed";

    Type("d");
    // From here the holder takes every key, so "e" and the backspace change nothing and end no
    // run.
    host->editor->KeyDown = [](const String&) { return true; };
    Type("e");
    Key(kBackspace);
    EXPECT_EQ(Editor().Text(), "abcd");
    EXPECT_EQ(host->reported.size(), 1u);
    EXPECT_TRUE(host->ended.empty()) << "the holder's key ends no run";
}

// A selection change the run did not make ends it; typing somewhere else starts a new one.
TEST_F(UndoableEditFieldTest, ASelectionChangeTheRunDidNotMakeEndsIt) {
    Open("abcdef");
    Select(6, 0);
    Type("gh");
    ASSERT_TRUE(Choose("EditSelectAll"));
    // The run over "gh" ends; "X" and "Y" below each start a run of their own.
    ASSERT_EQ(host->ended.size(), 1u) << "select all ends the run";
    Select(0, 0);
    Type("X");
    Select(3, 0);
    Type("Y");
    // The first report is "gh"; typing "Y" at 3 of "Xabcdefgh" gives "XabYcdefgh".
    ASSERT_EQ(host->reported.size(), 3u) << "a selection set by code ends the run";
    ExpectChange(host->reported[1], 0, "", "X", "Typing");
    ExpectChange(host->reported[2], 3, "", "Y", "Typing");
    Select(2, 2);
    // Replaces the selected "bY", giving "XaZcdefgh".
    Type("Z");
    EXPECT_EQ(host->reported.size(), 4u) << "typing over a selection starts a new run";
    EXPECT_EQ(Editor().Text(), "XaZcdefgh");
    // Four undos reverse Z, Y, X and gh in that order.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abcdef");
}

// --- Commands
// -------------------------------------------------------------------------------------

TEST_F(UndoableEditFieldTest, CutClearAndPasteAreActionsOfTheirOwn) {
    Open("abcdef");
    Select(6, 0);
    Type("g");
    Select(2, 2);
    ASSERT_EQ(host->ended.size(), 1u) << "the selection ended the typing run";
    // Cuts "cd" from "abcdefg" as one action; commands start no run, so ended stays at 1.
    ASSERT_TRUE(Choose("EditCut"));
    EXPECT_EQ(Editor().Text(), "abefg");
    EXPECT_EQ(rb::Clipboard().Text(), "cd");
    ExpectChange(host->reported.back(), 2, "cd", "", "Cut");
    EXPECT_EQ(host->ended.size(), 1u) << "a command is no run";

    Select(0, 1);
    ASSERT_TRUE(Choose("EditClear"));
    ExpectChange(host->reported.back(), 0, "a", "", "Clear");

    Select(1, 0);
    // Pastes the cut "cd" at 1 of "befg".
    ASSERT_TRUE(Choose("EditPaste"));
    EXPECT_EQ(Editor().Text(), "bcdefg");
    ExpectChange(host->reported.back(), 1, "", "cd", "Paste");

    // Undoes the paste, the clear and the cut, in that order.
    ASSERT_TRUE(Choose("EditUndo"));
    ASSERT_TRUE(Choose("EditUndo"));
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abcdefg");
    EXPECT_EQ(Editor().SelText(), "cd") << "undo of the cut selects what it restores";
    // All four words stay, because each reverse keeps the word of the action it replaced.
    EXPECT_EQ(Words(), (std::vector<String>{"Typing", "Cut", "Clear", "Paste"}));
}

// What a paste puts in is recorded: the clipboard's line ends as the field turns them.
TEST_F(UndoableEditFieldTest, APasteIsRecordedAsTheTextThatWentIn) {
    Open("ab");
    rb::Clipboard().SetText("one\r\ntwo\rthree");
    Select(1, 0);
    ASSERT_TRUE(Choose("EditPaste"));
    // Both "\r\n" and "\r" reach the field as "\n".
    EXPECT_EQ(Editor().Text(), "aone\ntwo\nthreeb");
    ExpectChange(host->reported.back(), 1, "", "one\ntwo\nthree", "Paste");
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "ab");
    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Editor().Text(), "aone\ntwo\nthreeb");
}

// The field of its own (the preferences window's title field is one).
TEST_F(UndoableEditFieldTest, AHolderThatTakesThePasteStillHasItRecorded) {
    auto field = rb::New<UndoableEditField>();
    field->SetBounds(200, 260, 120, 24);
    host->AddControl(field);
    std::vector<rb::Ref<UndoableAction>> actions;
    field->modified = [&](const rb::Ref<UndoableAction>& a) { actions.push_back(a); };
    // HandlePaste answers true, yet the field still pastes and reports the paste, with the word
    // "Typing".
    field->HandlePaste = [] { return true; };
    field->SetText("ab", true);
    field->SetFocus();
    // HasFocus here is the field's own flag, set once its focus bookkeeping has run.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return field->HasFocus; }));
    rb::Clipboard().SetText("XY");
    field->SetSelStart(2);
    ASSERT_TRUE(Choose("EditPaste"));
    EXPECT_EQ(field->Text(), "abXY") << "the paste still happens";
    ASSERT_EQ(actions.size(), 1u);
    ExpectChange(actions[0], 2, "", "XY", "Typing");
}

TEST_F(UndoableEditFieldTest, TheContextualMenuSendsTheSameCommands) {
    Open("abcdef");
    Select(1, 2);
    rb::Timer chooser;
    // The menu opened by the right click blocks, so a zero-period single-shot timer picks Cut from
    // inside it.
    chooser.Action = [](rb::Timer&) { rb::MenuTest::ChooseInOpenMenu("EditCut"); };
    chooser.SetPeriod(0);
    chooser.SetMode(rb::Timer::ModeSingle);
    const Point p = PointAt(4);
    rb::testinput::RightClick(*host, p.x, p.y);
    testsupport::PumpUntil([&] { return Editor().Text() == "adef"; });
    EXPECT_EQ(Editor().Text(), "adef");
    ExpectChange(host->reported.back(), 1, "bc", "", "Cut");
}

// --- Drags
// ----------------------------------------------------------------------------------------

TEST_F(UndoableEditFieldTest, ADragInsideTheFieldIsAMove) {
    Open("abcdefgh");
    Select(2, 2);
    // Dragging "cd" to 6 lands it at 4: once the block is out of "abcdefgh", offset 6 has moved
    // back by its length of 2.
    DragSelectionTo(6);
    EXPECT_EQ(Editor().Text(), "abefcdgh");
    EXPECT_EQ(Editor().SelText(), "cd") << "the moved text stands selected";
    ASSERT_EQ(host->reported.size(), 1u);
    const auto move = std::dynamic_pointer_cast<MoveAction>(host->reported[0]);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->oldPos, 2);
    EXPECT_EQ(move->newPos, 4);
    EXPECT_EQ(move->length, 2);
    EXPECT_EQ(move->menuText, "Move");
    ASSERT_EQ(host->ended.size(), 1u);
    EXPECT_EQ(host->ended[0], move);

    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abcdefgh");
    EXPECT_EQ(Editor().SelText(), "cd");
    ASSERT_TRUE(Choose("EditRedo"));
    EXPECT_EQ(Editor().Text(), "abefcdgh");
}

// With Command held the drag copies: an insertion, never a move.
TEST_F(UndoableEditFieldTest, ACopyDragInsideTheFieldIsADrop) {
    Open("abcdefgh");
    Select(2, 2);
    // With Command held the block is copied to 6 with nothing taken out, giving "abcdefcdgh".
    DragSelectionTo(6, input::Command);
    EXPECT_EQ(Editor().Text(), "abcdefcdgh");
    ASSERT_EQ(host->reported.size(), 1u);
    ExpectChange(host->reported[0], 6, "", "cd", "Drop");
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abcdefgh");
}

// A press inside the selection that ends without a drag forgets the drag it prepared:
// a drop of the same length that follows is a drop.
TEST_F(UndoableEditFieldTest, AClickInsideTheSelectionIsForgottenAtItsRelease) {
    Open("abcdefgh");
    Select(2, 2);
    const Point p = PointAt(3);
    // A click at 3, inside the selection, puts the insertion point there and drops the prepared
    // drag.
    input::Click(*host, p.x, p.y);
    EXPECT_EQ(Editor().SelLength(), 0) << "the insertion point went there";
    EXPECT_FALSE(Editor().draggingAction);
    Type("X");
    ASSERT_EQ(host->reported.size(), 1u);
    ExpectChange(host->reported[0], 3, "", "X", "Typing");

    // A selection as long as the drop that follows, so a drag prepared earlier could be mistaken
    // for this one.
    Select(0, 2);
    mbs::DragTest::SimulatedDrag drag({{"text/plain", rb::Bytes("zz")}});
    const Point to = PointAt(5);
    ASSERT_TRUE(drag.MoveTo(*host, to.x, to.y));
    ASSERT_TRUE(drag.Drop());
    // "zz" goes in at 5 of "abcXdefgh".
    EXPECT_EQ(Editor().Text(), "abcXdzzefgh");
    ExpectChange(host->reported.back(), 5, "", "zz", "Drop");
}

// The framework reports each drop: it is recorded at once, also when the pointer
// leaves the field right after, and the watcher does not record it again.
TEST_F(UndoableEditFieldTest, ADropFromElsewhereIsRecordedOnceFromItsReport) {
    class Watcher : public DropTextTimer {
    protected:
        // The button counts as up, so the watcher may end its watch at once.
        bool MouseButtonDown() const override { return false; }
    };
    auto watcher = rb::New<Watcher>();
    // Installed as the shared drop watcher and cleared at the end of the test, so later tests do
    // not inherit it.
    UndoConstants::dropWatcher() = watcher;
    Open("one two");
    watcher->startWatching(host->editor); // a drag came in with the button held

    mbs::DragTest::SimulatedDrag drag({{"text/plain", rb::Bytes("word ")}});
    const Point to = PointAt(4);
    ASSERT_TRUE(drag.MoveTo(*host, to.x, to.y));
    ASSERT_TRUE(drag.Drop());
    EXPECT_EQ(Editor().Text(), "one word two");
    EXPECT_EQ(Editor().SelText(), "word ") << "the dropped text stands selected";
    ASSERT_EQ(host->reported.size(), 1u);
    ExpectChange(host->reported[0], 4, "", "word ", "Drop");
    EXPECT_EQ(watcher->Mode(), rb::Timer::ModeOff) << "recorded: the watch stopped";

    // The watcher's own tick, should one come, records nothing more.
    watcher->startWatching(host->editor);
    // A change by code is reported as well, which accounts for the second report.
    host->editor->SetText("by code", false);
    testsupport::PumpUntil([&] { return watcher->Mode() == rb::Timer::ModeOff; });
    EXPECT_EQ(host->reported.size(), 2u) << "only the change by code";

    ASSERT_TRUE(Choose("EditUndo"));
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "one two");
    // Skipped if an earlier ASSERT fails, leaving the watcher installed for later tests.
    UndoConstants::dropWatcher() = nullptr;
}

TEST_F(UndoableEditFieldTest, TheWatcherRecordsADropThatChangedTheLengthOnceTheButtonIsUp) {
    class Watcher : public DropTextTimer {
    public:
        bool down = true;

    protected:
        bool MouseButtonDown() const override { return down; }
    };
    auto watcher = rb::New<Watcher>();
    Open("abc");
    watcher->startWatching(host->editor);
    // The watch starts from the field's length, 3 for "abc", and polls every 100.
    EXPECT_EQ(watcher->oldTextLength(), 3);
    EXPECT_EQ(watcher->Period(), 100);
    testsupport::PumpPasses();
    EXPECT_EQ(watcher->Mode(), rb::Timer::ModeMultiple) << "the button is still down";
    watcher->down = false;
    EXPECT_TRUE(testsupport::PumpUntil([&] { return watcher->Mode() == rb::Timer::ModeOff; }));
    // The length stayed at 3, so nothing is recorded when the watch ends.
    EXPECT_TRUE(host->reported.empty()) << "the length did not change";
}

// --- Undo, flags, focus
// ------------------------------------------------------------------------------

TEST_F(UndoableEditFieldTest, UndoAndRedoMarkTheFieldEditedSoItIsSaved) {
    auto note = Open("abc");
    Select(3, 0);
    Type("d");
    // Collecting the note clears Edited.
    ASSERT_TRUE(host->CollectNote(false));
    EXPECT_FALSE(Editor().Edited);
    ASSERT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(Editor().Text(), "abc");
    // Undo marks the field edited again so that the next collection saves the restored "abc".
    EXPECT_TRUE(Editor().Edited);
    EXPECT_TRUE(Editor().Modified);
    ASSERT_EQ(host->reported.size(), 2u) << "exactly one reverse reported";
    ASSERT_TRUE(host->CollectNote(false));
    EXPECT_EQ(note->Read(), "abc");
}

TEST_F(UndoableEditFieldTest, SetTextWithResetIsTheFieldsOwnAndWithoutItTheUsers) {
    auto field = rb::New<UndoableEditField>();
    host->AddControl(field);
    std::vector<String> events;
    field->TextChange = [&] { events.push_back("TextChange"); };
    field->UndoReset = [&] { events.push_back("UndoReset"); };
    field->Clean = [&] { events.push_back("Clean"); };
    std::vector<rb::Ref<UndoableAction>> actions;
    field->modified = [&](const rb::Ref<UndoableAction>& a) { actions.push_back(a); };

    field->SetText("title", true);
    // The reset form fires UndoReset then Clean, records no action and leaves both flags false.
    EXPECT_EQ(events, (std::vector<String>{"UndoReset", "Clean"}));
    EXPECT_FALSE(field->Modified);
    EXPECT_FALSE(field->Edited);
    EXPECT_TRUE(actions.empty());

    events.clear();
    field->SetText("new title", false);
    EXPECT_EQ(events, (std::vector<String>{"TextChange"}));
    EXPECT_TRUE(field->Modified);
    EXPECT_TRUE(field->Edited);
    EXPECT_TRUE(myEditFieldModule::mEnableUndo);
    // Recorded, so that every later undo finds its text where it says.
    ASSERT_EQ(actions.size(), 1u);
    // 9 is the length of "new title".
    EXPECT_EQ(field->LastTextLength, 9);
}

TEST_F(UndoableEditFieldTest, FocusChangesFoldModifiedIntoEditedAndEndThePendingRunOnReturn) {
    Open("abc");
    Select(3, 0);
    Type("d");
    host->list->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return host->list->HasFocus(); }));
    EXPECT_FALSE(Editor().Modified);
    EXPECT_FALSE(Editor().Edited) << "the holder collected the note on the focus loss";
    // The holder collected once, on the focus loss, and that collection ended the run.
    EXPECT_EQ(host->collected, (std::vector<Int32>{1}));
    EXPECT_TRUE(host->ended.size() == 1u) << "the collection cleaned the field";

    Forget();
    Editor().SkipFocus = true;
    Editor().SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Editor().rb::RectControl::HasFocus(); }));
    // The framework gives the field focus, but SkipFocus keeps the field's own flag false.
    EXPECT_FALSE(Editor().HasFocus) << "no bookkeeping with SkipFocus";
}

TEST_F(UndoableEditFieldTest, AFieldThatSelectsOnEntrySelectsAllWhenItGainsTheFocus) {
    auto field = rb::New<UndoableEditField>();
    field->SetBounds(200, 260, 120, 24);
    host->AddControl(field);
    field->SetText("title", true);
    field->SelectOnEntry = true;
    int viaCode = 0;
    field->SelChangeViaCode = [&] { ++viaCode; };
    field->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return field->HasFocus; }));
    EXPECT_EQ(field->SelText(), "title");
    // Selecting everything on entry counts as one selection change made by code.
    EXPECT_EQ(viaCode, 1);
}

TEST_F(UndoableEditFieldTest, EnterCollectsTheNoteAndTypesNothing) {
    auto note = Open("abc");
    Select(3, 0);
    Type("d");
    // The holder takes Enter, collects the note and types nothing.
    Key(kEnter);
    EXPECT_EQ(host->collected, (std::vector<Int32>{1}));
    EXPECT_EQ(Editor().Text(), "abcd");
    EXPECT_EQ(note->Read(), "abcd");
    // Return is typed as "\n" and does not collect the note again.
    Key(kReturn);
    EXPECT_EQ(Editor().Text(), "abcd\n") << "Return types a line end";
    EXPECT_EQ(host->collected.size(), 1u);
}

TEST_F(UndoableEditFieldTest, TheEditMenuFollowsTheField) {
    Open("abc");
    // EnableMenuItems refreshes the bar, so each check reads the state after the latest edit.
    rb::EnableMenuItems();
    EXPECT_TRUE(BarItem("EditSelectAll")->Enabled());
    EXPECT_FALSE(BarItem("EditUndo")->Enabled());
    EXPECT_EQ(BarItem("EditUndo")->Text(), "Can't Undo");
    Type("x");
    rb::EnableMenuItems();
    EXPECT_TRUE(BarItem("EditUndo")->Enabled());
    EXPECT_EQ(BarItem("EditUndo")->Text(), "Undo Typing");
    ASSERT_TRUE(Choose("EditUndo"));
    rb::EnableMenuItems();
    EXPECT_EQ(BarItem("EditRedo")->Text(), "Redo Typing");
    EXPECT_TRUE(BarItem("EditRedo")->Enabled());
}

} // namespace
