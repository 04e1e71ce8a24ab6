#pragma once
// The plug-in kit's drop receiving of a window; see DragTrackerMBS.h for when the kit
// calls it.
#include "rbframework/Types.h"

namespace rb {
class Window;
}

namespace mbs {

class DragItemMBS;
namespace detail {
struct DragAttachAccess;
}

class DragReceiverMBS {
public:
    DragReceiverMBS();
    virtual ~DragReceiverMBS();
    DragReceiverMBS(const DragReceiverMBS&) = delete;
    DragReceiverMBS& operator=(const DragReceiverMBS&) = delete;

    // Attaches the receiver to `window` (detaching it from an earlier one). False when
    // the window is closed.
    bool AttachWindow(rb::Window& window);
    void Close();
    rb::Window* AttachedWindow() const { return window_; }

protected:
    // True: the drop was taken.
    virtual bool Event_Received(const rb::Ref<DragItemMBS>& item);

private:
    friend struct detail::DragAttachAccess;
    rb::Window* window_ = nullptr;
};

} // namespace mbs
