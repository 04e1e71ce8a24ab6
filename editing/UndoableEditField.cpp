/*
 * Turns each change of the text into an undoable action and reports it to the holder. Keys and
 * Edit commands first set mTrigger, which RecordChange consumes when Event_TextChange delivers the
 * change. Typing and deleting runs live in typingAction and deletingAction and grow key by key
 * until something ends them. A drop is kept in mDrop until Event_TextDropped or Dropped records
 * it, and undo applies an action's reverse and reports that. Changes made while Initing is set are
 * neither recorded nor counted, so code that edits the text on the field's own behalf sets it
 * around the edit.
 */
#include "editing/UndoableEditField.h"

#include <utility>

#include "editing/DropTextTimer.h"
#include "editing/TextOffsets.h"
#include "rbframework/Clipboard.h"
#include "rbframework/Keyboard.h"
#include "rbframework/Locale.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/System.h"
#include "rbframework/Text.h"
#include "utilities/myEditFieldModule.h"

namespace {

constexpr rb::UInt32 kEnter = 3;
constexpr rb::UInt32 kBackspace = 8;
constexpr rb::UInt32 kForwardDelete = 127;

// Does nothing when there is no application menu bar or no item of that name.
void EnableBarItem(const char* name) {
    if (const rb::Ref<rb::MenuBar> bar = rb::ApplicationMenuBar())
        if (const rb::Ref<rb::MenuItem> item = bar->FindItem(name))
            item->Enable();
}

} // namespace

rb::String UndoableEditField::kDeleteAction() {
    return rb::LocalizedConstant("UndoableEditField.kDeleteAction", "Delete");
}
rb::String UndoableEditField::kTypingAction() {
    return rb::LocalizedConstant("UndoableEditField.kTypingAction", "Typing");
}
rb::String UndoableEditField::kDraggingAction() {
    return rb::LocalizedConstant("UndoableEditField.kDraggingAction", "Move");
}
rb::String UndoableEditField::kDropAction() {
    return rb::LocalizedConstant("UndoableEditField.kDropAction", "Drop");
}
rb::String UndoableEditField::kPasteAction() {
    return rb::LocalizedConstant("UndoableEditField.kPasteAction", "Paste");
}
rb::String UndoableEditField::kclearAction() {
    return rb::LocalizedConstant("UndoableEditField.kclearAction", "Clear");
}
rb::String UndoableEditField::kcutAction() {
    return rb::LocalizedConstant("UndoableEditField.kcutAction", "Cut");
}

// Each handler answers false, so the window's handlers and the framework's own command still run
// after it.
UndoableEditField::UndoableEditField() {
    MenuCommands().Add("EditSelectAll", [this] { return EditSelectAllAction(); });
    MenuCommands().Add("EditUndo", [this] { return EditUndoAction(); });
    MenuCommands().Add("EditCut", [this] { return EditCutAction(); });
    MenuCommands().Add("EditClear", [this] { return EditClearAction(); });
    MenuCommands().Add("EditPaste", [this] { return EditPasteAction(); });
}

UndoableEditField::~UndoableEditField() = default;

rb::Ref<UndoProvider> UndoableEditField::Self() {
    // shared_from_this needs the field to be owned by a shared pointer when this is called.
    return std::dynamic_pointer_cast<UndoProvider>(shared_from_this());
}

// --- Setting the text -----------------------------------------------------------------------

void UndoableEditField::SetText(const rb::String& text, bool reset) {
    // With reset, Event_TextChange returns at once, so nothing is recorded and nothing is dirtied;
    // without it, the change goes through as the user's.
    Initing = reset;
    rb::EditField::SetText(text);
    // Recounted from the whole text, whichever path handled the change.
    LastTextLength = rb::Len(text);
    if (reset)
        doClean();
    UpdateScrollBars();
    Initing = false;
}

void UndoableEditField::SetLimit(rb::Int32 n) {
    // Any text the limit cuts raises no recorded change; the length is recounted afterwards
    // because HandleTextChange did not run.
    Initing = true;
    SetLimitText(n);
    Initing = false;
    LastTextLength = rb::Len(Text());
}

