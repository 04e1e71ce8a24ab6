// The droppable list as a drop target of its window: the holder is asked about each
// row the pointer reaches, the answered row is outlined (or the list ringed) and gets
// the drop; a refusal, leaving the list and a new drag; auto-scrolling near the edges
// one step per 100 ms on the test clock.
#include <gtest/gtest.h>

#include "controls/DroppableList.h"
#include "mbs/DragItemMBS.h"
#include "mbs/DragTest.h"
#include "mbs/SystemMBS.h"
#include "rbframework/Clock.h"
#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "rbframework/MenuBar.h"
#include "rbframework/Picture.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"
#include "window_bases/DragTrackWindow.h"
#include "window_bases/WindowMenuItem.h"

namespace {

using mbs::DragItemMBS;
using mbs::DragTest::SimulatedDrag;
using rb::Int32;
using rb::Ref;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// Y() uses this fixed height to turn a row into a pixel, so the list's default row height is set
// to it in SetUp; the automatic-height test sets it back to 0.
constexpr Int32 kRow = 20;
// SetUp installs this as the highlight colour, so an outline or ring is found by comparing
// captured pixels with it.
const rb::Color kRed = rb::RGB(255, 0, 0);

// A drag that carries one private "NtRw" flavour on item 1 with the given text. Tests tell drags
// apart by that text, as the new-drag test's answer does with "0;0".
Ref<DragItemMBS> RowDrag(const char* row) {
    auto item = rb::New<DragItemMBS>();
    item->Create();
    item->AddFlavorDataAsString(1, mbs::OSTypeFromStringMBS("NtRw"), row, true);
    return item;
}

// A shown window tracking drags, with one list in it. AcceptDrag and HandleDropEvent log each row
// they are given into `asked` and `drops`. The decision is left to `answer`, which tests replace.
class DroppableListTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // Windows of the drag dispatch list themselves in the Window menu.
        auto windowMenu = rb::New<WindowMenuItem>();
        // The item is named "WindowMenu" and put on an application menu bar before any window
        // opens. TearDown removes the bar again.
        windowMenu->SetName("WindowMenu");
        bar->Append(windowMenu);
        rb::SetApplicationMenuBar(bar);
        rb::testhooks::SetHighlightColor(kRed);
        // The list covers x 20..220 and y 20..170 of a 320 by 260 window, so a point such as
        // 280,240 is in the window but outside the list.
        window->SetBounds(200, 200, 320, 260);
        list->SetBounds(20, 20, 200, 150);
        list->SetDefaultRowHeight(kRow);
        // The row that `answer` returns is the one outlined and later dropped on.
        // DroppableList::kNothing refuses the place.
        list->AcceptDrag = [this](const Ref<DragItemMBS>& item, Int32 row) {
            asked.push_back(row);
            return answer(item, row);
        };
        // Returning true reports the drop as taken; the refusal test expects Drop() to fail when
        // no row was accepted.
        list->HandleDropEvent = [this](const Ref<DragItemMBS>&, Int32 row) {
            drops.push_back(row);
            return true;
        };
    }
    // The close is pumped through before the menu bar and highlight hook are reset, so no pending
    // pass runs with them gone.
    void TearDown() override {
        window->Close();
        PumpPasses();
        rb::SetApplicationMenuBar(nullptr);
        rb::testhooks::SetHighlightColor(std::nullopt);
    }
    // Rows are added before the list joins the window. The list is registered as a receiver only
    // once the window is active.
    void Open(Int32 rows) {
        for (Int32 i = 0; i < rows; ++i)
            list->AddRow("Row " + std::to_string(i));
        window->AddControl(list);
        window->Show();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
        window->RegisterReceiver(list);
    }
    // A point over a visible row, in the window's content coordinates.
    Int32 X() const { return list->Left() + 60; }
    // The row's vertical middle, one pixel below the list's top. For example, row 1 with no scroll
    // in a list at 20 gives 20 + 1 + 20 + 10 = 51.
    Int32 Y(Int32 row) const {
        return list->Top() + 1 + (row - list->ScrollPosition()) * kRow + kRow / 2;
    }
    // Captures without pumping, so it shows what has been painted by the time of the call.
    rb::Color Pixel(Int32 x, Int32 y) {
        return rb::CaptureWindowContent(*window)->Graphics()->Pixel(x, y);
    }
    // One scroll pause on the test clock, then a pump. The scroll test counts one step per call.
    void Step() {
        clock.Advance(DroppableList::kScrollPause);
        PumpPasses();
    }

    rb::TestClock clock;
    Ref<rb::MenuBar> bar = rb::New<rb::MenuBar>();
    Ref<DragTrackWindow> window = rb::New<DragTrackWindow>();
    Ref<DroppableList> list = rb::New<DroppableList>();
    // The default answers every row with itself, accepting the place under the pointer.
    std::function<Int32(const Ref<DragItemMBS>&, Int32)> answer = [](const Ref<DragItemMBS>&,
                                                                     Int32 row) { return row; };
    std::vector<Int32> asked;
    std::vector<Int32> drops;
};

