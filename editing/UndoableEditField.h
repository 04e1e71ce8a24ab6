#pragma once
// The edit field that records the user's edits as undoable actions (UndoableAction.h),
// reports each new action to its holder (modified), reverses actions for the undo
// stack (UndoProvider), and keeps two change flags: Modified (changed since the field
// last gained or lost the focus, or since the last clean) and Edited (changed since
// the last clean; holders read it to decide whether to save).
//
// What becomes an action, with its word (menuText):
//   a run of typed characters             one ChangeAction grown key by key   "Typing"
//   a run of Backspace and forward Delete one ChangeAction grown key by key   "Delete"
//   Edit > Cut, Edit > Clear              ChangeAction, selection to nothing  "Cut", "Clear"
//   Edit > Paste                          ChangeAction, selection to the text "Paste"
//   text dropped (from elsewhere, or a
//     copy dragged inside the field)      ChangeAction, nothing to the text   "Drop"
//   a drag-move inside the field          MoveAction                          "Move"
//   undo or redo of any of these          the reverse, worded by the stack
// Each action records the text that really went in: a pasted text's line ends as the
// field turned them, a typed Return as its line end, what a limit left of it. Any
// other change of the text (by code, or by a key the platform edits with) is recorded
// as typing or deleting, so every change stands on the stack in order and an undo
// always finds its text where the action says.
//
// Runs: a typing run starts at a typed character and grows while each next one
// follows it; a delete run starts at Backspace or forward Delete and grows while each
// next deletion touches it. A run ends, raising EndAction, at a key of the other kind,
// at an arrow or other command key, at a mouse-down the holder does not take, at a
// selection change the run did not make (select all, a selection set by code), at
// typing over a selection (a new run starts), at Paste, at the focus coming back and
// at a clean. Cut, Clear, a drop, a move and undo drop a pending run without EndAction.
// Move actions raise EndAction at once, after their report.
//
// Undo and redo mark the field changed (Modified, Edited), as the text they bring
// back has to be saved; they record nothing of their own beyond the reverse.
//
// Edit menu: the field binds "EditSelectAll", "EditUndo", "EditCut", "EditClear" and
// "EditPaste" to itself (each answers false: the window's handlers and the framework's
// own command follow), and enables Select All, and Undo while the shared
// myEditFieldModule::mEnableUndo is set.
//
// Undo and redo give back exactly what the action took out or put in.
//
// Subclasses keep what they carry in step with the text through the hooks TextEdited,
// TextMoved and ActionReversed, and may cut an insertion by code in their TextChange
// event with TrimInsertion (the user's insertions are cut before they go in: the
// framework's InsertionRoom).
#include <functional>

#include "editing/UndoProvider.h"
#include "editing/UndoableAction.h"
#include "rbframework/EditField.h"

class UndoableEditField : public rb::EditField, public UndoProvider {
public:
    UndoableEditField();
    ~UndoableEditField() override;

    // Localisable words of the actions ("UndoableEditField.kTypingAction"...).
    static rb::String kDeleteAction();   // "Delete"
    static rb::String kTypingAction();   // "Typing"
    static rb::String kDraggingAction(); // "Move"
    static rb::String kDropAction();     // "Drop"
    static rb::String kPasteAction();    // "Paste"
    static rb::String kclearAction();    // "Clear"
    static rb::String kcutAction();      // "Cut"

    // No behaviour reads it.
    rb::Int32 MaxLength = 0;
    bool Modified = false;
    // Select the whole text when the field gains the focus.
    bool SelectOnEntry = false;
    bool Edited = false;
    // Set while code sets the text (SetText with reset, SetLimit, undo): such changes
    // are not processed as edits.
    bool Initing = false;
    // The selection's anchor: SelStart at the last selection change that was not a
    // keyboard extension with Shift held.
    rb::Int32 CursorPosition = 0;
    bool MousePressed = false;
    // Refuse the Enter key (character code 3).
    bool DisableEnter = false;
    rb::Int32 LastKeyTime = 0;
    // Ignore focus changes altogether.
    bool SkipFocus = false;
    // As the last focus change told (hides RectControl::HasFocus, which asks the
    // platform).
    bool HasFocus = false;
    // Characters of the text after the last processed change.
    rb::Int32 LastTextLength = 0;
    rb::Ref<ChangeAction> deletingAction;
    // Prepared by a mouse-down inside the selection, which may begin a drag.
    rb::Ref<MoveAction> draggingAction;
    rb::Ref<ChangeAction> typingAction;