// --- Flags and runs ---------------------------------------------------------------------------

void UndoableEditField::Dirty() {
    // Only the first change after a clean or a focus change sets the flags; changes made while
    // Initing never do.
    if (Initing || Modified)
        return;
    myEditFieldModule::mEnableUndo = true;
    Modified = true;
    Edited = true;
}

void UndoableEditField::doClean() {
    Modified = false;
    Edited = false;
    // Ends the pending run (EndAction) and raises UndoReset before Clean.
    ResetUndo(true);
    LastKeyTime = 0;
    myEditFieldModule::mEnableUndo = false;
    Event_UndoableEditFieldClean();
}

void UndoableEditField::ResetUndo(bool flag) {
    if (!flag)
        return;
    EndRun();
    Event_UndoableEditFieldUndoReset();
}

// At most one run ends per call, typing first. The member is cleared before the event, so a
// handler already sees no pending run.
void UndoableEditField::EndRun() {
    if (typingAction) {
        const rb::Ref<UndoableAction> run = std::exchange(typingAction, nullptr);
        Event_UndoableEditFieldEndAction(run);
    } else if (deletingAction) {
        const rb::Ref<UndoableAction> run = std::exchange(deletingAction, nullptr);
        Event_UndoableEditFieldEndAction(run);
    }
}

void UndoableEditField::EndRunUnlessFollowed() {
    // A selection, or an insertion point away from the run's end, ends it. A typing run at pos 4
    // with "abc" is followed only by the caret at 7; a delete run is followed at its pos, where
    // both Backspace and forward Delete leave the caret.
    if (SelLength() != 0) {
        EndRun();
        return;
    }
    if (typingAction && SelStart() != typingAction->pos + rb::Len(typingAction->newContents))
        EndRun();
    else if (deletingAction && SelStart() != deletingAction->pos)
        EndRun();
}

void UndoableEditField::fireModifiedEvent(const rb::Ref<UndoableAction>& action) {
    // The runs are dropped without EndAction: the new action supersedes them on the stack.
    typingAction = nullptr;
    deletingAction = nullptr;
    Event_UndoableEditFieldModified(action);
}

// Raised once, when the run starts; later keys grow the same object.
void UndoableEditField::fireTypingEvent() { Event_UndoableEditFieldModified(typingAction); }

void UndoableEditField::fireDeletingEvent() { Event_UndoableEditFieldModified(deletingAction); }

// --- Keys -------------------------------------------------------------------------------------

bool UndoableEditField::Event_KeyDown(const rb::String& key) {
    // Cleared first, so a trigger the previous key left unconsumed cannot label this key's change.
    mTrigger = Trigger::None;
    const rb::UInt32 code = rb::Asc(key);
    if (DisableEnter && code == kEnter)
        return true;
    if (Event_UndoableEditFieldKeyDown(key))
        return true;
    // For command keys the framework still edits the text (false is returned). Backspace and
    // forward Delete only announce a deletion when there is something to delete; other commands
    // such as arrows end a delete run.
    if (myEditFieldModule::isaCommand(key)) {
        if (typingAction)
            EndRun();
        if (code == kBackspace) {
            if (SelLength() > 0 || SelStart() > 0)
                mTrigger = Trigger::Deleting;
        } else if (code == kForwardDelete) {
            // A character after the insertion point, found without counting the text.
            if (SelLength() > 0 || TextOffsets::ByteOf(Text(), SelStart()) < Text().size())
                mTrigger = Trigger::Deleting;
        } else if (deletingAction) {
            EndRun();
        }
        return false;
    }
    // A character to insert (Tab, Return, line feed and Enter included).
    if (rb::Keyboard::CommandKey())
        return true;
    // A typed character ends a delete run; a typing run is continued or ended later by
    // RecordChange.
    if (deletingAction)
        EndRun();
    mTrigger = Trigger::Typing;
    return false;
}

// --- Mouse ------------------------------------------------------------------------------------

