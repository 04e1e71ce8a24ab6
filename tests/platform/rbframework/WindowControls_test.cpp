// Controls that join and leave windows while the program runs: a container laid out
// outside any window and then placed with its edge locks, a container added to a
// shown window and taken out again, a control moved into another container, and the
// title-bar boxes of a window.
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Canvas.h"
#include "rbframework/ContainerControl.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using Log = std::vector<String>;
namespace input = rb::testinput;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// The header's colour, looked for in captures to tell whether the pane is drawn.
const rb::Color kRed(220, 20, 30);

// Host for the panes, with a 400 x 500 content area at 100,100; it takes each press that reaches
// it and logs it in window coordinates.
class HostWindow : public rb::Window {
public:
    explicit HostWindow(Log& log) : log(log) { SetBounds(100, 100, 400, 500); }
    Log& log;

protected:
    bool Event_MouseDown(Int32 x, Int32 y) override {
        log.push_back("window down " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
};

// A canvas that fills itself with one colour and logs its events.
rb::Ref<rb::Canvas> LoggingCanvas(Log& log, const String& name, rb::Color colour) {
    auto canvas = rb::New<rb::Canvas>();
    canvas->SetName(name);
    canvas->Paint = [colour](rb::Graphics& g) {
        g.SetForeColor(colour);
        g.FillRect(0, 0, g.Width(), g.Height());
    };
    canvas->Open = [&log, name] { log.push_back(name + " open"); };
    canvas->Close = [&log, name] { log.push_back(name + " close"); };
    // Takes every press, so a press on the canvas never falls through to what lies beneath it.
    canvas->MouseDown = [&log, name](Int32 x, Int32 y) {
        log.push_back(name + " down " + std::to_string(x) + "," + std::to_string(y));
        return true;
    };
    canvas->LostFocus = [&log, name] { log.push_back(name + " lost focus"); };
    return canvas;
}

// The notes-list pane's shape: designed at 301 x 322, a header strip along the top
// that stretches across, and a list that takes the rest.
class DesignedPane : public rb::ContainerControl {
public:
    // The children are placed while the pane sits at 0,0, so their bounds are at once pane and
    // window coordinates; the list starts under the 16-pixel header and fills the other 306 of the
    // 322 rows.
    explicit DesignedPane(Log& log) {
        SetBounds(0, 0, 301, 322);
        header = LoggingCanvas(log, "header", kRed);
        header->SetBounds(0, 0, 300, 16);
        header->SetLockRight(true);
        AddControl(header);
        list = LoggingCanvas(log, "list", rb::Color(20, 200, 40));
        list->SetBounds(0, 16, 300, 306);
        list->SetLockRight(true);
        list->SetLockBottom(true);
        AddControl(list);
        Open = [&log] { log.push_back("pane open"); };
        Close = [&log] { log.push_back("pane close"); };
    }
    rb::Ref<rb::Canvas> header;
    rb::Ref<rb::Canvas> list;
};

class WindowControlsTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<HostWindow>(log);
    }
    // Closing and pumping here lets the fixture window's close run out before the next test
    // starts.
    void TearDown() override {
        window->Close();
        PumpPasses();
    }

    // Pumps first so that pending painting has happened before the content is captured.
    rb::Color PixelAt(Int32 x, Int32 y) {
        PumpPasses();
        return rb::CaptureWindowContent(*window)->Graphics()->Pixel(x, y);
    }

    Log log;
    rb::Ref<HostWindow> window;
};

