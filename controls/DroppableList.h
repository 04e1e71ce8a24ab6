#pragma once
// A list box that is a drop target inside a DragTrackWindow (registered with
// RegisterReceiver). While a drag moves over its rows it asks its holder through
// AcceptDrag where the drop would land: a row (outlined), the whole list (a ring
// around it, on the window) or nowhere. Resting near an edge scrolls the rows or the
// columns, one step per 100 ms on a timer (the drag's tracking is never held up). On a
// drop it hands the item and the accepted row to HandleDrop.
//
// Tracking: the pointer counts as inside when 0 < x < Width - right allowance and
// 0 < y < Height - bottom allowance (x, y from the list's top-left corner; the
// allowances are 16 pixels where a scroll bar is on). AcceptDrag is asked whenever the
// row or column under the pointer changes (row -1 below the last row) and at each
// auto-scroll step; its answer -2 refuses, -1 accepts on the whole list, a row >= 0
// accepts on that row (any other answer refuses). A tracking message with the pointer
// outside clears everything; leaving the window leaves the outline as it is until the
// next drag. The first tracking message of a new drag (a new item, or the kit's "enter
// handler") starts from nothing accepted, so the holder is asked about that drag even
// over the same row.
//
// Events (defaults: the handlers below, or the ListBox's for Open and
// CellBackgroundPaint): Event_DroppableListOpen after the drop state is cleared;
// Event_AcceptDrag (unhandled: 0, the first row); Event_HandleDrop, only after an
// accepting answer, with the row accepted last and the highlight already cleared
// (unhandled: false); Event_DroppableListCellBackgroundPaint before the outline is drawn.
#include <functional>
#include <memory>

#include "controls/BaseListBox.h"
#include "window_bases/DragTrackInterface.h"
#include "window_bases/ScrollableInterface.h"

namespace mbs {
class DragItemMBS;
}

class DroppableList : public BaseListBox, public DragTrackInterface, public ScrollableInterface {
public:
    DroppableList();
    ~DroppableList() override;

    static constexpr rb::Int32 kNothing = -2;      // AcceptDrag: refused; mHiliteRow: none
    static constexpr rb::Int32 kWholeList = -1;    // AcceptDrag: the list, ringed
    static constexpr rb::Int32 kScrollBar = 16;    // the allowance of a scroll bar
    static constexpr rb::Int32 kHeading = 17;      // the heading's band
    static constexpr rb::Int32 kScrollPause = 100; // ms between auto-scroll steps
    static constexpr rb::Int32 kEdgeZone = 10;     // pixels of a horizontal scroll zone
    static constexpr rb::Int32 kSidewaysStep = 5;  // pixels per horizontal step
    static constexpr rb::Int32 kRingWidth = 2;

    // --- DragTrackInterface ------------------------------------------------------------
    bool HandleDrag(rb::Int32 message, const rb::Ref<mbs::DragItemMBS>& item) override;
    bool HandleDrop(const rb::Ref<mbs::DragItemMBS>& item) override;
    // Kept for the window; the list does not consult it.
    void SetTrackit(bool on) override { mTrackit = on; }
    bool Trackit() const override { return mTrackit; }
    void SetDragFocus(bool) override {}

    // --- ScrollableInterface (the list scrolls itself; the framework clamps) -------------
    void ScrollHorizontal(rb::Int32 delta) override; // pixels
    void ScrollVertical(rb::Int32 delta) override;   // rows

    // The height of one row: DefaultRowHeight when above 0, else measured with `g` in
    // the list's font as the framework does (never 0).
    rb::Int32 GetRowHeight(rb::Graphics& g) const;
    // Records a new hit and asks the holder (AcceptDrag).
    void SetHit(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row, rb::Int32 column);
    // An outline drawn straight around one cell (column -1: the row), or erased.
    void CellFocus(rb::Int32 row, rb::Int32 column, bool on);
    // -1: row mode; a column: only that column's cells are targets.
    rb::Int32 FocusCell() const { return mFocusCell; }
    void SetFocusCell(rb::Int32 column);
    rb::Int32 RowHit() const { return mRowHit; }
    void SetRowHit(rb::Int32 row) { mRowHit = row; }

    // The drop state, for those who draw or test it.
    bool DragHandled() const { return mHandled; }
    bool DragAccepted() const { return mAccepted; }
    rb::Int32 HiliteRow() const { return mHiliteRow; }
    rb::Int32 ColHit() const { return mColHit; }
    // Whether the list's ring is drawn on its window.
    bool RingShown() const { return ringShown_; }
    bool AutoScrolling() const;

    std::function<rb::Int32(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row)> AcceptDrag;
    std::function<bool(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row)> HandleDropEvent;

protected:
    void Event_BaseListBoxOpen() final;
    bool Event_BaseListBoxCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                              rb::Int32 column) final;

    virtual void Event_DroppableListOpen();
    virtual rb::Int32 Event_AcceptDrag(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row);
    virtual bool Event_HandleDrop(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row);
    virtual bool Event_DroppableListCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                        rb::Int32 column);

private:
    // Whether an auto-scroll step is due at (x, y); asks the holder again when the
    // row or column under the pointer changed or a step is due.
    bool CheckDrag(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 x, rb::Int32 y);
    void DrawFocus(bool on);
    void ResetScrollProperties();
    // The original's "Refresh with erase", which also wiped the ring off the window.
    void RefreshList();
    // Forgets what an earlier drag left (its outline or ring included).
    void StartNewDrag();
    void StartAutoScroll(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 x, rb::Int32 y);
    void StopAutoScroll();
    void AutoScrollStep();
    rb::Int32 RightAllowance() const;
    rb::Int32 BottomAllowance() const;

    bool mHandled = false;
    rb::Int32 mRowHit = kNothing;
    bool mAccepted = false;
    rb::Int32 mFocusCell = -1;
    rb::Int32 mColHit = 0;
    rb::Int32 mHiliteRow = kNothing;
    bool mTrackit = true;
    rb::Int32 mScrollVertical = 0;
    rb::Int32 mScrollHorizontal = 0;
    bool mSecondStroke = false;

    bool ringShown_ = false;
    // The drag the state belongs to.
    rb::WeakRef<mbs::DragItemMBS> dragItem_;
    // The auto-scroll: where the pointer rests (list and global coordinates).
    std::unique_ptr<rb::Timer> scrollTimer_;
    rb::WeakRef<mbs::DragItemMBS> scrollItem_;
    rb::Int32 scrollX_ = 0, scrollY_ = 0, scrollGlobalX_ = 0, scrollGlobalY_ = 0;
};