bool UndoableEditField::Event_MouseDown(rb::Int32 x, rb::Int32 y) {
    // Read by Event_SelChange to tell a mouse selection from a Shift-key extension.
    MousePressed = true;
    mTrigger = Trigger::None;
    if (Event_UndoableEditFieldMouseDown(x, y))
        return true;
    // Any mouse-down the holder does not take ends the pending run.
    EndRun();
    // Only prepares the move: the recorded MoveAction comes from the drop's own report, and any
    // text change or non-code selection change clears this one.
    if (PressInSelection(x, y)) {
        draggingAction = rb::New<MoveAction>(Self());
        draggingAction->oldPos = SelStart();
        draggingAction->length = SelLength();
        draggingAction->menuText = kDraggingAction();
    } else {
        draggingAction = nullptr;
    }
    return false;
}

bool UndoableEditField::PressInSelection(rb::Int32 x, rb::Int32 y) const {
    const rb::Int32 p = CharPosAtXY(x, y); // the character under the point, from 0
    // Half-open range: a selection at 5 of length 3 holds 5, 6 and 7, not 8; an empty selection
    // holds nothing.
    return SelStart() <= p && p < SelStart() + SelLength();
}

void UndoableEditField::Event_MouseEnter() {
    // The shared watcher is created on first need and watches this field while a drag with the
    // button held may drop text on it.
    if (rb::System::MouseDown()) {
        rb::Ref<DropTextTimer>& watcher = UndoConstants::dropWatcher();
        if (!watcher)
            watcher = rb::New<DropTextTimer>();
        watcher->startWatching(std::dynamic_pointer_cast<UndoableEditField>(shared_from_this()));
    }
    Event_UndoableEditFieldMouseEnter();
}

void UndoableEditField::Event_MouseExit() {
    if (const rb::Ref<DropTextTimer>& watcher = UndoConstants::dropWatcher())
        watcher->stop();
    Event_UndoableEditFieldMouseExit();
}

// --- Changes of the text ----------------------------------------------------------------------

void UndoableEditField::Event_TextChange() {
    // Changes made by code under Initing skip everything: no record, no Dirty, no LastTextLength
    // update.
    if (Initing)
        return;
    Change change = LastChange();
    // mChange points at this change only while the event runs; Restore puts back the outer value
    // even if a handler throws.
    Change* outer = std::exchange(mChange, &change);
    struct Restore {
        Change*& slot;
        Change* value;
        ~Restore() { slot = value; }
    } restore{mChange, outer};
    // The holder's TextChange runs before recording, so a TrimInsertion there shortens what gets
    // recorded.
    Event_UndoableEditFieldTextChange();
    HandleTextChange(change);
}

void UndoableEditField::TrimInsertion(rb::Int32 keep) {
    // Works only during TextChange; at any other time mChange is null and nothing happens.
    if (!mChange)
        return;
    Change& change = *mChange;
    const rb::Int32 count = rb::Len(change.inserted);
    if (keep < 0)
        keep = 0;
    if (keep >= count)
        return;
    // Read before the edits below move the selection.
    const bool selected = SelStart() == change.start && SelLength() == count;
    // The deletion runs under Initing so it raises no second record. Example: "hello" inserted at
    // 10 with keep 2 deletes 12..14; a selected insertion ends up selected as 10..11, otherwise
    // the caret lands at 12.
    const bool outer = std::exchange(Initing, true);
    SetSelStart(change.start + keep);
    SetSelLength(count - keep);
    SetSelText("");
    SetSelStart(change.start + (selected ? 0 : keep));
    if (selected)
        SetSelLength(keep);
    Initing = outer;
    // Shortened, so RecordChange and LastTextLength see only the kept text.
    change.inserted = rb::Left(change.inserted, keep);
}

void UndoableEditField::HandleTextChange(const Change& change) {
    // Any change of the text ends a possible drag prepared by a mouse-down.
    draggingAction = nullptr;
    switch (change.kind) {
    case Change::Kind::Edit:
        RecordChange(change);
        break;
    case Change::Kind::Drop:
        mDropPending = true;
        mDrop = change;
        break;
    case Change::Kind::Move:
        break; // recorded from the drop's own report (Event_TextDropped)
    }
    if (!Initing)
        Dirty();
    // As the change left it (a cut of its insertion included), without counting the
    // whole text at each key.
    LastTextLength += rb::Len(change.inserted) - rb::Len(change.removed);
    UpdateScrollBars();
}

