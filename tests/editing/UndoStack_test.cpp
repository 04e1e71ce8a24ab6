// The undo model: the reverse of each action as an edit field applies it, and the undo
// stack's record, undo, redo and menu texts, over a small provider that keeps a text
// and reports each reverse to the stack as the editor's holder does.
#include <vector>

#include <gtest/gtest.h>

#include "editing/UndoProvider.h"
#include "editing/UndoStack.h"
#include "editing/UndoableAction.h"
#include "editing/UndoableEditField.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;

// Keeps a text and applies reverses to it as UndoProvider says, reporting each to the
// stack it serves.
class TextProvider : public UndoProvider, public std::enable_shared_from_this<TextProvider> {
public:
    // Holds the stack by reference, so the stack must outlive this provider; the fixture declares
    // its stack before its provider for that reason.
    explicit TextProvider(UndoStack& stack, String text = {})
        : stack(stack), text(std::move(text)) {}

    // Counts every call, silent or not, then rebuilds the text and hands the reverse to
    // fireModifiedEvent, the same path a real holder takes to put it on the stack.
    void undo(const rb::Ref<UndoableAction>& action) override {
        ++undos;
        if (silent)
            return;
        rb::Ref<UndoableAction> reverse;
        // rb::Mid counts from 1, so the tail starts after pos plus the new contents: undoing the
        // paste of "XY" at 3 in "ab1XY23456789" keeps Left 3 "ab1", inserts "", and resumes at
        // character 6, "23456789".
        if (auto c = std::dynamic_pointer_cast<ChangeAction>(action)) {
            text = rb::Left(text, c->pos) + c->oldContents +
                   rb::Mid(text, c->pos + 1 + rb::Len(c->newContents));
            // The reverse swaps old and new contents, so applying it later puts the undone edit
            // back.
            reverse =
                rb::New<ChangeAction>(shared_from_this(), c->pos, c->newContents, c->oldContents);
        } else if (auto m = std::dynamic_pointer_cast<MoveAction>(action)) {
            // Takes the block from its new place, then inserts it at the old place in the text
            // without it: for "t34wo56789" with newPos 3 and length 2, the block is "wo", without
            // is "t3456789", and the result is "two3456789".
            const String block = rb::Mid(text, m->newPos + 1, m->length);
            const String without =
                rb::Left(text, m->newPos) + rb::Mid(text, m->newPos + 1 + m->length);
            text = rb::Left(without, m->oldPos) + block + rb::Mid(without, m->oldPos + 1);
            reverse = rb::New<MoveAction>(shared_from_this(), m->newPos, m->oldPos, m->length);
        }
        // A silent provider or an action of another type reports nothing, which the stack must
        // take as nothing undone.
        if (reverse)
            fireModifiedEvent(reverse);
    }
    // Each reported reverse goes straight to record, with no word; the tests show the stack
    // keeping the undone action's word on it.
    void fireModifiedEvent(const rb::Ref<UndoableAction>& action) override { stack.record(action); }

    // An edit made "by the user": applied and recorded.
    rb::Ref<ChangeAction> Change(Int32 pos, const String& from, const String& to,
                                 const String& word) {
        // Same arithmetic as undo: Change(0, "0", "ab") on "0123456789" keeps nothing on the left
        // and resumes at character 2, giving "ab123456789".
        text = rb::Left(text, pos) + to + rb::Mid(text, pos + 1 + rb::Len(from));
        auto action = rb::New<ChangeAction>(shared_from_this(), pos, from, to);
        // The word is set before record so the stack's menu texts can use it.
        action->menuText = word;
        stack.record(action);
        return action;
    }

    UndoStack& stack;
    String text;
    // Counts calls to undo, including silent ones.
    int undos = 0;
    bool silent = false; // reports no reverse
};

class UndoStackTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // The menu bar is built only when none exists; its items are named so ItemText can find
        // them by name.
        if (!rb::ApplicationMenuBar()) {
            auto bar = rb::New<rb::MenuBar>();
            auto edit = rb::New<rb::MenuItem>("Edit");
            for (const char* name : {"EditUndo", "EditRedo"}) {
                auto item = rb::New<rb::MenuItem>(name);
                item->SetName(name);
                edit->Append(item);
            }
            bar->Append(edit);
            rb::SetApplicationMenuBar(bar);
        }
    }
    static String ItemText(const char* name) {
        // Reads the item's current text, which the stack is expected to keep up to date.
        return rb::ApplicationMenuBar()->FindItem(name)->Text();
    }
    std::vector<String> Words() const {
        // Collects the word of each action in stack order.
        std::vector<String> words;
        for (const auto& action : stack.actions())
            words.push_back(action->menuText);
        return words;
    }

    UndoStack stack;
    // Initialised after stack, because the provider's constructor binds to it.
    rb::Ref<TextProvider> provider = rb::New<TextProvider>(stack, "0123456789");
};

