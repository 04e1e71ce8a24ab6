#pragma once
// The plug-in kit's drag tracking of a window: a tracker attached to a window hears of
// every drag over it (Event_Dragging with the tracking messages), a receiver of every
// drop on it (Event_Received). On this platform Qt's drag events of the window are
// turned into the kit's calls:
//
//   Qt event over the window        kit call
//   drag enters the window          Dragging 1 (enter handler), then 2 (enter window)
//   drag moves in the window        Dragging 3 (in window), also right after entering
//   drag leaves the window          Dragging 4 (leave window), then 5 (leave handler)
//   drop on the window              Received, then Dragging 4 and 5
//
// The drag's data is one DragItemMBS per drag over the window, the same object for
// every call of that drag. The answer of Dragging 3 decides whether the drag may drop
// at that point (the platform shows it); the answer of Received whether the drop was
// taken. Several trackers of one window are called in the order they were attached,
// and the drag may drop when one of them answers true; receivers are asked in that
// order until one takes the drop. A drag over one of the window's controls that takes
// drops itself (a text field) still reaches the tracker; when the trackers answer
// false the control handles it as it would without them.
//
// Calls come on the user-interface thread, from the run loop. An exception that
// escapes Event_Dragging or Event_Received is reported as unhandled
// (rb::ReportUnhandledException) and counts as false.
#include "rbframework/Types.h"

namespace rb {
class Window;
}

namespace mbs {

class DragItemMBS;
namespace detail {
struct DragAttachAccess;
}

// The tracking messages of Event_Dragging, in the order a drag raises them.
enum DragMessage : rb::Int32 {
    kDragEnterHandler = 1,
    kDragEnterWindow = 2,
    kDragInWindow = 3,
    kDragLeaveWindow = 4,
    kDragLeaveHandler = 5,
};

class DragTrackerMBS {
public:
    DragTrackerMBS();
    virtual ~DragTrackerMBS();
    DragTrackerMBS(const DragTrackerMBS&) = delete;
    DragTrackerMBS& operator=(const DragTrackerMBS&) = delete;

    // Attaches the tracker to `window` (detaching it from an earlier one). False when
    // the window is closed.
    bool AttachWindow(rb::Window& window);
    // Detaches it; no more calls come.
    void Close();
    // The window it is attached to; nullptr when none.
    rb::Window* AttachedWindow() const { return window_; }

protected:
    // The answer true means that the drag may drop here.
    virtual bool Event_Dragging(rb::Int32 message, const rb::Ref<DragItemMBS>& item);

private:
    friend struct detail::DragAttachAccess;
    rb::Window* window_ = nullptr;
};

} // namespace mbs
