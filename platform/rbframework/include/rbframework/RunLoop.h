#pragma once
// The one run loop of the program (Qt's event loop underneath) and the cooperative
// yield that long loops call after each element.
#include "rbframework/Types.h"

namespace rb {

// "Give the run loop a turn". Inside a cooperative Thread it hands control back to
// the run loop. On the user-interface thread it lets ready cooperative threads run
// and due timers and socket events fire, delivers no user input, and does its work at
// most once per tick, so it is cheap in tight loops.
RB_EXPORT void YieldToRunLoop();

} // namespace rb