TEST_F(DroppableListTest, TheHolderIsAskedAsRowsChangeAndTheDropGoesToTheAnsweredRow) {
    Open(5);
    // Row 2 is redirected to row 0; every other row is taken as it is.
    answer = [](const Ref<DragItemMBS>&, Int32 row) { return row == 2 ? 0 : row; };
    SimulatedDrag drag(RowDrag("4;0"));
    EXPECT_TRUE(drag.MoveTo(*window, X(), Y(1)));
    drag.MoveTo(*window, X() + 20, Y(1)); // the same row and column: not asked again
    EXPECT_EQ(asked, (std::vector<Int32>{1}));
    EXPECT_EQ(list->HiliteRow(), 1);
    // Top + 1 + kRow is the first line of row 1, where its outline shows.
    EXPECT_EQ(Pixel(X(), list->Top() + 1 + kRow), kRed) << "row 1 is outlined";

    drag.MoveTo(*window, X(), Y(2)); // the holder answers row 0 for it
    EXPECT_EQ(list->HiliteRow(), 0);
    EXPECT_NE(Pixel(X(), list->Top() + 1 + kRow), kRed) << "the outline moved";
    EXPECT_TRUE(drag.Drop());
    EXPECT_EQ(drops, (std::vector<Int32>{0}));
    // After the drop, the highlight is cleared and the list no longer tracks the drag.
    EXPECT_EQ(list->HiliteRow(), DroppableList::kNothing);
    EXPECT_FALSE(list->DragHandled());
}

TEST_F(DroppableListTest, BelowTheLastRowTheHolderMayTakeTheWholeListWhichIsRinged) {
    Open(3);
    SimulatedDrag drag(RowDrag("0;0"));
    // With 3 rows, Y(5) lies below the last row, so the holder is asked with -1, meaning the whole
    // list.
    drag.MoveTo(*window, X(), Y(5));
    EXPECT_EQ(asked, (std::vector<Int32>{-1}));
    EXPECT_TRUE(list->RingShown());
    EXPECT_TRUE(window->ControlRingShown());
    // At y Top + 70, which is inside the list, the ring covers columns Left and Left + 1 only.
    EXPECT_EQ(Pixel(list->Left() + 1, list->Top() + 70), kRed)
        << "two pixels along the list's left edge";
    EXPECT_NE(Pixel(list->Left() + 2, list->Top() + 70), kRed);
    drag.MoveTo(*window, X(), Y(1));
    EXPECT_FALSE(window->ControlRingShown()) << "an accepted row takes the ring away";
    drag.MoveTo(*window, X(), Y(5));
    EXPECT_TRUE(drag.Drop());
    EXPECT_EQ(drops, (std::vector<Int32>{-1}));
    EXPECT_FALSE(window->ControlRingShown());
}

TEST_F(DroppableListTest, ARefusedPlaceTakesNoDropAndAnUnansweredOneIsRowZero) {
    Open(3);
    answer = [](const Ref<DragItemMBS>&, Int32) { return DroppableList::kNothing; };
    {
        SimulatedDrag drag(RowDrag("0;0"));
        drag.MoveTo(*window, X(), Y(2));
        EXPECT_EQ(list->HiliteRow(), DroppableList::kNothing);
        EXPECT_FALSE(drag.Drop());
        EXPECT_TRUE(drops.empty());
        EXPECT_TRUE(list->DragHandled()) << "refused, still tracked";
    }
    // Without a holder, the place under the pointer is recorded as row 0.
    list->AcceptDrag = nullptr;
    SimulatedDrag drag(RowDrag("0;0"));
    drag.MoveTo(*window, X(), Y(2));
    EXPECT_EQ(list->HiliteRow(), 0);
}

