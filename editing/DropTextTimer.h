#pragma once
// The drop watcher: one timer for every undoable edit field, watching the field that a
// drag entered with the mouse button held. Once the button is up it stops, and when
// the field's text length changed meanwhile it has the field record the drop
// (UndoableEditField::Dropped).
//
// The framework tells the field of each drop itself (EditField::TextDropped), and the
// field records the drop from that at once and stops the watch; the watcher stays as
// the net for a text change by a drop that came without it. Dropped records nothing
// when the field has no unrecorded drop, so nothing is recorded twice.
//
// The watched field is held weakly: the watcher outlives every window.
#include "rbframework/Timer.h"
#include "rbframework/Types.h"

class UndoableEditField;

class DropTextTimer : public rb::Timer {
public:
    static constexpr rb::Int32 kPeriod = 100; // ms

    // Off, period kPeriod.
    DropTextTimer();
    ~DropTextTimer() override;

    // Watches `field` from now: its text length now, firing every period.
    void startWatching(const rb::Ref<UndoableEditField>& field);
    void stop();

    rb::Ref<UndoableEditField> myEditField() const { return mEditField.lock(); }
    rb::Int32 oldTextLength() const { return mOldTextLength; }

protected:
    void Event_Action() override;
    // Whether a mouse button is held now (a seam for tests).
    virtual bool MouseButtonDown() const;

private:
    rb::WeakRef<UndoableEditField> mEditField;
    rb::Int32 mOldTextLength = 0;
};

namespace UndoConstants {
// The one watcher of the program; nullptr until a field first needs it (a test may
// put a watcher of its own here first). Never destroyed.
rb::Ref<DropTextTimer>& dropWatcher();
} // namespace UndoConstants
