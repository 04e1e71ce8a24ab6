/*
 * A Timer registers itself with the shared Scheduler for its whole lifetime. SetPeriod and SetMode
 * restart its countdown through Reset, which does nothing while the mode is off.
 */
#include "rbframework/Timer.h"

#include "Scheduler.h"
#include "rbframework/Exceptions.h"

namespace rb {

using detail::Scheduler;

Timer::Timer() { Scheduler::Instance().Add(this); }

Timer::~Timer() { Scheduler::Instance().Remove(this); }

void Timer::Event_Action() {
    if (!Action)
        return;
    // A copy: the action may destroy this timer, and with it `Action`, while it runs.
    const auto action = Action;
    action(*this);
}

void Timer::SetPeriod(Int32 milliseconds) {
    if (milliseconds < 0)
        milliseconds = 0;
    if (milliseconds == period_)
        return;
    period_ = milliseconds;
    if (mode_ != ModeOff)
        Reset();
}

void Timer::SetMode(Int32 mode) {
    if (mode < ModeOff || mode > ModeMultiple)
        throw OutOfBoundsException("Timer mode " + std::to_string(mode) + " is not 0, 1 or 2.");
    const bool wasOff = mode_ == ModeOff;
    mode_ = mode;
    // Only a switch from off to on restarts the count; switching between modes 1 and 2 keeps the
    // current due time.
    if (wasOff && mode != ModeOff)
        Reset();
}

void Timer::Reset() {
    if (mode_ == ModeOff)
        return;
    // The timer falls due one period from now, in Now()'s units: a period of 250 gives Now() +
    // 250000, and a clamped period of 0 gives Now().
    due_ = Scheduler::Now() + static_cast<Int64>(period_) * 1000;
    Scheduler::Instance().Arm();
}

} // namespace rb