    using rb::EditField::SetText;
    // Sets the whole text. reset: as the field's own (nothing recorded, the field
    // cleaned: both flags false, the pending run ended). Without reset: a change like
    // the user's (TextChange, the flags set, recorded as typing or deleting).
    void SetText(const rb::String& text, bool reset);
    // Both flags false, the pending run ended, mEnableUndo off; raises Clean.
    void doClean();
    // Records the drop the field has taken in and not yet recorded (the drop watcher
    // calls it); nothing when there is none.
    void Dropped();
    void undo(const rb::Ref<UndoableAction>& action) override;
    // Drops the pending runs (without EndAction) and raises modified.
    void fireModifiedEvent(const rb::Ref<UndoableAction>& action) override;
    // true: ends the pending run (EndAction) and raises UndoReset.
    void ResetUndo(bool flag);
    void Dirty();
    void ManageFocus(bool gained);
    // Selects the whole text and raises SelChangeViaCode.
    void SelectAll();
    void FireSelChange();
    // Qt lays out the scroll bars itself: nothing to do here.
    void UpdateScrollBars() {}
    void fireTypingEvent();
    void fireDeletingEvent();
    // The framework's LimitText, set as the field's own change.
    void SetLimit(rb::Int32 n);

    // The Edit menu handlers (bound by name to the field itself).
    bool EditSelectAllAction();
    bool EditUndoAction();
    bool EditCutAction();
    bool EditClearAction();
    bool EditPasteAction();

    // Handlers of the events the field adds (GotFocus, LostFocus, TextChange, KeyDown,
    // SelChange, MouseDown, EnableMenuItems, MouseEnter and MouseExit use the
    // framework's).
    std::function<void()> Clean;
    std::function<void()> UndoReset;
    std::function<void()> SelChangeViaCode;
    std::function<void(const rb::Ref<UndoableAction>& action)> modified;
    std::function<void(const rb::Ref<UndoableAction>& action)> EndAction;
    // True: the paste is not recorded as a Paste (it still happens, and is recorded
    // as typing).
    std::function<bool()> HandlePaste;

protected:
    void Event_GotFocus() final;
    void Event_LostFocus() final;
    void Event_TextChange() final;
    bool Event_KeyDown(const rb::String& key) final;
    void Event_SelChange() final;
    void Event_TextDropped(const Drop& drop) final;
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) final;
    void Event_EnableMenuItems() final;
    void Event_MouseEnter() final;
    void Event_MouseExit() final;

    // The events raised to the holder; each default calls the handler of its name.
    virtual void Event_UndoableEditFieldGotFocus();
    virtual void Event_UndoableEditFieldLostFocus();
    virtual void Event_UndoableEditFieldTextChange();
    virtual bool Event_UndoableEditFieldKeyDown(const rb::String& key);
    virtual void Event_UndoableEditFieldSelChange();
    virtual bool Event_UndoableEditFieldMouseDown(rb::Int32 x, rb::Int32 y);
    virtual void Event_UndoableEditFieldEnableMenuItems();
    virtual void Event_UndoableEditFieldClean();
    virtual void Event_UndoableEditFieldUndoReset();
    virtual void Event_UndoableEditFieldSelChangeViaCode();
    virtual void Event_UndoableEditFieldMouseEnter();
    virtual void Event_UndoableEditFieldMouseExit();
    virtual void Event_UndoableEditFieldModified(const rb::Ref<UndoableAction>& action);
    virtual void Event_UndoableEditFieldEndAction(const rb::Ref<UndoableAction>& action);
    virtual bool Event_UndoableEditFieldHandlePaste();

    // --- Hooks of subclasses -------------------------------------------------------------
    // A change of the text was recorded into `action` (new, or a run that grew): at
    // character `pos`, `removed` was replaced by `inserted`. Also for a drop.
    virtual void TextEdited(UndoableAction& action, rb::Int32 pos, const rb::String& removed,
                            const rb::String& inserted);
    virtual void TextMoved(MoveAction& action);
    // An undo or redo applied `reverse`, the reverse of `undone`, to the text.
    virtual void ActionReversed(UndoableAction& undone, UndoableAction& reverse);
    // An insertion cut to nothing changes no text: what its key or command announced
    // is forgotten.
    void Event_InsertionLimited() override;

    // During the TextChange event of a change of the user's: the change, and a cut of
    // what it inserted to its first `keep` characters (the rest of the text stays; a
    // selected insertion stays selected, else the insertion point follows it). The
    // change is recorded as cut.
    const Change* CurrentChange() const { return mChange; }
    void TrimInsertion(rb::Int32 keep);

    // This field as the provider of its actions.
    rb::Ref<UndoProvider> Self();
    // Whether a press at the point falls inside the selection, where it may begin a
    // drag of the selected text (the framework's rule for its drags inside the field).
    bool PressInSelection(rb::Int32 x, rb::Int32 y) const;

private:
    // What the latest key or command announced; consumed by the change it makes.
    enum class Trigger { None, Typing, Deleting, Cut, Clear, Paste };

    void HandleTextChange(const Change& change);
    void RecordChange(const Change& change);
    // Ends the pending run, raising EndAction.
    void EndRun();
    // Ends the pending run when the selection is not where the run left it.
    void EndRunUnlessFollowed();

    Trigger mTrigger = Trigger::None;
    Change* mChange = nullptr;
    // A drop taken in and not yet recorded.
    bool mDropPending = false;
    Change mDrop;
};