TEST_F(UndoStackTest, ANewStackHasNothingToUndoOrRedo) {
    testsupport::RecordingDialogService dialogs;
    EXPECT_FALSE(stack.hasUndo());
    EXPECT_EQ(ItemText("EditUndo"), "Can't Undo");
    EXPECT_FALSE(stack.hasRedo());
    EXPECT_EQ(ItemText("EditRedo"), "Can't Redo");
    // Undo and redo on an empty stack must do nothing; index -1 means no current action.
    stack.undo();
    stack.redo();
    EXPECT_EQ(stack.index(), -1);
    EXPECT_EQ(provider->undos, 0);
    EXPECT_TRUE(dialogs.Records().empty()) << "no beep, no message";
}

TEST_F(UndoStackTest, UndoSwapsTheActionForItsReverseWithTheSameWord) {
    provider->Change(0, "0", "ab", "Typing");
    const auto paste = provider->Change(3, "", "XY", "Paste");
    ASSERT_EQ(provider->text, "ab1XY23456789");

    stack.undo();
    EXPECT_EQ(provider->text, "ab123456789");
    EXPECT_EQ(stack.index(), 0);
    ASSERT_EQ(stack.actions().size(), 2u);
    EXPECT_NE(stack.actions()[1], paste) << "the reverse took its place";
    EXPECT_EQ(stack.actions()[1]->menuText, "Paste");
    EXPECT_FALSE(stack.undoing());
    EXPECT_TRUE(stack.hasRedo());
    EXPECT_EQ(ItemText("EditRedo"), "Redo Paste");
    EXPECT_TRUE(stack.hasUndo());
    EXPECT_EQ(ItemText("EditUndo"), "Undo Typing");

    // A new action drops the undone paste.
    provider->Change(0, "", "!", "Typing");
    EXPECT_EQ(stack.index(), 1);
    EXPECT_EQ(stack.actions().size(), 2u);
    EXPECT_FALSE(stack.hasRedo());
}