void UndoableEditField::RecordChange(const Change& c) {
    // Consumed even when the change turns out empty. Typing and Deleting are not read here: the
    // change's content picks the branch.
    const Trigger trigger = std::exchange(mTrigger, Trigger::None);
    if (c.removed.empty() && c.inserted.empty())
        return;
    rb::Ref<UndoableAction> action;
    if (trigger == Trigger::Cut || trigger == Trigger::Clear || trigger == Trigger::Paste) {
        // Paste ends the pending run with EndAction and UndoReset; Cut and Clear drop it through
        // fireModifiedEvent.
        if (trigger == Trigger::Paste)
            ResetUndo(true);
        auto command = rb::New<ChangeAction>(Self(), c.start, c.removed, c.inserted);
        command->menuText = trigger == Trigger::Cut     ? kcutAction()
                            : trigger == Trigger::Clear ? kclearAction()
                                                        : kPasteAction();
        fireModifiedEvent(command);
        action = command;
    } else if (c.inserted.empty()) {
        // A deletion: Backspace grows the run to the left, forward Delete to the right.
        const rb::Int32 removed = rb::Len(c.removed);
        // Backspace case: a run at 10 holding "c" and "b" removed at 9 (9+1 == 10) gives a run at
        // 9 holding "bc".
        if (deletingAction && c.start + removed == deletingAction->pos) {
            deletingAction->pos = c.start;
            deletingAction->oldContents = c.removed + deletingAction->oldContents;
        } else if (deletingAction && c.start == deletingAction->pos) {
            deletingAction->oldContents += c.removed;
        } else {
            EndRun();
            deletingAction = rb::New<ChangeAction>(Self(), c.start, c.removed, rb::String());
            deletingAction->menuText = kDeleteAction();
            fireDeletingEvent();
        }
        action = deletingAction;
    } else {
        // Only a pure insertion at the run's end grows it (a run at 4 with "ab" grows at 6);
        // typing over a selection starts a new run.
        if (typingAction && c.removed.empty() &&
            c.start == typingAction->pos + rb::Len(typingAction->newContents)) {
            typingAction->newContents += c.inserted;
        } else {
            EndRun();
            typingAction = rb::New<ChangeAction>(Self(), c.start, c.removed, c.inserted);
            typingAction->menuText = kTypingAction();
            fireTypingEvent();
        }
        action = typingAction;
    }
    if (action)
        TextEdited(*action, c.start, c.removed, c.inserted);
}

void UndoableEditField::Event_TextDropped(const Drop& drop) {
    // Code-made drops are ignored.
    if (Initing)
        return;
    // Recorded here and now: the watcher has nothing left to do.
    if (const rb::Ref<DropTextTimer>& watcher = UndoConstants::dropWatcher())
        watcher->stop();
    // A copy or a drop from elsewhere was already kept by HandleTextChange as a Drop; Dropped
    // records it now.
    if (!drop.moved) {
        Dropped();
        return;
    }
    auto move = rb::New<MoveAction>(Self(), drop.movedFrom, drop.start, drop.length);
    move->menuText = kDraggingAction();
    draggingAction = nullptr;
    // Modified, then the hook, then EndAction at once: a move never grows.
    fireModifiedEvent(move);
    TextMoved(*move);
    Event_UndoableEditFieldEndAction(move);
}

void UndoableEditField::Dropped() {
    // A pending drop is recorded once; later calls find nothing.
    if (!mDropPending)
        return;
    mDropPending = false;
    auto action = rb::New<ChangeAction>(Self(), mDrop.start, mDrop.removed, mDrop.inserted);
    action->menuText = kDropAction();
    fireModifiedEvent(action);
    TextEdited(*action, mDrop.start, mDrop.removed, mDrop.inserted);
}

// --- Undo -------------------------------------------------------------------------------------