// Compared as one value; PrintTo lets a failed comparison print as "left,top widthxheight".
struct Bounds {
    Int32 left, top, width, height;
    bool operator==(const Bounds&) const = default;
};
Bounds BoundsOf(const rb::RectControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
void PrintTo(const Bounds& b, std::ostream* out) {
    *out << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

// From the design size 301 x 322 to 166 x 449 the pane loses 135 in width and gains 127 in height:
// the right-locked header goes from 300 to 165 wide, the list from 306 to 433 tall, and both move
// down by the pane's top of 5, the list to 16 + 5 = 21.
TEST_F(WindowControlsTest, AContainerLaidOutAtItsDesignSizeIsPlacedWithItsEdgeLocks) {
    // Placed before it joins the window, or embedded at its place and size.
    for (bool embed : {false, true}) {
        SCOPED_TRACE(embed ? "embedded" : "placed, then added");
        auto host = rb::New<HostWindow>(log);
        auto pane = rb::New<DesignedPane>(log);
        // Before it joins a window the pane already parents its controls, though they have no
        // window yet.
        EXPECT_EQ(pane->header->Parent(), pane.get());
        EXPECT_EQ(pane->header->TrueWindow(), nullptr);
        if (embed) {
            pane->EmbedWithin(*host, 0, 5, 166, 449);
        } else {
            pane->SetBounds(0, 5, 166, 449);
            host->AddControl(pane);
        }
        EXPECT_EQ(BoundsOf(*pane), (Bounds{0, 5, 166, 449}));
        EXPECT_EQ(BoundsOf(*pane->header), (Bounds{0, 5, 165, 16}));
        EXPECT_EQ(BoundsOf(*pane->list), (Bounds{0, 21, 165, 433}));
        // The window lists the pane and its two controls as its own, the pane first.
        ASSERT_EQ(host->ControlCount(), 3);
        EXPECT_EQ(host->Control(0), pane);
        EXPECT_EQ(host->Control(1), pane->header);
        EXPECT_EQ(host->Control(2), pane->list);
        EXPECT_EQ(pane->list->TrueWindow(), host.get());

        log.clear();
        host->Show();
        EXPECT_EQ(log, (Log{"pane open", "header open", "list open"}));
        log.clear();
        // The list's top is 21 in window coordinates, so a click at 10,30 reaches it at 10,9.
        input::Click(*host, 10, 30);
        EXPECT_EQ(log, (Log{"list down 10,9"})) << "the list is where its window coordinates say";
        host->Close();
    }
}

TEST_F(WindowControlsTest, AContainerAddedToAShownWindowAndRemovedAgainLeavesNoTrace) {
    window->Show();
    const Int32 before = window->ControlCount();
    rb::WeakRef<DesignedPane> paneAlive;
    rb::WeakRef<rb::Canvas> listAlive;
    {
        auto pane = rb::New<DesignedPane>(log);
        pane->list->SetAcceptFocus(true);
        paneAlive = pane;
        listAlive = pane->list;
        pane->EmbedWithin(*window, 20, 30);
        // Embedded in a shown window, the pane and its controls open at once, the container before
        // its controls.
        EXPECT_EQ(log, (Log{"pane open", "header open", "list open"})) << "opened at once";
        EXPECT_EQ(window->ControlCount(), before + 3);
        EXPECT_EQ(PixelAt(25, 35), kRed);
        // Focus is only checked once the window is active, so the test waits for activation first.
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
        pane->list->SetFocus();
        EXPECT_EQ(window->Focus(), pane->list.get());

        log.clear();
        window->RemoveControl(*pane);
        // The focused list loses its focus before anything closes; the closes then follow the
        // opening order.
        EXPECT_EQ(log, (Log{"list lost focus", "pane close", "header close", "list close"}));
        EXPECT_EQ(window->ControlCount(), before);
        EXPECT_EQ(window->Focus(), nullptr);
        for (const rb::RectControl* c : {static_cast<rb::RectControl*>(pane.get()),
                                         static_cast<rb::RectControl*>(pane->list.get())})
            EXPECT_EQ(c->TrueWindow(), nullptr);
        EXPECT_EQ(pane->list->Parent(), pane.get()) << "the container keeps its controls";
        EXPECT_NE(PixelAt(25, 35), kRed) << "nothing of it is drawn";
        log.clear();
        input::Click(*window, 25, 60);
        EXPECT_EQ(log, (Log{"window down 25,60"})) << "nothing of it takes a press";
        // A second removal is refused, as the pane no longer belongs to the window.
        EXPECT_THROW(window->RemoveControl(*pane), rb::RuntimeException);
    }
    // The test's own reference ended with the block, so these expire only if the window let go of
    // the pane and its list.
    EXPECT_TRUE(paneAlive.expired()) << "the window holds nothing of it";
    EXPECT_TRUE(listAlive.expired());
}

TEST_F(WindowControlsTest, ARemovedContainerCanBeAddedAgain) {
    auto pane = rb::New<DesignedPane>(log);
    window->AddControl(pane);
    window->Show();
    window->RemoveControl(*pane);
    auto other = rb::New<HostWindow>(log);
    other->Show();
    log.clear();
    // Embedded with a place only, the pane keeps the 301 x 322 it had, so the header stays 300
    // wide and moves to 10,10.
    pane->EmbedWithin(*other, 10, 10);
    EXPECT_EQ(log, (Log{"pane open", "header open", "list open"}));
    EXPECT_EQ(other->ControlCount(), 3);
    EXPECT_EQ(pane->header->TrueWindow(), other.get());
    EXPECT_EQ(BoundsOf(*pane->header), (Bounds{10, 10, 300, 16}));
    other->Close();
}

TEST_F(WindowControlsTest, AControlMovedOutOfItsContainerKeepsItsPlaceAndLeavesIt) {
    auto pane = rb::New<rb::ContainerControl>();
    pane->SetBounds(50, 50, 200, 200);
    window->AddControl(pane);
    auto button = LoggingCanvas(log, "button", kRed);
    button->SetBounds(100, 120, 60, 20);
    button->SetLockRight(true);
    // The second argument makes the pane the button's parent; the bounds stay in window
    // coordinates.
    window->AddControl(button, pane.get());
    window->Show();
    log.clear();

    // Leaving its container, the button keeps its window coordinates and becomes a direct control
    // of the window.
    button->SetParent(nullptr);
    EXPECT_EQ(button->Parent(), nullptr);
    EXPECT_EQ(BoundsOf(*button), (Bounds{100, 120, 60, 20}));
    pane->SetVisible(false);
    // Narrowing the hidden pane would shrink a right-locked control inside it; the button no
    // longer follows it.
    pane->SetWidth(100);
    EXPECT_EQ(BoundsOf(*button), (Bounds{100, 120, 60, 20}))
        << "its old container no longer moves it";
    input::Click(*window, 110, 125);
    // The button's top-left is 100,120, so a click at 110,125 arrives at 10,5.
    EXPECT_EQ(log, (Log{"button down 10,5"})) << "shown although its old container is hidden";
    // Ten more pixels of window width make the right-locked button 60 + 10 = 70 wide.
    window->SetWidth(window->Width() + 10);
    EXPECT_EQ(BoundsOf(*button), (Bounds{100, 120, 70, 20})) << "the window's locks now";

    // And back in, at the same window coordinates.
    pane->SetVisible(true);
    // Back in the pane at the same window coordinates; moving the pane's left from 50 to 60 then
    // moves the button from 100 to 110.
    button->SetParent(pane.get());
    EXPECT_EQ(BoundsOf(*button), (Bounds{100, 120, 70, 20}));
    pane->SetLeft(60);
    EXPECT_EQ(button->Left(), 110);
}

TEST_F(WindowControlsTest, ChangesThatWouldBreakTheTreeAreRefused) {
    auto pane = rb::New<rb::ContainerControl>();
    auto inner = rb::New<rb::ContainerControl>();
    pane->AddControl(inner);
    auto loose = rb::New<rb::Canvas>();
    // inner already sits in pane, so it cannot also be added to the window.
    EXPECT_THROW(window->AddControl(inner), rb::RuntimeException) << "it sits in a container";
    EXPECT_THROW(pane->AddControl(inner), rb::RuntimeException) << "twice";
    EXPECT_THROW(pane->AddControl(pane), rb::RuntimeException);
    EXPECT_THROW(inner->AddControl(pane), rb::RuntimeException) << "a container into itself";
    // The second argument, the parent, must already lie inside the container; here it is the very
    // control being added.
    EXPECT_THROW(pane->AddControl(loose, loose.get()), rb::RuntimeException)
        << "a parent outside the container";
    EXPECT_THROW(pane->AddControl(nullptr), rb::NilObjectException);
    // A control outside any window cannot be given a parent.
    EXPECT_THROW(loose->SetParent(pane.get()), rb::RuntimeException) << "no window";

    window->AddControl(pane);
    window->AddControl(loose);
    EXPECT_EQ(inner->TrueWindow(), window.get());
    // Moving the pane under its own child would make a loop in the tree.
    EXPECT_THROW(pane->SetParent(inner.get()), rb::RuntimeException) << "into a control inside it";
    EXPECT_THROW(pane->SetParent(pane.get()), rb::RuntimeException);
    auto other = rb::New<HostWindow>(log);
    auto elsewhere = rb::New<rb::Canvas>();
    other->AddControl(elsewhere);
    // The new parent lies in another window; the refusal leaves loose in its own, as the checks
    // after it show.
    EXPECT_THROW(loose->SetParent(elsewhere.get()), rb::RuntimeException) << "another window";
    EXPECT_THROW(other->RemoveControl(*loose), rb::RuntimeException);
    EXPECT_EQ(loose->TrueWindow(), window.get());
    other->Close();
}

// The three boxes are on by default; switching two off before Show keeps them off after it.
TEST_F(WindowControlsTest, TitleBarBoxesAreShownUnlessSwitchedOff) {
    EXPECT_TRUE(window->CloseBox());
    EXPECT_TRUE(window->MinimizeBox());
    EXPECT_TRUE(window->ZoomBox());
    window->SetZoomBox(false);
    window->SetMinimizeBox(false);
    window->Show();
    EXPECT_TRUE(window->CloseBox());
    EXPECT_FALSE(window->MinimizeBox());
    EXPECT_FALSE(window->ZoomBox());
    EXPECT_TRUE(window->Visible());
}

} // namespace
