#pragma once
// Hands the kit's tracking calls of a window to a drop-target dispatch (`dti`,
// normally the window itself, a DragTrackWindow), answers unchanged.
#include "mbs/DragTrackerMBS.h"
#include "window_bases/DragTrackInterface.h"

class MyDragTracker : public mbs::DragTrackerMBS {
public:
    // Attaches the tracker to `w`; whether that worked is not looked at. `dti` stays
    // nil: the window sets it.
    explicit MyDragTracker(rb::Window& w);
    ~MyDragTracker() override;

    // Held weakly: the window that owns the tracker is normally its dti.
    rb::WeakRef<DragTrackInterface> dti;
    // Drops `dti`.
    void Kill();

protected:
    // dti.HandleDrag(message, item); a nil dti raises rb::NilObjectException.
    bool Event_Dragging(rb::Int32 message, const rb::Ref<mbs::DragItemMBS>& item) override;
};
