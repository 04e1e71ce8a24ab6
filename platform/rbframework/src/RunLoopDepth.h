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

} // namespace rb::detail
