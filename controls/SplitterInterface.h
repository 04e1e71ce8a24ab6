#pragma once
// A control that lends part of its own area to the SplitContainer holding it as an
// extra grip (the split header's right end).
#include "rbframework/Types.h"

class SplitterInterface {
public:
    virtual ~SplitterInterface() = default;
    // Whether (x, y), in the lending control's own coordinates, lies in its grip.
    virtual bool inSplitter(rb::Int32 x, rb::Int32 y) = 0;
    // The control's Top and Left in the coordinates of the container that holds it
    // (0, 0 the container's top-left corner), those of the container's mouse events.
    virtual rb::Int32 theTop() = 0;
    virtual rb::Int32 theLeft() = 0;
};
