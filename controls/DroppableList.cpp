/*
 * Turns the list into a drop target. Tracking messages from the drag kit go to HandleDrag, which
 * starts fresh state for each new drag item, converts the pointer to list coordinates and lets
 * CheckDrag decide on edge scrolling and on the row and column under the pointer. SetHit asks
 * Event_AcceptDrag which row to outline, or whether the whole list takes the drop, and records the
 * answer in mHiliteRow and mAccepted; the cell background paint draws the row outline, and
 * DrawFocus draws the ring around the whole list. A repeating timer keeps scrolling while the
 * pointer rests in an edge zone, and HandleDrop hands an accepted drop to Event_HandleDrop and
 * clears the highlight.
 */
#include "controls/DroppableList.h"

#include <algorithm>
#include <cmath>

#include "mbs/DragItemMBS.h"
#include "mbs/DragTrackerMBS.h"
#include "rbframework/Graphics.h"
#include "rbframework/Window.h"
#include "utilities/RectControlExtensions.h"

DroppableList::DroppableList() {
    scrollTimer_ = std::make_unique<rb::Timer>();
    // Each tick of the timer runs one auto-scroll step.
    scrollTimer_->Action = [this](rb::Timer&) { AutoScrollStep(); };
}

DroppableList::~DroppableList() = default;

// When a scroll bar is shown, its width is left out of the hit tests and of the ring.
rb::Int32 DroppableList::RightAllowance() const { return ScrollBarVertical() ? kScrollBar : 0; }

rb::Int32 DroppableList::BottomAllowance() const { return ScrollBarHorizontal() ? kScrollBar : 0; }

void DroppableList::Event_BaseListBoxOpen() {
    mRowHit = kNothing;
    mFocusCell = -1;
    mHiliteRow = kNothing;
    Event_DroppableListOpen();
}

// --- Tracking ------------------------------------------------------------------------------

void DroppableList::StartNewDrag() {
    // Clears what an earlier drag left behind: the outlined cell is repainted and the ring erased
    // before the state is reset.
    if (mHiliteRow >= 0)
        InvalidateCell(mHiliteRow, mFocusCell);
    if (ringShown_)
        DrawFocus(false);
    mHandled = false;
    mAccepted = false;
    mHiliteRow = kNothing;
    mRowHit = kNothing;
    mColHit = -1;
    mSecondStroke = false;
    StopAutoScroll();
}

bool DroppableList::HandleDrag(rb::Int32 message, const rb::Ref<mbs::DragItemMBS>& item) {
    // An answer given for an earlier drag never stands for this one.
    if (message == mbs::kDragEnterHandler || dragItem_.lock() != item) {
        StartNewDrag();
        dragItem_ = item;
    }
    // Leave messages, later messages and a nil item keep mHandled and the highlight as they are;
    // only the auto-scroll stops.
    if (message >= mbs::kDragLeaveWindow || !item) {
        StopAutoScroll(); // the outline or ring stays until a later message decides
        return mHandled;
    }
    const rb::Int32 px = item->MouseX();
    const rb::Int32 py = item->MouseY();
    // The item's pointer position is global; subtracting the list's absolute position gives list
    // coordinates.
    const rb::Int32 x = px - RectControlExtensions::AbsoluteLeft(*this);
    const rb::Int32 y = py - RectControlExtensions::AbsoluteTop(*this);
    // The test is strict, so the outermost pixel row and column and the scroll bars count as
    // outside.
    const bool inside =
        x > 0 && x < Width() - RightAllowance() && y > 0 && y < Height() - BottomAllowance();
    if (inside) {
        mHandled = true;
        // When SetHit left mSecondStroke set after repainting an earlier highlight, the whole-list
        // ring is drawn again before the hit test.
        if (mSecondStroke) {
            mSecondStroke = false;
            DrawFocus(true);
        }
        // A true answer from CheckDrag means the pointer is in an edge zone: the list scrolls one
        // step now, and the timer repeats the step while the pointer stays there.
        if (CheckDrag(item, x, y)) {
            ScrollHorizontal(mScrollHorizontal);
            ScrollVertical(mScrollVertical);
            StartAutoScroll(item, x, y);
        } else {
            StopAutoScroll();
        }
    } else if (mHandled) {
        // The pointer left after the list had taken the drag: the ring or outline goes, and the
        // answer becomes false.
        if (mHiliteRow < 0)
            DrawFocus(false);
        else
            InvalidateCell(mHiliteRow, mFocusCell);
        mHiliteRow = kNothing;
        mRowHit = kNothing;
        mColHit = -1;
        RefreshList();
        mAccepted = false;
        mHandled = false;
        StopAutoScroll();
    }
    return mHandled;
}

