#pragma once
// RunLoop::Depth's counting, for the framework's own nested loops.
#include "rbframework/RunLoop.h"

namespace rb::detail {

// One nested turn of the run loop on the user-interface thread, for its whole length:
// RunLoop::Depth() is one more meanwhile.
class RB_EXPORT NestedTurn {
public:
    NestedTurn();
    ~NestedTurn();
    NestedTurn(const NestedTurn&) = delete;
    NestedTurn& operator=(const NestedTurn&) = delete;
};

// Whether the running code is inside a YieldToRunLoop turn on the user-interface thread:
// a long piece of work (a list filled, a note written) hands the loop its due work and
// goes on afterwards.
bool InYieldTurn();

} // namespace rb::detail
