/*
 * Watches one edit field through a repeating timer: startWatching stores the field weakly with its
 * current text length, and each firing waits until the mouse button is up, then stops and has the
 * field record a drop if the length changed.
 */
#include "editing/DropTextTimer.h"

#include "editing/UndoableEditField.h"
#include "rbframework/System.h"
#include "rbframework/Text.h"

DropTextTimer::DropTextTimer() {
    SetMode(ModeOff);
    SetPeriod(kPeriod);
}

DropTextTimer::~DropTextTimer() = default;

void DropTextTimer::startWatching(const rb::Ref<UndoableEditField>& field) {
    mEditField = field;
    // A null field counts as length 0.
    mOldTextLength = field ? rb::Len(field->Text()) : 0;
    SetMode(ModeMultiple);
}

void DropTextTimer::stop() { SetMode(ModeOff); }

bool DropTextTimer::MouseButtonDown() const { return rb::System::MouseDown(); }

void DropTextTimer::Event_Action() {
    if (MouseButtonDown())
        return;
    // Stopping comes first, so the watch ends even when the field is gone and the lock fails.
    stop();
    const rb::Ref<UndoableEditField> field = mEditField.lock();
    if (field && rb::Len(field->Text()) != mOldTextLength)
        field->Dropped();
}

namespace UndoConstants {

rb::Ref<DropTextTimer>& dropWatcher() {
    static auto* watcher = new rb::Ref<DropTextTimer>();
    return *watcher;
}

} // namespace UndoConstants
