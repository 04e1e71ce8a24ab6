#pragma once
// A drop target that scrolls its content while a drag waits at its edge. Nothing
// calls through the interface; its implementers scroll themselves.
#include "rbframework/Types.h"

class ScrollableInterface {
public:
    virtual ~ScrollableInterface() = default;

    // By `delta` pixels.
    virtual void ScrollHorizontal(rb::Int32 delta) = 0;
    // By `delta` rows.
    virtual void ScrollVertical(rb::Int32 delta) = 0;
};
