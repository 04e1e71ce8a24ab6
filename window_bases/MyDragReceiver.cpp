/*
 * Forwards each drop the kit delivers to the window's dispatch through a weak link, so the
 * receiver does not keep its window alive.
 */
#include "window_bases/MyDragReceiver.h"

#include "rbframework/Exceptions.h"

MyDragReceiver::MyDragReceiver(rb::Window& w) { AttachWindow(w); }

MyDragReceiver::~MyDragReceiver() = default;

// After Kill, every further drop raises rb::NilObjectException.
void MyDragReceiver::Kill() { dti.reset(); }

bool MyDragReceiver::Event_Received(const rb::Ref<mbs::DragItemMBS>& item) {
    const rb::Ref<DragTrackInterface> target = dti.lock();
    if (!target)
        throw rb::NilObjectException("The drag receiver has no target.");
    return target->HandleDrop(item);
}
