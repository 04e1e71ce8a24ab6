#pragma once
// The framework's timer. Timers fire only from the run loop (a pass of Qt's event
// loop, a YieldToRunLoop on the user-interface thread, a modal wait), never from
// inside the code that sets them up: setting Mode, Period or calling Reset only
// schedules. Time is read through the clock seam (Clock.h), so under a TestClock a
// timer falls due when the clock is advanced and fires at the next run-loop pass.
//
// Firing: a single-shot timer (Mode 1) sets its Mode to 0 before its action runs, so
// the action may arm it again. A repeating timer (Mode 2) is next due one Period
// after the pass that fired it; periods that passed while the run loop was busy fire
// once, not once each. A timer does not fire again while its own action still runs
// (for example while the action waits on a modal dialog).
//
// An exception escaping the action is reported as unhandled (Application.h) and the
// timer keeps its mode.
#include <functional>

#include "rbframework/Types.h"

namespace rb {

namespace detail {
class Scheduler;
}

class RB_EXPORT Timer {
public:
    static constexpr Int32 ModeOff = 0;
    static constexpr Int32 ModeSingle = 1;
    static constexpr Int32 ModeMultiple = 2;

    // A new timer is off, with a period of 1000 ms.
    Timer();
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Milliseconds from arming (or the last firing) to the next firing; a negative
    // period is taken as 0 (due at the next pass). Changing it on a running timer
    // restarts its countdown.
    Int32 Period() const { return period_; }
    void SetPeriod(Int32 milliseconds);

    // 0 off, 1 once, 2 repeating; any other value raises OutOfBoundsException.
    // Switching an off timer on starts its countdown; setting the mode a running
    // timer already has, or switching between 1 and 2, keeps the countdown.
    Int32 Mode() const { return mode_; }
    void SetMode(Int32 mode);

    // Restarts the countdown of a running timer from now; no effect on an off timer.
    void Reset();

    // Called by the default Event_Action, when set.
    std::function<void(Timer&)> Action;

protected:
    virtual void Event_Action();

private:
    friend class detail::Scheduler;

    Int32 period_ = 1000;
    Int32 mode_ = ModeOff;
    Int64 due_ = 0; // uptime in microseconds (Clock.h) at which the timer is due
    UInt64 id_ = 0;
    bool inAction_ = false;
};

} // namespace rb
