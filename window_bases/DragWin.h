#pragma once
// A window moved by dragging its background: a press on the content area that no
// control takes, and not on a visible disabled control, starts a window drag that
// follows the pointer (the grab point stays under it) and never lets the title bar
// rise above the menu bar. The base of the main window and of the about box.
//
// Events: DragWin takes the framework window's MouseDown and MouseDrag (final here)
// and raises Event_DragWinMouseDown and Event_DragWinMouseDrag to the subclass:
//   - MouseDown: a contextual click answers false at once (nothing is raised).
//     Otherwise the point is recorded in DragX/DragY and Event_DragWinMouseDown is
//     raised; on a window drag its answer is disregarded and the press is taken;
//     when Draggable is off or the point lies on a visible disabled control, its
//     answer is the press's answer.
//   - MouseDrag: each drag of a taken press moves the window (while Draggable), then
//     raises Event_DragWinMouseDrag with the point in window coordinates.
// MouseUp, MouseMove and the rest stay the framework window's events.
#include "window_bases/DragTrackWindow.h"

class DragWin : public DragTrackWindow {
public:
    DragWin();
    ~DragWin() override;

    // The last press, in window coordinates: the grab point of a window drag.
    rb::Int32 DragX = 0;
    rb::Int32 DragY = 0;
    // Whether the background moves the window; true from construction.
    bool Draggable = true;

    // Whether the window point (x, y) lies on a visible, disabled control; all four
    // edges of a control count as on it.
    bool OnDIsabledControl(rb::Int32 x, rb::Int32 y) const;

protected:
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) final;
    void Event_MouseDrag(rb::Int32 x, rb::Int32 y) final;

    virtual bool Event_DragWinMouseDown(rb::Int32 x, rb::Int32 y);
    virtual void Event_DragWinMouseDrag(rb::Int32 x, rb::Int32 y);
};