bool DroppableList::CheckDrag(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 x, rb::Int32 y) {
    ResetScrollProperties();
    rb::Window* window = RectControlExtensions::pWindow(*this);
    if (!window)
        return false;
    const rb::Ref<rb::Graphics> g = window->MeasuringGraphics();
    const double h = GetRowHeight(*g);
    const double header = HasHeading() ? kHeading : 0;
    const double bottom = BottomAllowance();
    // Example: a 200-pixel list with no heading, no horizontal bar and 18-pixel rows shows
    // floor(200 / 18) = 11 rows.
    const double visibleRows = std::floor((Height() - header - bottom) / h);
    bool due = false;
    // The list scrolls up only when the last hit row is past row 0 and the pointer is within half
    // a row of the top of the rows.
    if (mRowHit > 0 && y < header + h / 2) {
        mScrollVertical = -1;
        due = true;
    } else if (ScrollPosition() + visibleRows < ListCount() && y >= Height() - h / 2 - bottom) {
        mScrollVertical = 1;
        due = true;
    }
    rb::Int32 row = RowFromXY(x, y);
    // Empty space below the last row counts as row -1.
    if (row >= ListCount())
        row = -1;
    if (ScrollBarHorizontal()) {
        const rb::Int32 visibleWidth = ScrollBarVertical() ? Width() - kScrollBar : Width();
        rb::Int32 totalWidth = 0;
        for (rb::Int32 c = 0; c < ColumnCount(); ++c)
            totalWidth += WidthActual(c);
        if (ScrollPositionX() > 0 && x <= kEdgeZone) {
            mScrollHorizontal = -kSidewaysStep;
            due = true;
        } else if (ScrollPositionX() < totalWidth - visibleWidth && x >= visibleWidth - kEdgeZone) {
            mScrollHorizontal = kSidewaysStep;
            due = true;
        }
    }
    const rb::Int32 column = ColumnFromXY(x, y);
    // After a scroll, different rows lie under the pointer, so the hit is checked again even when
    // the row and column numbers stay the same.
    if (due || row != mRowHit || column != mColHit)
        SetHit(item, row, column);
    return due;
}

void DroppableList::SetHit(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row, rb::Int32 column) {
    mColHit = column;
    if (mHiliteRow >= 0) {
        mSecondStroke = true;
        InvalidateCell(mHiliteRow, mFocusCell);
    }
    mRowHit = row;
    // With a focus cell, the holder is asked only while the pointer is in that column; anywhere
    // else the drop is refused.
    if (mFocusCell < 0 || mFocusCell == mColHit) {
        // The holder answers with the row to outline, with kWholeList for the whole list, or with
        // a value below kWholeList to refuse the drop.
        mHiliteRow = Event_AcceptDrag(item, mRowHit);
        if (mHiliteRow < kWholeList) { // -2, or an answer that means nothing
            mHiliteRow = kNothing;
            mAccepted = false;
            RefreshList();
            mSecondStroke = false;
        } else {
            mAccepted = true;
            if (mHiliteRow == kWholeList) {
                // The whole list takes the drop, so the ring goes around all of it.
                DrawFocus(true);
            } else {
                mSecondStroke = false;
                // Repainting the row's cell lets the background paint event draw the outline.
                InvalidateCell(mHiliteRow, mFocusCell);
                RefreshList();
            }
        }
    } else {
        mAccepted = false;
        mHiliteRow = kNothing;
        RefreshList();
    }
}

