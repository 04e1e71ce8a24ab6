/*
 * Dispatches drags and drops over the window. The kit's tracker and receiver, made at opening,
 * call back into this window, which offers each event to its registered targets in order and
 * otherwise decides itself. mHandled_ records that the window holds the drag and shows its ring,
 * and it routes the drop.
 */
#include "window_bases/DragTrackWindow.h"

#include <algorithm>

#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"
#include "window_bases/MyDragReceiver.h"
#include "window_bases/MyDragTracker.h"

DragTrackWindow::DragTrackWindow() = default;
DragTrackWindow::~DragTrackWindow() = default;

void DragTrackWindow::Event_MenuWindowOpen() {
    // The window is its own dispatch: the tracker and receiver hold it weakly, it
    // holds them.
    const rb::Ref<DragTrackInterface> self(weak_from_this().lock(),
                                           static_cast<DragTrackInterface*>(this));
    tr_ = rb::New<MyDragTracker>(*this);
    tr_->dti = self;
    re_ = rb::New<MyDragReceiver>(*this);
    re_->dti = self;
    mTrackit_ = true;
    Event_DragTrackWindowOpen();
}

bool DragTrackWindow::HandleDrag(rb::Int32 message, const rb::Ref<mbs::DragItemMBS>& item) {
    if (!Visible() || !mTrackit_)
        return false;
    // A snapshot: the run loop's turn after a target that declines may change the list.
    const std::vector<rb::Ref<DragTrackInterface>> targets = dragTrackers_;
    for (const rb::Ref<DragTrackInterface>& target : targets) {
        if (target->HandleDrag(message, item)) {
            // A target took the drag while the window held it, so the ring goes and the focus
            // passes to the target.
            if (mHandled_) {
                DrawFocus(false);
                mHandled_ = false;
                target->SetDragFocus(true);
            }
            return true;
        }
        rb::YieldToRunLoop();
    }
    // kDragLeaveWindow is the leave-window message, 4. For example, message 3 (in window) asks
    // Event_HandleDrag, while 5 (leave handler) only erases a ring.
    if (message < mbs::kDragLeaveWindow) { // entering or moving in the window
        if (Event_HandleDrag(item)) {
            DrawFocus(true);
            mHandled_ = true;
        }
    } else if (mHandled_) {
        DrawFocus(false);
        mHandled_ = false;
    }
    return mHandled_;
}

bool DragTrackWindow::HandleDrop(const rb::Ref<mbs::DragItemMBS>& item) {
    // The flag is cleared before the window's event runs, so the next drag starts without focus
    // whatever the event answers.
    if (mHandled_) {
        DrawFocus(false);
        mHandled_ = false;
        return Event_HandleDropEvent(item);
    }
    const std::vector<rb::Ref<DragTrackInterface>> targets = dragTrackers_;
    for (const rb::Ref<DragTrackInterface>& target : targets) {
        if (target->HandleDrop(item))
            return true;
        rb::YieldToRunLoop();
    }
    return false;
}

void DragTrackWindow::SetTrackit(bool on) { mTrackit_ = on; }
bool DragTrackWindow::Trackit() const { return mTrackit_; }
void DragTrackWindow::SetDragFocus(bool on) { DrawFocus(on); }

void DragTrackWindow::RegisterReceiver(const rb::Ref<DragTrackInterface>& target) {
    // A nil target would fail every later drag; it is refused here instead.
    if (!target)
        throw rb::NilObjectException("RegisterReceiver was given no drop target.");
    // Refs are compared by identity: registering the same object twice keeps one entry, so it is
    // asked once per drag.
    if (std::find(dragTrackers_.begin(), dragTrackers_.end(), target) == dragTrackers_.end())
        dragTrackers_.push_back(target);
}

void DragTrackWindow::UnregisterReceiver(const rb::Ref<DragTrackInterface>& target) {
    dragTrackers_.erase(std::remove(dragTrackers_.begin(), dragTrackers_.end(), target),
                        dragTrackers_.end());
}

void DragTrackWindow::DrawFocus(bool on) {
    if (on) {
        DrawFocusRing(true);
    } else {
        DrawFocusRing(false);
        // Erasing also refreshes the whole window, erasing its background, so the area under the
        // ring is redrawn.
        Refresh(true);
    }
}

void DragTrackWindow::Event_DragTrackWindowOpen() {}
bool DragTrackWindow::Event_HandleDrag(const rb::Ref<mbs::DragItemMBS>&) { return false; }
bool DragTrackWindow::Event_HandleDropEvent(const rb::Ref<mbs::DragItemMBS>&) { return false; }
