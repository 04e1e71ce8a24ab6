/*
 * Turns presses on the window background into window moves. MouseDown records the grab point and
 * decides whether the press is taken, and each MouseDrag shifts the window by the pointer's offset
 * from that point.
 */
#include "window_bases/DragWin.h"

#include <algorithm>

#include "mbs/WindowsMBS.h"
#include "rbframework/Control.h"

DragWin::DragWin() = default;
DragWin::~DragWin() = default;

bool DragWin::OnDIsabledControl(rb::Int32 x, rb::Int32 y) const {
    for (rb::Int32 i = 0; i < ControlCount(); ++i) {
        const rb::Ref<rb::RectControl> control = Control(i);
        if (!control || !control->Visible() || control->Enabled())
            continue;
        const rb::Int32 left = control->Left(), top = control->Top();
        // Bounds are inclusive: a control at Left 10 with Width 20 covers x from 10 to 30.
        if (left <= x && x <= left + control->Width() && top <= y && y <= top + control->Height())
            return true;
    }
    return false;
}

bool DragWin::Event_MouseDown(rb::Int32 x, rb::Int32 y) {
    if (rb::IsContextualClick())
        return false;
    DragX = x;
    DragY = y;
    if (!Draggable || OnDIsabledControl(x, y))
        return Event_DragWinMouseDown(x, y);
    Event_DragWinMouseDown(x, y);
    return true;
}

void DragWin::Event_MouseDrag(rb::Int32 x, rb::Int32 y) {
    if (Draggable) {
        // Read before the window moves.
        const rb::Ref<mbs::WindowRectMBS> titleBar = mbs::WindowTitleBarRectMBS(*this);
        // The pointer stays over the grab point: with DragX 40 and the drag at x 55, the window
        // moves 15 to the right.
        SetLeft(Left() + x - DragX);
        // The title bar stays below the menu bar; sideways nothing limits the window.
        const rb::Int32 lowestTop = mbs::MenuBarHeightMBS() + (titleBar ? titleBar->Height : 0);
        // With a 22-pixel menu bar and a 22-pixel title bar, Top never goes below 44.
        SetTop(std::max(lowestTop, Top() + y - DragY));
    }
    Event_DragWinMouseDrag(x, y);
}

bool DragWin::Event_DragWinMouseDown(rb::Int32, rb::Int32) { return false; }
void DragWin::Event_DragWinMouseDrag(rb::Int32, rb::Int32) {}
