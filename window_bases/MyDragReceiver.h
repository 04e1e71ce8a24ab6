#pragma once
// Hands the kit's drops on a window to a drop-target dispatch (`dti`, normally the
// window itself, a DragTrackWindow), answers unchanged.
#include "mbs/DragReceiverMBS.h"
#include "window_bases/DragTrackInterface.h"

class MyDragReceiver : public mbs::DragReceiverMBS {
public:
    // Attaches the receiver to `w`; whether that worked is not looked at. `dti` stays
    // nil: the window sets it.
    explicit MyDragReceiver(rb::Window& w);
    ~MyDragReceiver() override;

    // Held weakly: the window that owns the receiver is normally its dti.
    rb::WeakRef<DragTrackInterface> dti;
    void Kill();

protected:
    // dti.HandleDrop(item); a nil dti raises rb::NilObjectException.
    bool Event_Received(const rb::Ref<mbs::DragItemMBS>& item) override;
};
