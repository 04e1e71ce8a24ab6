#pragma once
// The main window's note editor pane: a note editor that follows a split pane's
// splitter (SplitContainer::Attach). Each step of the splitter moves the pane's left
// edge (top edge with VerticalSplit) by the same delta and takes the pixels from its
// width (height), then raises Resized. No bound of its own: the container keeps the
// deltas within its limits, and the holder keeps those in step with MinWidth.
#include <functional>

#include "controls/SplitInterface.h"
#include "editing/iPodNoteField.h"

class SplitField : public iPodNoteField, public SplitInterface {
public:
    bool VerticalSplit = false;
    // The narrowest the holder lets the pane become; the pane never reads it.
    rb::Int32 MinWidth = 0;

    void HandleSplit(rb::Int32 dx, rb::Int32 dy) override;

    std::function<void()> Resized;

protected:
    virtual void Event_Resized();
};
