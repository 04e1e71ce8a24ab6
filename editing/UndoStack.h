#pragma once
// The undo and redo list of a window. The window records every action its note
// editor reports (record), and its Edit > Undo and Edit > Redo handlers call undo and
// redo; hasUndo and hasRedo give the menu enabling its answer and set the texts of the
// menu bar's items "EditUndo" and "EditRedo" ("Undo " and the action's word, or
// "Can't Undo"; the same for Redo). purge forgets everything (another note shown).
//
// The stack knows nothing of text. Undo hands the last done action to its sender
// (UndoProvider::undo), which reverses it and reports the reverse; the holder records
// that report while the stack is undoing, and the reverse takes the action's place
// with the action's word. Redo does the same with the first undone action, whose
// reverse is the first action again.
//
// actions[0 .. index] are done, the latest last; actions after index were undone and
// each is the reverse of what once stood there. index is -1 when nothing is done. No
// limit on the number of actions.
//
// An undo or redo that has nothing to do does nothing (no beep, no message). One
// whose provider is gone, or reports no reverse because it could not apply it,
// leaves the stack as it was.
#include <vector>

#include "rbframework/Types.h"

class UndoableAction;

class UndoStack {
public:
    UndoStack();
    virtual ~UndoStack();

    // An action that has just happened, or, while undoing, the reverse the provider
    // reports.
    virtual void record(const rb::Ref<UndoableAction>& action);
    // Sets the action's menuText, then records it.
    void record(const rb::Ref<UndoableAction>& action, const rb::String& menuText);
    void undo();
    void redo();
    bool hasUndo();
    bool hasRedo();
    void purge();

    const std::vector<rb::Ref<UndoableAction>>& actions() const { return mActions; }
    rb::Int32 index() const { return mIndex; }
    bool undoing() const { return mUndoing; }

    // The fixed menu texts.
    static constexpr const char* kUndo = "Undo ";
    static constexpr const char* kRedo = "Redo ";
    static constexpr const char* kCantUndo = "Can't Undo";
    static constexpr const char* kCantRedo = "Can't Redo";

private:
    // Hands the action at `at` to its sender; false when no reverse came back.
    bool Reverse(rb::Int32 at);

    std::vector<rb::Ref<UndoableAction>> mActions;
    rb::Int32 mIndex = -1;
    bool mUndoing = false;
    bool mReversed = false; // the reverse of the action being undone was recorded
};
