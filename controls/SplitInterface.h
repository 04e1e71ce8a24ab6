#pragma once
// A pane that follows a splitter (SplitContainer.h): the split pane container itself
// and the note editor pane.
#include "rbframework/Control.h"
#include "rbframework/Types.h"

class SplitInterface {
public:
    virtual ~SplitInterface() = default;
    // Moves the pane's leading edge (left edge; top edge for a vertical split) by the
    // splitter's step: dx, dy in pixels, after the splitter's limits were applied.
    virtual void HandleSplit(rb::Int32 dx, rb::Int32 dy) = 0;
};

// What every pane's HandleSplit does to its own bounds: the leading edge moves by the
// step and the far edge stays.
inline void MoveLeadingEdge(rb::RectControl& pane, bool verticalSplit, rb::Int32 dx, rb::Int32 dy) {
    if (verticalSplit) {
        pane.SetTop(pane.Top() + dy);
        pane.SetHeight(pane.Height() - dy);
    } else {
        pane.SetLeft(pane.Left() + dx);
        pane.SetWidth(pane.Width() - dx);
    }
}
