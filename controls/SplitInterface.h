#pragma once
// A pane that follows a splitter (SplitContainer.h): the split pane container itself
// and the note editor pane.
#include "rbframework/Types.h"

class SplitInterface {
public:
    virtual ~SplitInterface() = default;
    // Moves the pane's leading edge (left edge; top edge for a vertical split) by the
    // splitter's step: dx, dy in pixels, after the splitter's limits were applied.
    virtual void HandleSplit(rb::Int32 dx, rb::Int32 dy) = 0;
};
