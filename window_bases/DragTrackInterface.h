#pragma once
// A drop target inside a window: an object that a DragTrackWindow offers each drag
// over the window and each drop on it (DragTrackWindow::RegisterReceiver). The window
// asks its targets in registration order and stops at the first that answers true, so
// a target decides from the pointer's position whether a drag concerns it.
#include "rbframework/Types.h"

namespace mbs {
class DragItemMBS;
}

class DragTrackInterface {
public:
    virtual ~DragTrackInterface() = default;

    // A drag is tracked over the window. `message` is the kit's tracking message:
    // 1 enter handler, 2 enter window, 3 in window, 4 leave window, 5 leave handler;
    // below 4 the pointer is inside the window. True claims the drag: this target
    // will take the drop and shows its own highlight.
    virtual bool HandleDrag(rb::Int32 message, const rb::Ref<mbs::DragItemMBS>& item) = 0;
    // The item was dropped on the window; true when this target took it.
    virtual bool HandleDrop(const rb::Ref<mbs::DragItemMBS>& item) = 0;
    // Whether drags are followed.
    virtual void SetTrackit(bool on) = 0;
    virtual bool Trackit() const = 0;
    // The window tells the target that it now holds the drag focus.
    virtual void SetDragFocus(bool on) = 0;
};
