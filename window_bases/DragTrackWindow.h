#pragma once
// A window that hands every drag over it and every drop on it to the drop targets
// registered with it (DragTrackInterface), in registration order; when no target
// claims a drag, the window's own events decide, and a window that takes the drag
// itself shows the framework's focus ring (Window::DrawFocusRing) until the drag
// leaves or drops.
//
// Drags reach the window through a MyDragTracker and a MyDragReceiver, which the
// window makes when it opens (the plug-in kit's tracker and receiver attached to it;
// mbs/DragTrackerMBS.h).
//
// Events: DragTrackWindow takes MenuWindow's Event_MenuWindowOpen (final) and raises
// Event_DragTrackWindowOpen after its tracker and receiver are in place. Close is
// MenuWindow's: a subclass handles Event_MenuWindowClose.
#include <vector>

#include "window_bases/DragTrackInterface.h"
#include "window_bases/MenuWindow.h"

class MyDragReceiver;
class MyDragTracker;

class DragTrackWindow : public MenuWindow, public DragTrackInterface {
public:
    DragTrackWindow();
    ~DragTrackWindow() override;

    // --- DragTrackInterface ---------------------------------------------------------
    // False while the window is hidden or Trackit is off. Otherwise the targets are
    // asked in order and the first that answers true wins (if the window showed its
    // ring, the ring is erased and the winner gets SetDragFocus(true)); when none
    // does, a message below 4 asks Event_HandleDrag (true draws the ring), a message
    // of 4 or more erases the ring. Answers whether the window holds the drag itself,
    // or true when a target won.
    bool HandleDrag(rb::Int32 message, const rb::Ref<mbs::DragItemMBS>& item) override;
    // With the ring shown: erases it and answers Event_HandleDropEvent; the targets are
    // not asked. Otherwise the first target that takes the drop answers true. Hidden
    // windows and Trackit off do not matter here.
    bool HandleDrop(const rb::Ref<mbs::DragItemMBS>& item) override;
    void SetTrackit(bool on) override;
    bool Trackit() const override;
    // Draws (true) or erases (false) the window's ring, as the window does for itself.
    void SetDragFocus(bool on) override;

    // Appends `target` unless that very object is registered already. Registered
    // targets are held strongly. A nil target raises rb::NilObjectException.
    void RegisterReceiver(const rb::Ref<DragTrackInterface>& target);
    // Removes `target` when it is registered.
    void UnregisterReceiver(const rb::Ref<DragTrackInterface>& target);

    const std::vector<rb::Ref<DragTrackInterface>>& DragTrackers() const { return dragTrackers_; }
    // The tracker and receiver made at opening; nullptr before.
    const rb::Ref<MyDragTracker>& Tracker() const { return tr_; }
    const rb::Ref<MyDragReceiver>& Receiver() const { return re_; }
    // Whether the window itself holds the drag (its ring is drawn).
    bool DragFocusHeld() const { return mHandled_; }

protected:
    // Makes the tracker and the receiver, turns tracking on, then raises
    // Event_DragTrackWindowOpen.
    void Event_MenuWindowOpen() final;

    virtual void Event_DragTrackWindowOpen();
    // The window's own decision whether to take a drag no target claimed (pointer
    // inside the window); false by default.
    virtual bool Event_HandleDrag(const rb::Ref<mbs::DragItemMBS>& item);
    // A drop on the window while it held the drag itself; false by default.
    virtual bool Event_HandleDropEvent(const rb::Ref<mbs::DragItemMBS>& item);

private:
    void DrawFocus(bool on);

    // Declared in this order so that they are released targets first, then the
    // receiver, then the tracker.
    rb::Ref<MyDragTracker> tr_;
    rb::Ref<MyDragReceiver> re_;
    std::vector<rb::Ref<DragTrackInterface>> dragTrackers_;
    bool mTrackit_ = true;
    bool mHandled_ = false;
};