void UndoableEditField::undo(const rb::Ref<UndoableAction>& action) {
    const rb::String& text = Text(); // read before the text changes
    if (const auto change = std::dynamic_pointer_cast<ChangeAction>(action)) {
        const rb::Int32 newLength = rb::Len(change->newContents);
        // The action's text at pos: a text too short gives fewer characters; an empty
        // one needs a character before pos (none needed at 0).
        if (change->pos < 0 ||
            TextOffsets::Chars(text, change->pos, newLength) != change->newContents ||
            (change->pos > 0 && TextOffsets::Chars(text, change->pos - 1, 1).empty()))
            return;
        const rb::String& restored = change->oldContents;
        // Each selection set is pushed to the platform over the text before the change:
        // none that changes nothing.
        Initing = true;
        SetSelStart(change->pos);
        // No zero-length selection is pushed, since it would change nothing.
        if (newLength > 0)
            SetSelLength(newLength);
        SetSelText(restored);
        // The restored text is left selected.
        if (!restored.empty()) {
            SetSelStart(change->pos);
            SetSelLength(rb::Len(restored));
        }
        Initing = false;
        auto reverse = rb::New<ChangeAction>(Self(), change->pos, change->newContents, restored);
        ActionReversed(*change, *reverse);
        // Called after Initing is cleared, so the undo marks the field changed.
        Dirty();
        // Kept by hand, since Event_TextChange ignored these edits under Initing.
        LastTextLength += rb::Len(restored) - newLength;
        fireModifiedEvent(reverse);
        return;
    }
    if (const auto move = std::dynamic_pointer_cast<MoveAction>(action)) {
        const rb::Int32 length = rb::Len(text);
        // The block must lie within the text at newPos, and oldPos must be an insertion point of
        // the text without it. Example: length 10 and a block of 3 allow newPos 0..7 and oldPos
        // 0..7.
        if (move->length <= 0 || move->newPos < 0 || move->newPos + move->length > length ||
            move->oldPos < 0 || move->oldPos > length - move->length)
            return;
        Initing = true;
        SetSelStart(move->newPos);
        SetSelLength(move->length);
        const rb::String block = SelText();
        SetSelText("");
        SetSelStart(move->oldPos);
        SetSelText(block);
        SetSelStart(move->oldPos);
        SetSelLength(move->length);
        Initing = false;
        // The reverse swaps the positions; the length of the text is unchanged, so LastTextLength
        // stays.
        auto reverse = rb::New<MoveAction>(Self(), move->newPos, move->oldPos, move->length);
        ActionReversed(*move, *reverse);
        Dirty();
        fireModifiedEvent(reverse);
    }
}

// --- Selection, focus, menus ---------------------------------------------------------------------

void UndoableEditField::Event_SelChange() {
    // A keyboard extension with Shift keeps the anchor; a mouse selection resets it and clears
    // MousePressed.
    if (!(rb::Keyboard::ShiftKey() && !MousePressed)) {
        CursorPosition = SelStart();
        MousePressed = false;
    }
    // Selections set under Initing (undo, TrimInsertion) leave the runs alone.
    if (!Initing) {
        // A press inside the selection that ended without a drag.
        draggingAction = nullptr;
        EndRunUnlessFollowed();
    }
    Event_UndoableEditFieldSelChange();
}

void UndoableEditField::SelectAll() {
    // Made outside Initing, so the selection changes go through Event_SelChange and end a run that
    // does not follow them.
    SetSelStart(0);
    SetSelLength(rb::Len(Text()));
    Event_UndoableEditFieldSelChangeViaCode();
}

void UndoableEditField::FireSelChange() { Event_UndoableEditFieldSelChangeViaCode(); }

void UndoableEditField::Event_GotFocus() {
    ManageFocus(true);
    Event_UndoableEditFieldGotFocus();
}

void UndoableEditField::Event_LostFocus() {
    ManageFocus(false);
    Event_UndoableEditFieldLostFocus();
}

void UndoableEditField::ManageFocus(bool gained) {
    // With SkipFocus set, neither the flags nor the runs change.
    if (SkipFocus)
        return;
    HasFocus = gained;
    if (gained) {
        if (SelectOnEntry)
            SelectAll();
        // Regaining the focus ends the pending run.
        ResetUndo(true);
    }
    // Both gain and loss fold Modified into Edited and clear it; mEnableUndo is shared by every
    // field of this module.
    Edited = Edited || Modified;
    Modified = false;
    myEditFieldModule::mEnableUndo = false;
}