bool DroppableList::HandleDrop(const rb::Ref<mbs::DragItemMBS>& item) {
    StopAutoScroll();
    // A drop the list did not accept is refused, and the holder is not called.
    if (!mAccepted)
        return false;
    // The highlight goes first: the holder sees the list as it will stay.
    if (mHiliteRow >= 0)
        InvalidateCell(mHiliteRow, mFocusCell);
    else
        DrawFocus(false);
    // The row handed over is the outlined row or kWholeList.
    const bool taken = Event_HandleDrop(item, mHiliteRow);
    mHiliteRow = kNothing;
    mAccepted = false;
    mHandled = false;
    return taken;
}

// --- Scrolling -----------------------------------------------------------------------------

void DroppableList::ResetScrollProperties() {
    mScrollVertical = 0;
    mScrollHorizontal = 0;
}

void DroppableList::ScrollHorizontal(rb::Int32 delta) {
    // A delta of 0, which CheckDrag leaves for an axis that needs no scroll, keeps the position.
    SetScrollPositionX(ScrollPositionX() + delta);
}

void DroppableList::ScrollVertical(rb::Int32 delta) { SetScrollPosition(ScrollPosition() + delta); }

void DroppableList::StartAutoScroll(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 x,
                                    rb::Int32 y) {
    // The local point is kept so CheckDrag can run again, and the global point so that any pointer
    // movement is noticed.
    scrollItem_ = item;
    scrollX_ = x;
    scrollY_ = y;
    scrollGlobalX_ = item->MouseX();
    scrollGlobalY_ = item->MouseY();
    // The timer fires every kScrollPause until StopAutoScroll turns it off.
    scrollTimer_->SetPeriod(kScrollPause);
    scrollTimer_->SetMode(rb::Timer::ModeMultiple);
}

void DroppableList::StopAutoScroll() {
    scrollTimer_->SetMode(rb::Timer::ModeOff);
    scrollItem_.reset();
}

bool DroppableList::AutoScrolling() const { return scrollTimer_->Mode() != rb::Timer::ModeOff; }

// One step while the pointer rests where the last tracking message found it; a move,
// a leave or a drop comes as a tracking message and takes over.
void DroppableList::AutoScrollStep() {
    const rb::Ref<mbs::DragItemMBS> item = scrollItem_.lock();
    // The step stops when the drag item is gone, when the list no longer takes the drag, or when
    // the pointer has moved since the last tracking message.
    if (!item || !mHandled || item->MouseX() != scrollGlobalX_ ||
        item->MouseY() != scrollGlobalY_) {
        StopAutoScroll();
        return;
    }
    // CheckDrag works out the scroll deltas again at the stored point; once that point is out of
    // the edge zones, for instance after scrolling to an end, the timer stops.
    if (!CheckDrag(item, scrollX_, scrollY_)) {
        StopAutoScroll();
        return;
    }
    ScrollHorizontal(mScrollHorizontal);
    ScrollVertical(mScrollVertical);
}

// --- Drawing -------------------------------------------------------------------------------

rb::Int32 DroppableList::GetRowHeight(rb::Graphics& g) const {
    // A fixed row height wins; an automatic height (0 or less) is measured.
    if (DefaultRowHeight() > 0)
        return DefaultRowHeight();
    // Automatic height (0 or less): measured, as the framework measures its rows.
    g.SetTextFont(TextFont());
    g.SetTextSize(TextSize());
    g.SetBold(Bold());
    g.SetItalic(Italic());
    g.SetUnderline(Underline());
    // Example: a 14-pixel text height gives 16, or 18 in a hierarchical list.
    return std::max<rb::Int32>(g.TextHeight(), Hierarchical() ? 18 : 16);
}

void DroppableList::DrawFocus(bool on) {
    rb::Window* window = RectControlExtensions::pWindow(*this);
    if (on) {
        // Around the rows and heading, the scroll bars left out.
        if (window)
            window->DrawControlRing(RectControlExtensions::pLeft(*this),
                                    RectControlExtensions::pTop(*this), Width() - RightAllowance(),
                                    Height() - BottomAllowance(), kRingWidth);
        // ringShown_ records whether a ring was drawn, so it is erased only when there is one.
        ringShown_ = window != nullptr;
        return;
    }
    if (window && ringShown_)
        window->EraseControlRing();
    ringShown_ = false;
    // Repainting the whole list clears any outline left in the cells.
    Refresh(true);
}

