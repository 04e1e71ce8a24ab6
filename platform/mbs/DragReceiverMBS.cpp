/*
 * Hands attaching and detaching to DragAttachAccess, detaches on destruction, and by default takes
 * no drop until a subclass overrides Event_Received.
 */
#include "mbs/DragReceiverMBS.h"

#include "mbs/DragInternal.h"

namespace mbs {

DragReceiverMBS::DragReceiverMBS() = default;

DragReceiverMBS::~DragReceiverMBS() { Close(); }

bool DragReceiverMBS::AttachWindow(rb::Window& window) {
    return detail::DragAttachAccess::Attach(*this, window);
}

void DragReceiverMBS::Close() { detail::DragAttachAccess::Detach(*this); }

bool DragReceiverMBS::Event_Received(const rb::Ref<DragItemMBS>&) { return false; }

} // namespace mbs
