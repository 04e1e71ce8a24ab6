#include "editing/SplitField.h"

void SplitField::HandleSplit(rb::Int32 dx, rb::Int32 dy) {
    if (VerticalSplit) {
        SetTop(Top() + dy);
        SetHeight(Height() - dy);
    } else {
        SetLeft(Left() + dx);
        SetWidth(Width() - dx);
    }
    Event_Resized();
}

void SplitField::Event_Resized() {
    if (Resized)
        Resized();
}
