// The split pane: its drag zone and grip, resize steps within its limits handed on to
// the attached panes, SetSplitter, the pane that is itself attached, Open, the cursor
// and the dimple grip.
#include <vector>

#include <gtest/gtest.h>

#include "ControlWindowTest.h"
#include "controls/SplitContainer.h"
#include "rbframework/Color.h"
#include "rbframework/Cursor.h"
#include "rbframework/TabPanel.h"
#include "rbframework/TestInput.h"

namespace {

using controlstest::Log;
using rb::Int32;
namespace input = rb::testinput;

// A pane that follows the splitter and records each step.
struct Pane : SplitInterface {
    // One entry for each call, in call order, so tests can compare the exact sequence of steps.
    std::vector<std::pair<Int32, Int32>> steps;
    void HandleSplit(Int32 dx, Int32 dy) override { steps.emplace_back(dx, dy); }
};

// A grip lent by a control at (theLeft, theTop) of the container: its left 10 x 10.
struct Grip : SplitterInterface {
    // The container is told the grip sits at left 30, top 0. inSplitter below answers in the
    // grip's own coordinates, 0 to 9 on each axis.
    Int32 left = 30, top = 0;
    // The bounds include 0 and exclude 10. For a point at x 35 in the container, the grip gets x 5
    // (inside); for 45 it gets 15 (outside).
    bool inSplitter(Int32 x, Int32 y) override { return 0 <= x && x < 10 && 0 <= y && y < 10; }
    Int32 theTop() override { return top; }
    Int32 theLeft() override { return left; }
};

class SplitContainerTest : public controlstest::ControlWindowTest {
protected:
    // A 100 x 200 pane at (10, 10), at least 50 wide, a pane attached to it.
    void SetUp() override {
        // The base setup runs first so the window exists before Add places the container in it.
        ControlWindowTest::SetUp();
        split = Add<SplitContainer>(10, 10, 100, 200);
        split->SetMinWidth(50);
        split->SetMinHeight(40);
        // Attaching here means every drag or SetSplitter step in each test is passed on to pane.
        split->Attach(pane);
    }

    rb::Ref<SplitContainer> split;
    // The pane is made when the fixture is built, before SetUp runs, so Attach always gets a live
    // object.
    rb::Ref<Pane> pane = rb::New<Pane>();
};

TEST_F(SplitContainerTest, TheDragZoneIsTheTrailingEdgeOrTheSplittersGrip) {
    struct Case {
        const char* name;
        bool vertical;
        Int32 zone;
        bool withGrip;
        Int32 x, y;
        bool in;
    };
    // Horizontal split: the zone runs from Width - SplitterWidth to Width inclusive, so 100 - 16 =
    // 84 to 100, and y isn't checked. A zone of 1 covers 99 and 100. Vertical: the same along the
    // height, so 184 is in, 183 is out, and any x counts.
    const Case cases[] = {
        {"left bound of the edge zone", false, 16, false, 84, 300, true},
        {"right bound", false, 16, false, 100, -5, true},
        {"just outside", false, 16, false, 83, 50, false},
        {"a one-pixel zone is two columns", false, 1, false, 99, 50, true},
        {"and no more", false, 1, false, 98, 50, false},
        {"vertical: bottom edge, any x", true, 16, false, -40, 184, true},
        {"vertical: above it", true, 16, false, 95, 183, false},
        {"the grip, in its own coordinates", false, 1, true, 35, 5, true},
        {"beside the grip", false, 1, true, 45, 5, false},
    };
    // One container serves every case. Each case sets all three fields, so nothing carries over
    // from the previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        split->VerticalSplit = c.vertical;
        split->SplitterWidth = c.zone;
        // Clearing the grip with nullptr keeps the edge cases free of it. With a grip and a
        // 1-pixel zone, x 35 is hit only through the grip, since the edge zone is just 99 to 100.
        split->Splitter = c.withGrip ? rb::New<Grip>() : nullptr;
        EXPECT_EQ(split->inSplitter(c.x, c.y), c.in);
    }
}