TEST_F(DroppableListTest, LeavingTheWindowKeepsTheOutlineUntilThePointerIsSeenOutsideTheList) {
    Open(3);
    SimulatedDrag drag(RowDrag("0;0"));
    drag.MoveTo(*window, X(), Y(1));
    drag.Leave();
    EXPECT_EQ(list->HiliteRow(), 1);
    EXPECT_TRUE(list->DragHandled());
    // The list ends at x 220 and y 170, so 280,240 is outside it.
    drag.MoveTo(*window, 280, 240); // in the window, outside the list
    EXPECT_EQ(list->HiliteRow(), DroppableList::kNothing);
    EXPECT_FALSE(list->DragHandled());
    EXPECT_FALSE(drag.Drop());
}

TEST_F(DroppableListTest, ANewDragIsAskedAboutEvenOverTheRowTheLastOneWasAccepted) {
    Open(3);
    // The holder takes the drag of row 2 and refuses that of row 0.
    const Ref<DragItemMBS> first = RowDrag("2;0");
    const Ref<DragItemMBS> second = RowDrag("0;0");
    answer = [](const Ref<DragItemMBS>& item, Int32 row) {
        const bool ownRow = item->FlavorDataAsString(1, mbs::OSTypeFromStringMBS("NtRw")) == "0;0";
        return ownRow ? DroppableList::kNothing : row;
    };
    {
        SimulatedDrag drag(first);
        drag.MoveTo(*window, X(), Y(0));
        EXPECT_EQ(list->HiliteRow(), 0);
    } // leaves the window with row 0 accepted
    SimulatedDrag drag(second);
    drag.MoveTo(*window, X(), Y(0));
    EXPECT_EQ(asked, (std::vector<Int32>{0, 0})) << "asked about the new item";
    EXPECT_FALSE(drag.Drop());
    EXPECT_TRUE(drops.empty()) << "no drop on an answer given for another item";
}

TEST_F(DroppableListTest, RestingNearAnEdgeScrollsOneStepPerPauseOnTheClock) {
    Open(50);
    // (150 - 2) / 20 = 7 rows fit, so with 50 rows the scroll position is at most 43.
    const Int32 visible = (150 - 2) / kRow;
    SimulatedDrag drag(RowDrag("0;0"));
    // 145 is within half a row (10 pixels) of the list's 150-pixel height, which is the bottom
    // scroll zone.
    drag.MoveTo(*window, X(), list->Top() + 145); // y >= Height - h / 2
    const Int32 atEntry = list->ScrollPosition();
    EXPECT_GT(atEntry, 0) << "at once";
    EXPECT_TRUE(list->AutoScrolling());
    Step();
    Step();
    EXPECT_EQ(list->ScrollPosition(), atEntry + 2);
    // The row under the pointer, less one: the holder was asked before the last step scrolled.
    EXPECT_EQ(asked.back(), list->RowFromXY(60, 145) - 1)
        << "each step asks about the row, then scrolls";

    // Three rows down from the top of the view: 71 pixels from the list's top, outside both zones.
    drag.MoveTo(*window, X(), Y(list->ScrollPosition() + 3)); // away from the edge
    EXPECT_FALSE(list->AutoScrolling());
    const Int32 stopped = list->ScrollPosition();
    Step();
    EXPECT_EQ(list->ScrollPosition(), stopped);

    // Up: the first message over the top row records the hit, the next one scrolls.
    drag.MoveTo(*window, X(), list->Top() + 4);
    Step();
    Step();
    EXPECT_LT(list->ScrollPosition(), stopped);
    // 50 is past the end and is clamped to 50 - 7 = 43.
    list->SetScrollPosition(50);
    EXPECT_EQ(list->ScrollPosition(), 50 - visible);
    // Near the bottom edge, but the last row is already in view, so the step neither scrolls nor
    // keeps auto-scrolling.
    drag.MoveTo(*window, X(), list->Top() + 146);
    Step();
    EXPECT_EQ(list->ScrollPosition(), 50 - visible) << "the last row in view: no further";
    EXPECT_FALSE(list->AutoScrolling());
}

TEST_F(DroppableListTest, AnAutomaticRowHeightIsMeasuredForTheScrollZones) {
    // A height of 0 makes the list measure its row height. That height must then set the half-row
    // width of the scroll zones.
    list->SetDefaultRowHeight(0);
    Open(50);
    const Ref<rb::Graphics> g = window->MeasuringGraphics();
    const Int32 h = list->GetRowHeight(*g);
    EXPECT_EQ(h, list->RowHeight());
    SimulatedDrag drag(RowDrag("0;0"));
    // One pixel inside the bottom zone; for example, h = 17 gives 150 - 8 + 1 = 143.
    drag.MoveTo(*window, X(), list->Top() + 150 - h / 2 + 1);
    EXPECT_GT(list->ScrollPosition(), 0);
}

} // namespace