void DroppableList::RefreshList() {
    if (ringShown_) {
        if (rb::Window* window = RectControlExtensions::pWindow(*this))
            window->EraseControlRing();
        ringShown_ = false;
    }
    Refresh(true);
}

bool DroppableList::Event_BaseListBoxCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                         rb::Int32 column) {
    // The holder paints first, and on the highlighted row the outline goes on top.
    const bool answer = Event_DroppableListCellBackgroundPaint(g, row, column);
    if (row != mHiliteRow)
        return answer;
    g.SetForeColor(rb::HighlightColor());
    g.SetPenHeight(2);
    g.SetPenWidth(2);
    if (mFocusCell < 0) {
        // One rectangle around the whole row, each cell drawing its part.
        g.DrawLine(0, 0, g.Width(), 0);
        g.DrawLine(0, g.Height() - g.PenHeight(), g.Width(), g.Height() - g.PenHeight());
        if (column == 0)
            g.DrawLine(0, 0, 0, g.Height() - 1);
        // The right edge goes in the last column wider than 0: with widths 100, 0, 50, 0 that is
        // column 2.
        rb::Int32 last = 0;
        for (rb::Int32 c = 0; c < ColumnCount(); ++c)
            if (WidthActual(c) > 0)
                last = c;
        if (column == last) {
            const rb::Int32 x = g.Width() - (g.PenWidth() + 2);
            g.DrawLine(x, 0, x, g.Height() - g.PenHeight());
        }
    } else if (column == mFocusCell && column == mColHit) {
        // With a focus cell, only that cell is outlined, and only while the pointer is in its
        // column.
        g.DrawRect(0, 0, g.Width() - (g.PenWidth() + 1), g.Height() - g.PenHeight());
    }
    return answer;
}

// Draws or erases a one-pixel ring around one cell, or around the whole row width when column is
// below 0, in window coordinates and clipped to the area inside the scroll bars.
void DroppableList::CellFocus(rb::Int32 row, rb::Int32 column, bool on) {
    rb::Window* window = RectControlExtensions::pWindow(*this);
    if (!window)
        return;
    const rb::Ref<rb::Graphics> g = window->MeasuringGraphics();
    const rb::Int32 h = GetRowHeight(*g);
    const rb::Int32 cellWidth = column < 0 ? Width() - RightAllowance() : WidthActual(column) - 2;
    rb::Int32 x0 = 0;
    for (rb::Int32 c = 0; c < column; ++c)
        x0 += WidthActual(c);
    const rb::Int32 header = HasHeading() ? kHeading : 0;
    // Example: row 7 of a list scrolled to row 3, with 18-pixel rows and no heading, gives top = 4
    // * 18 + 1 = 73.
    const rb::Int32 t = (row - ScrollPosition()) * h + 1 + header;
    const rb::Int32 l = x0 + 1;
    const rb::Int32 w = std::min(cellWidth - 2, Width() - RightAllowance() - (l + 1));
    const rb::Int32 hh = std::min(h - 2, Height() - BottomAllowance() - (t + 1));
    if (on) {
        window->DrawControlRing(RectControlExtensions::pLeft(*this) + l + 1,
                                RectControlExtensions::pTop(*this) + t + 1, w, hh, 1);
    } else {
        window->EraseControlRing();
        RefreshRect(l + 1, t + 1, w, hh, true);
    }
}

void DroppableList::SetFocusCell(rb::Int32 column) {
    // Example with 3 columns: 2 is kept, while 3 or -5 become -1, which means the whole row.
    mFocusCell = column < -1 || column > ColumnCount() - 1 ? -1 : column;
}

// --- The events' defaults --------------------------------------------------------------------

void DroppableList::Event_DroppableListOpen() { BaseListBox::Event_BaseListBoxOpen(); }

rb::Int32 DroppableList::Event_AcceptDrag(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row) {
    // Without an AcceptDrag handler the answer is 0.
    return AcceptDrag ? AcceptDrag(item, row) : 0;
}

bool DroppableList::Event_HandleDrop(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row) {
    // Without a handler the drop is not taken.
    return HandleDropEvent ? HandleDropEvent(item, row) : false;
}

bool DroppableList::Event_DroppableListCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                           rb::Int32 column) {
    return BaseListBox::Event_BaseListBoxCellBackgroundPaint(g, row, column);
}