TEST_F(SplitContainerTest, DraggingTheEdgeResizesWithinTheLimitsAndMovesThePanes) {
    int resized = 0;
    split->Resized = [&] { ++resized; };
    window->Show();
    // The limit is set after Show because opening gives the container the window's size as its
    // maximum, as the Open test shows.
    split->SetMaxWidth(130);

    input::MouseDown(*window, 105, 50); // (95, 40) in the pane: the zone
    EXPECT_EQ(split->mDownX, 95);
    input::MouseMove(*window, 125, 50);
    // The pointer moved 20 to the right (105 to 125), so the width grows from 100 to 120. mDownX
    // becomes 125 - 10, the pointer in the container's coordinates.
    EXPECT_EQ(split->Width(), 120);
    EXPECT_EQ(split->mDownX, 115);
    input::MouseMove(*window, 160, 50); // past the maximum: cut
    EXPECT_EQ(split->Width(), 130);
    EXPECT_EQ(split->mDownX, 150) << "the pointer, not the edge";
    input::MouseMove(*window, 140, 50); // back left: the full movement at once
    // Going from 160 to 140 is a 20-pixel move left, applied to the capped width: 130 - 20 = 110.
    // The 20 pixels dragged past the maximum are not paid back first.
    EXPECT_EQ(split->Width(), 110);
    input::MouseMove(*window, 10, 50); // down to the minimum
    EXPECT_EQ(split->Width(), 50);
    input::MouseUp(*window, 10, 50);
    // The panes get the change actually made, not the pointer's movement: 100 to 120, 120 to 130
    // (capped), 130 to 110, then 110 to 50 (the minimum). That gives +20, +10, -20 and -60.
    EXPECT_EQ(pane->steps,
              (std::vector<std::pair<Int32, Int32>>{{20, 0}, {10, 0}, {-20, 0}, {-60, 0}}));
    EXPECT_EQ(resized, 4) << "each step comes back as Resized";
    // An empty log means no press, move or release reached the window beneath.
    EXPECT_TRUE(log.empty());

    // A press in the zone at the maximum width, dragged further right: nothing moves.
    split->SetWidth(130);
    pane->steps.clear();
    // (135, 50) is local x 125, inside the zone 114 to 130 of a 130-wide pane.
    input::MouseDown(*window, 135, 50);
    input::MouseMove(*window, 170, 50);
    input::MouseUp(*window, 170, 50);
    EXPECT_EQ(split->Width(), 130);
    // The width didn't change, so the reference point stays at the press. By contrast, at 319 the
    // width did grow to the cap, and the reference followed the pointer.
    EXPECT_EQ(split->mDownX, 125) << "the reference point stays where the press was";
    EXPECT_TRUE(pane->steps.empty());
}

TEST_F(SplitContainerTest, AVerticalSplitMovesItsBottomEdge) {
    split->VerticalSplit = true;
    window->Show();
    // Local y 195 lies in the bottom zone, 184 to 200. The 60-pixel horizontal movement is
    // ignored, and only the 20 down is applied.
    input::MouseDown(*window, 30, 205); // (20, 195)
    input::MouseMove(*window, 90, 225);
    input::MouseUp(*window, 90, 225);
    EXPECT_EQ(split->Height(), 220);
    EXPECT_EQ(split->Width(), 100);
    EXPECT_EQ(pane->steps, (std::vector<std::pair<Int32, Int32>>{{0, 20}}));
}

TEST_F(SplitContainerTest, SetSplitterSizesAsADragWould) {
    struct Case {
        Int32 width;
        Int32 expected;
        bool panesTold;
    };
    // The cases run in sequence, each starting from the width the previous one left. 100 to 50
    // (minimum) tells the panes -50. 50 to 50 tells them nothing. 50 to 180 tells them +130. 180
    // to 300 (maximum) tells them +120.
    const Case cases[] = {{20, 50, true}, {50, 50, false}, {180, 180, true}, {900, 300, true}};
    split->SetMaxWidth(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        pane->steps.clear();
        const Int32 before = split->Width();
        split->SetSplitter(c.width, 0);
        EXPECT_EQ(split->Width(), c.expected);
        EXPECT_EQ(split->Height(), 200) << "a horizontal split ignores the height";
        if (c.panesTold)
            EXPECT_EQ(pane->steps,
                      (std::vector<std::pair<Int32, Int32>>{{c.expected - before, 0}}));
        else
            EXPECT_TRUE(pane->steps.empty());
    }
}

