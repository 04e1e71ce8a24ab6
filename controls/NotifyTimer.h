#pragma once
// A timer that calls its receiver's Notified with one fixed parameter each time it
// fires: a call deferred out of an event (Mode 1: the notes list's rename after 10 ms,
// the main window's postponed close after 30 ms) or a poll (Mode 2: the note editor's
// Option key every 100 ms). The creator sets Period and Mode and keeps the timer; the
// timer decides nothing itself.
//
// The receiver is held weakly. The receivers keep their timers in fields of their own,
// so a counted reference back would keep both alive for ever; instead a timer whose
// receiver has gone switches itself off at its next firing and calls no one.
//
// Firing: Notified runs from the run loop, never inside the event that armed the
// timer. The receiver may drop its last reference to the timer inside Notified: the
// call in progress completes. An exception from Notified goes to the framework as any
// timer action's (reported as unhandled). A timer made without a receiver raises
// rb::NilObjectException at each firing.
#include "controls/NotificableInterface.h"
#include "rbframework/Timer.h"
#include "rbframework/Types.h"
#include "rbframework/Variant.h"

class NotifyTimer : public rb::Timer {
public:
    // Stores both; Period and Mode stay the framework timer's defaults (off).
    NotifyTimer(const rb::WeakRef<NotificableInterface>& receiver, const rb::Variant& parameter);
    ~NotifyTimer() override;

    const rb::Variant& Parameter() const { return mParameter; }

protected:
    void Event_Action() override;

private:
    rb::WeakRef<NotificableInterface> mReceiver;
    bool mHadReceiver;
    rb::Variant mParameter;
};
