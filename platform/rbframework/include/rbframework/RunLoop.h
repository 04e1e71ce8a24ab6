#pragma once
// The one run loop of the program (Qt's event loop underneath) and the cooperative
// yield that long loops call after each element.
#include <functional>

#include "rbframework/Types.h"

namespace rb {

// "Give the run loop a turn". Inside a cooperative Thread it hands control back to
// the run loop. On the user-interface thread it lets ready cooperative threads run
// and due timers and socket events fire, delivers no user input, and does its work at
// most once per tick, so it is cheap in tight loops.
RB_EXPORT void YieldToRunLoop();

namespace RunLoop {

// Drives the run loop until `done` returns true or `boundMilliseconds` of real time
// have passed (a negative bound: no bound), and returns the last answer of `done`.
// The bound is real time, not the clock seam's, so it also ends a wait under a
// TestClock. This is the modal wait:
// - on the user-interface thread it runs a nested loop that blocks until events come
//   (no busy waiting), delivering user input when `userInput` is true;
// - inside a cooperative thread it does not nest a loop: the thread waits (state
//   Waiting) and the run loop goes on, checking `done` at every pass and at least
//   once per tick.
// Creates the platform's application object when none exists yet (Application.h).
RB_EXPORT bool RunUntil(const std::function<bool()>& done, Int32 boundMilliseconds = -1,
                        bool userInput = true);

// One pass of the run loop with user input, for a modal loop of one's own: posted
// events, due timers, ready threads, socket events. Inside a cooperative thread it
// yields instead.
RB_EXPORT void ProcessEvents();

// Whether code is running inside a cooperative thread (Thread::Current() is set).
RB_EXPORT bool InCooperativeThread();

// How many turns of the run loop the running code is nested in on the user-interface
// thread: 0 in an event of the outermost loop; YieldToRunLoop, ProcessEvents and
// RunUntil each add one while they turn it (a modal box, a long loop's yield). What
// runs at a greater depth than an operation's own was started by the loop, not by
// the operation.
RB_EXPORT Int32 Depth();

} // namespace RunLoop

} // namespace rb
