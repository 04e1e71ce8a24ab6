/*
 * Forwards each tracking call the kit makes over the window to the window's dispatch through a
 * weak link, answering with the dispatch's claim.
 */
#include "window_bases/MyDragTracker.h"

#include "rbframework/Exceptions.h"

MyDragTracker::MyDragTracker(rb::Window& w) { AttachWindow(w); }

MyDragTracker::~MyDragTracker() = default;

void MyDragTracker::Kill() { dti.reset(); }

bool MyDragTracker::Event_Dragging(rb::Int32 message, const rb::Ref<mbs::DragItemMBS>& item) {
    // The dispatch is locked for the call, so it stays alive while it handles the drag.
    const rb::Ref<DragTrackInterface> target = dti.lock();
    if (!target)
        throw rb::NilObjectException("The drag tracker has no target.");
    return target->HandleDrag(message, item);
}