TEST_F(SplitContainerTest, PanesAreToldOncePerAttachment) {
    // A second Attach of the same pane adds a second attachment, so each step reaches it twice.
    split->Attach(pane);
    split->SetSplitter(110, 0);
    EXPECT_EQ(pane->steps.size(), 2u) << "attached twice";
    split->Detach(pane);
    // Detaching a pane that was never attached leaves the list as it was.
    split->Detach(rb::New<Pane>()); // not attached: nothing
    split->SetSplitter(120, 0);
    EXPECT_EQ(pane->steps.size(), 3u);
    // The second Detach removes the last attachment, so the next step adds nothing.
    split->Detach(pane);
    split->SetSplitter(130, 0);
    EXPECT_EQ(pane->steps.size(), 3u);
}

TEST_F(SplitContainerTest, AContainerThatIsAPaneMovesItsLeadingEdgeWithoutLimits) {
    // As a pane, the container moves its left edge by dx and shrinks by the same amount: left 10 +
    // 70 = 80, width 100 - 70 = 30. The 5 in dy is ignored in a horizontal split.
    split->HandleSplit(70, 5);
    EXPECT_EQ(split->Left(), 80);
    EXPECT_EQ(split->Width(), 30) << "below its minimum: no limit";
    EXPECT_EQ(split->Top(), 10);
    EXPECT_TRUE(pane->steps.empty()) << "its own panes are not told";
    split->VerticalSplit = true;
    // In a vertical split dy moves the top instead: top 10 - 10 = 0, height 200 + 10 = 210.
    split->HandleSplit(5, -10);
    EXPECT_EQ(split->Top(), 0);
    EXPECT_EQ(split->Height(), 210);
}

TEST_F(SplitContainerTest, OpenTakesTheWindowSizeAsMaximumBeforeTheHolder) {
    Log events;
    split->Open = [&] {
        events.push_back("holder open, max " + std::to_string(split->MaxWidth()) + "x" +
                         std::to_string(split->MaxHeight()));
    };
    window->Show();
    EXPECT_EQ(events, (Log{"holder open, max 400x300"}));
    // The left at opening is kept, and LeftOffset measures from it: 10 - 4 = 6 after SetLeft(4).
    // The top never moved, so TopOffset stays 0.
    EXPECT_EQ(split->InitialLeft, 10);
    split->SetLeft(4);
    EXPECT_EQ(split->LeftOffset(), 6);
    EXPECT_EQ(split->TopOffset(), 0);
}

TEST_F(SplitContainerTest, APressOutsideTheZoneGoesToTheHolderThenBeneath) {
    window->Show();
    // (30, 30) is local (20, 20), far from the zone at 84 to 100. With no MouseDown handler, the
    // press falls through to the window.
    input::Click(*window, 30, 30);
    EXPECT_EQ(log, (Log{"window down 30,30"})) << "nobody took it";
    log.clear();
    Log downs;
    split->MouseDown = [&](Int32 x, Int32 y) {
        downs.push_back(std::to_string(x) + "," + std::to_string(y));
        // Returning true takes the press, so the window beneath logs nothing.
        return true;
    };
    input::Click(*window, 30, 30);
    EXPECT_EQ(downs, (Log{"20,20"}));
    EXPECT_TRUE(log.empty());
}

TEST_F(SplitContainerTest, ThePointerShowsTheSplitterCursorOverTheZone) {
    window->Show();
    // Local x 95 is in the zone, which gives the east-west cursor. Local x 40 is outside, which
    // gives no cursor.
    input::MouseMove(*window, 105, 50);
    EXPECT_EQ(split->MouseCursor(), rb::Cursors::SplitterEastWest());
    input::MouseMove(*window, 50, 50);
    EXPECT_EQ(split->MouseCursor(), nullptr);
    split->VerticalSplit = true;
    // After switching to vertical, local y 195 is in the bottom zone, which gives the north-south
    // cursor.
    input::MouseMove(*window, 50, 205);
    EXPECT_EQ(split->MouseCursor(), rb::Cursors::SplitterNorthSouth());
}