TEST_F(UndoStackTest, UndoingAndRedoingEverythingWalksThroughEveryState) {
    std::vector<String> states{provider->text};
    provider->Change(2, "2", "two", "Typing");
    states.push_back(provider->text);
    provider->Change(0, "01", "", "Cut");
    states.push_back(provider->text);
    // "wo" moved behind "34", by hand.
    auto move = rb::New<MoveAction>(provider, 1, 3, 2);
    provider->text = "t34wo56789";
    move->menuText = "Move";
    stack.record(move);
    states.push_back(provider->text);

    // Each undo steps back one state: states[2], then [1], then [0].
    for (int i = 3; i > 0; --i) {
        stack.undo();
        EXPECT_EQ(provider->text, states[static_cast<std::size_t>(i - 1)]) << i;
    }
    EXPECT_FALSE(stack.hasUndo());
    for (int i = 1; i <= 3; ++i) {
        stack.redo();
        EXPECT_EQ(provider->text, states[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(Words(), (std::vector<String>{"Typing", "Cut", "Move"})) << "the words stay";
}

TEST_F(UndoStackTest, PurgeForgetsEverythingAndTheListHasNoLimit) {
    // Each change inserts "x" at 0, so the text grows by one character per round.
    for (int i = 0; i < 1000; ++i)
        provider->Change(0, "", "x", "Typing");
    EXPECT_EQ(stack.actions().size(), 1000u);
    EXPECT_EQ(stack.index(), 999);
    stack.undo();
    stack.undo();
    // Purge also drops the two undone actions that redo could have reached.
    stack.purge();
    EXPECT_FALSE(stack.hasUndo());
    EXPECT_FALSE(stack.hasRedo());
    EXPECT_TRUE(stack.actions().empty());
}

TEST_F(UndoStackTest, RecordWithAWordSetsIt) {
    auto action = rb::New<ChangeAction>(provider, 0, "", "x");
    // The second argument of record sets the action's word.
    stack.record(action, "Drop");
    EXPECT_EQ(action->menuText, "Drop");
    EXPECT_EQ(stack.index(), 0);
}

// A provider that reports no reverse, or is gone, leaves the stack as it was: a later
// redo must not reverse the action a second time.
TEST_F(UndoStackTest, AnUndoThatReportsNothingChangesNothing) {
    provider->Change(0, "0", "zero", "Typing");
    provider->silent = true;
    // The provider is called once but reports no reverse, so the index stays 0 and there is
    // nothing to redo.
    stack.undo();
    EXPECT_EQ(provider->undos, 1);
    EXPECT_EQ(stack.index(), 0);
    EXPECT_FALSE(stack.hasRedo());

    provider->silent = false;
    // A second provider records at index 1; dropping the test's reference to it leaves the stack's
    // undo with nothing to apply there.
    auto orphan = rb::New<TextProvider>(stack);
    orphan->Change(0, "", "x", "Typing");
    orphan.reset();
    stack.undo();
    EXPECT_EQ(stack.index(), 1) << "its field is gone";
}

// --- The reverse as the edit field applies it
// ------------------------------------------------------

class ReverseTest : public UndoStackTest {
protected:
    // The field sits in a window, and its modified callback records onto the fixture's stack, so
    // the field's reverses land where the tests look.
    void SetUp() override {
        UndoStackTest::SetUp();
        window = rb::New<rb::Window>();
        window->AddControl(field);
        field->modified = [this](const rb::Ref<UndoableAction>& action) { stack.record(action); };
    }
    // Closes the window after each test so its controls go with it.
    void TearDown() override { window->Close(); }

    rb::Ref<rb::Window> window;
    rb::Ref<UndoableEditField> field = rb::New<UndoableEditField>();
};

TEST_F(ReverseTest, AChangeReversesToItsMirrorAndBackByCharacters) {
    struct Case {
        const char* name;
        String text;
        Int32 pos;
        String oldContents, newContents;
        String undone;
    };
    // Positions and lengths count characters, not bytes: in the wide case pos 1 follows the
    // two-byte é, and the two characters of newContents, the four-byte emoji and "z", give way to
    // "q".
    const Case cases[] = {
        {"replacement", "01234xyz89", 5, "ab", "xyz", "01234ab89"},
        {"both empty", "0123", 2, "", "", "0123"},
        {"wide characters", "\xC3\xA9\xF0\x9F\x98\x80z\xC3\xA0", 1, "q", "\xF0\x9F\x98\x80z",
         "\xC3\xA9q\xC3\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Purged so that actions()[0] belongs to this case alone.
        stack.purge();
        // The reset form of SetText records nothing, so the stack holds only the action recorded
        // below.
        field->SetText(c.text, true);
        auto action = rb::New<ChangeAction>(field, c.pos, c.oldContents, c.newContents);
        action->menuText = "Typing";
        stack.record(action);
        stack.undo();
        EXPECT_EQ(field->Text(), c.undone);
        EXPECT_EQ(field->SelStart(), c.pos);
        EXPECT_EQ(field->SelLength(), rb::Len(c.oldContents)) << "the restored text is selected";
        const auto reverse = std::dynamic_pointer_cast<ChangeAction>(stack.actions()[0]);
        ASSERT_TRUE(reverse);
        EXPECT_EQ(reverse->pos, c.pos);
        EXPECT_EQ(reverse->oldContents, c.newContents);
        EXPECT_EQ(reverse->newContents, c.oldContents);
        // Redo reverses the reverse, so the action again carries the original old and new
        // contents.
        stack.redo();
        EXPECT_EQ(field->Text(), c.text);
        const auto again = std::dynamic_pointer_cast<ChangeAction>(stack.actions()[0]);
        EXPECT_EQ(again->oldContents, c.oldContents);
        EXPECT_EQ(again->newContents, c.newContents);
    }
}

TEST_F(ReverseTest, AMoveReversesWithItsPositionsSwapped) {
    field->SetText("abefcdgh", true);
    // The block "cd" now at character 4 goes back to 2, giving "abcdefgh".
    auto move = rb::New<MoveAction>(field, 2, 4, 2);
    stack.record(move, "Move");
    stack.undo();
    EXPECT_EQ(field->Text(), "abcdefgh");
    EXPECT_EQ(field->SelText(), "cd") << "the block stands selected at its old place";
    const auto reverse = std::dynamic_pointer_cast<MoveAction>(stack.actions()[0]);
    ASSERT_TRUE(reverse);
    EXPECT_EQ(reverse->oldPos, 4);
    EXPECT_EQ(reverse->newPos, 2);
    EXPECT_EQ(reverse->length, 2);
    stack.redo();
    EXPECT_EQ(field->Text(), "abefcdgh");
}

TEST_F(ReverseTest, AnActionWhoseTextIsNotThereIsNotApplied) {
    field->SetText("abcdef", true);
    // The action claims "zz" at 2, but "cd" is there, so undo must not touch the field.
    stack.record(rb::New<ChangeAction>(field, 2, "", "zz"), "Typing");
    stack.undo();
    EXPECT_EQ(field->Text(), "abcdef");
    EXPECT_EQ(stack.index(), 0) << "nothing was reversed";
}

} // namespace