void UndoableEditField::Event_EnableMenuItems() {
    // Select All is always enabled; Undo only while the shared flag is on.
    EnableBarItem("EditSelectAll");
    if (myEditFieldModule::mEnableUndo)
        EnableBarItem("EditUndo");
    Event_UndoableEditFieldEnableMenuItems();
}

bool UndoableEditField::EditSelectAllAction() {
    SelectAll();
    return false;
}

bool UndoableEditField::EditUndoAction() {
    return false; // the window holds the undo stack
}

bool UndoableEditField::EditCutAction() {
    // Consumed by the next recorded change; an insertion cut to nothing clears it in
    // Event_InsertionLimited.
    mTrigger = Trigger::Cut;
    return false;
}

bool UndoableEditField::EditClearAction() {
    mTrigger = Trigger::Clear;
    return false;
}

bool UndoableEditField::EditPasteAction() {
    mTrigger = Trigger::None;
    // A handled paste leaves the trigger at None, so what it inserts is recorded as typing.
    if (Event_UndoableEditFieldHandlePaste())
        return false;
    // Without text on the clipboard no Paste is announced.
    if (rb::Clipboard().TextAvailable())
        mTrigger = Trigger::Paste;
    return false;
}

// --- Hooks ------------------------------------------------------------------------------------

void UndoableEditField::TextEdited(UndoableAction&, rb::Int32, const rb::String&,
                                   const rb::String&) {}
void UndoableEditField::TextMoved(MoveAction&) {}
void UndoableEditField::ActionReversed(UndoableAction&, UndoableAction&) {}

void UndoableEditField::Event_InsertionLimited() {
    // No change will follow to consume the trigger.
    mTrigger = Trigger::None;
    rb::EditField::Event_InsertionLimited();
}

// --- Events to the holder -----------------------------------------------------------------------

void UndoableEditField::Event_UndoableEditFieldGotFocus() {
    // Each event calls the holder's handler of its name when one is set.
    if (GotFocus)
        GotFocus();
}
void UndoableEditField::Event_UndoableEditFieldLostFocus() {
    if (LostFocus)
        LostFocus();
}
void UndoableEditField::Event_UndoableEditFieldTextChange() {
    if (TextChange)
        TextChange();
}
bool UndoableEditField::Event_UndoableEditFieldKeyDown(const rb::String& key) {
    // Without a handler the key goes on to the field.
    return KeyDown && KeyDown(key);
}
void UndoableEditField::Event_UndoableEditFieldSelChange() {
    if (SelChange)
        SelChange();
}
bool UndoableEditField::Event_UndoableEditFieldMouseDown(rb::Int32 x, rb::Int32 y) {
    // Without a handler the press goes on to the field.
    return MouseDown && MouseDown(x, y);
}
void UndoableEditField::Event_UndoableEditFieldEnableMenuItems() {
    if (EnableMenuItems)
        EnableMenuItems();
}
void UndoableEditField::Event_UndoableEditFieldClean() {
    if (Clean)
        Clean();
}
void UndoableEditField::Event_UndoableEditFieldUndoReset() {
    if (UndoReset)
        UndoReset();
}
void UndoableEditField::Event_UndoableEditFieldSelChangeViaCode() {
    if (SelChangeViaCode)
        SelChangeViaCode();
}
void UndoableEditField::Event_UndoableEditFieldMouseEnter() {
    if (MouseEnter)
        MouseEnter();
}
void UndoableEditField::Event_UndoableEditFieldMouseExit() {
    if (MouseExit)
        MouseExit();
}
void UndoableEditField::Event_UndoableEditFieldModified(const rb::Ref<UndoableAction>& action) {
    if (modified)
        modified(action);
}
void UndoableEditField::Event_UndoableEditFieldEndAction(const rb::Ref<UndoableAction>& action) {
    if (EndAction)
        EndAction(action);
}
bool UndoableEditField::Event_UndoableEditFieldHandlePaste() {
    // Without a handler the paste is recorded as a Paste.
    return HandlePaste && HandlePaste();
}