// --- The dimple -------------------------------------------------------------------------------

class DimpleTest : public controlstest::ControlWindowTest {
protected:
    // The grey drawn at (column, row) of the dimple (0-based), centred on (cx, cy) in
    // the window.
    rb::Color At(Int32 cx, Int32 cy, Int32 column, Int32 row) {
        // The dimple is addressed as a 5 x 5 grid whose (2, 2) sits on (cx, cy). Each call
        // captures the window afresh.
        return Capture()->Graphics()->Pixel(cx - 2 + column, cy - 2 + row);
    }
};

TEST_F(DimpleTest, TheDimpleIsDrawnInsideTheMiddleOfTheEdgeBrighterOutsideMetal) {
    struct Case {
        const char* name;
        bool metal;
        bool inTabPanel;
        rb::UInt8 centre; // the 64 % pixel
    };
    const Case cases[] = {
        {"metal window", true, false, 163},
        {"document window", false, false, 179},
        {"tab panel of a metal window", true, true, 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new window so its frame is in place before anything is added or
        // shown.
        window->Close();
        window = rb::New<controlstest::HostWindow>(log);
        window->SetFrame(c.metal ? rb::Window::Frame::Metal : rb::Window::Frame::Document);
        rb::RectControl* parent = nullptr;
        if (c.inTabPanel) {
            // The tab panel covers the whole window and becomes the container's parent, so the
            // dimple is drawn over the panel rather than the bare metal frame.
            auto tabs = Add<rb::TabPanel>(0, 0, 400, 300);
            tabs->Append("Tab");
            parent = tabs.get();
        }
        auto split = Add<SplitContainer>(20, 20, 100, 60, parent);
        split->ShowDimple = true;
        window->Show();
        // The centre value is 0.64 on bare metal and 1.1 times that, 0.704, over a document window
        // or a tab panel. This is the brighter case the test name mentions.
        EXPECT_DOUBLE_EQ(split->dimplePixelValue[2][2],
                         (c.metal && !c.inTabPanel ? 1.0 : 1.1) * 0.64);
        // Centred 8 pixels inside the right edge, halfway down.
        const Int32 cx = 20 + 100 - 8, cy = 20 + 30;
        EXPECT_EQ(At(cx, cy, 2, 2), rb::Color(c.centre, c.centre, c.centre));
        EXPECT_EQ(At(cx, cy, 2, 3), rb::Color(255, 255, 255)) << "100 %";
        EXPECT_EQ(At(cx, cy, 1, 1), rb::Color(5, 5, 5)) << "2 %";
        // An undrawn corner keeps whatever lies beneath, so it differs from the drawn 2 % pixel
        // next to it.
        EXPECT_NE(At(cx, cy, 0, 0), At(cx, cy, 1, 1)) << "the corners are not drawn";
    }
}

TEST_F(DimpleTest, ASmallPaneHasNoDimpleAndAVerticalOneHasItAtTheBottom) {
    // At 13 pixels wide this pane is too small for a dimple. The scan below checks that every one
    // of its pixels stays lighter than the dark dimple greys.
    auto small = Add<SplitContainer>(10, 10, 13, 40);
    small->ShowDimple = true;
    auto vertical = Add<SplitContainer>(100, 100, 60, 50);
    vertical->VerticalSplit = true;
    vertical->ShowDimple = true;
    window->Show();
    const rb::Ref<rb::Picture> shot = Capture();
    for (Int32 x = 10; x < 23; ++x)
        for (Int32 y = 10; y < 50; ++y)
            ASSERT_GT(shot->Graphics()->Pixel(x, y).Red, 100)
                << "no dark dimple pixel at " << x << "," << y;
    // A vertical pane puts the dimple halfway across (x 130) and 8 pixels above its bottom (y
    // 142). The 2 % pixel is checked at grid (1, 1).
    EXPECT_EQ(At(100 + 30, 100 + 50 - 8, 1, 1), rb::Color(5, 5, 5));
}

} // namespace
