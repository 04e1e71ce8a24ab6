#pragma once
// The maker of undoable actions, which can reverse them (UndoableAction.h): the
// undoable edit field and so the note editor and its pane.
#include "rbframework/Types.h"

class UndoableAction;

class UndoProvider {
public:
    virtual ~UndoProvider() = default;
    // Applies the reverse of `action` (UndoableAction.h tells what it is) and reports
    // the reverse as a new action through the provider's usual path, exactly once and
    // before returning; the undo stack uses it for undo and redo alike. An action the
    // provider cannot apply (of a kind it does not know, or whose text is no longer
    // where the action says) changes nothing and reports nothing.
    virtual void undo(const rb::Ref<UndoableAction>& action) = 0;
    // Reports an action to the provider's holder.
    virtual void fireModifiedEvent(const rb::Ref<UndoableAction>& action) = 0;
};
