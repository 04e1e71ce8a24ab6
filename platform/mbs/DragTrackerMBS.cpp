/*
 * Hands attaching and detaching to DragAttachAccess, detaches on destruction, and by default
 * answers every tracking message false until a subclass overrides it.
 */
#include "mbs/DragTrackerMBS.h"

#include "mbs/DragInternal.h"

namespace mbs {

DragTrackerMBS::DragTrackerMBS() = default;

DragTrackerMBS::~DragTrackerMBS() { Close(); }

bool DragTrackerMBS::AttachWindow(rb::Window& window) {
    return detail::DragAttachAccess::Attach(*this, window);
}

void DragTrackerMBS::Close() { detail::DragAttachAccess::Detach(*this); }

bool DragTrackerMBS::Event_Dragging(rb::Int32, const rb::Ref<DragItemMBS>&) { return false; }

} // namespace mbs
