/*
 * Moves the pane's leading edge by each splitter step, then raises Resized.
 */
#include "editing/SplitField.h"

void SplitField::HandleSplit(rb::Int32 dx, rb::Int32 dy) {
    MoveLeadingEdge(*this, VerticalSplit, dx, dy);
    Event_Resized();
}

void SplitField::Event_Resized() {
    if (Resized)
        Resized();
}
