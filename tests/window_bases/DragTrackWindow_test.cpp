// Drag dispatch inside a window: a drag over a DragWin reaches its registered drop
// targets in order with the kit's tracking messages and the drop; when no target takes
// it, the window decides itself and shows its focus ring.
#include <functional>

#include <gtest/gtest.h>

#include "menus/MainMenu.h"

#include "mbs/DragItemMBS.h"
#include "mbs/DragTest.h"
#include "mbs/SystemMBS.h"
#include "rbframework/Exceptions.h"
#include "support/RunLoopPump.h"
#include "window_bases/DragWin.h"
#include "window_bases/MyDragReceiver.h"
#include "window_bases/MyDragTracker.h"
#include "window_bases/WindowMenuItem.h"

namespace {

using mbs::DragItemMBS;
using mbs::DragTest::SimulatedDrag;
using rb::Int32;
using rb::Ref;
using rb::String;
using Log = std::vector<String>;

// A drop target that appends each call to the shared log as "name message", so tests can read the
// order of calls. It refuses drags and drops until a test sets takesDrag or takesDrop.
class Target : public DragTrackInterface {
public:
    Target(Log& log, String name) : log(log), name(std::move(name)) {}
    Log& log;
    String name;
    // Called with each tracking message, so a target can take some messages and refuse others.
    std::function<bool(Int32 message)> takesDrag = [](Int32) { return false; };
    bool takesDrop = false;
    bool trackit = true;

    bool HandleDrag(Int32 message, const Ref<DragItemMBS>&) override {
        log.push_back(name + " " + std::to_string(message));
        return takesDrag(message);
    }
    bool HandleDrop(const Ref<DragItemMBS>&) override {
        log.push_back(name + " drop");
        return takesDrop;
    }
    void SetTrackit(bool on) override { trackit = on; }
    bool Trackit() const override { return trackit; }
    // Logged so a test can see when a target is told that the drag focus came to it.
    void SetDragFocus(bool on) override { log.push_back(name + (on ? " focus on" : " focus off")); }
};

// The window under test. Its event overrides log the window's own turn and return what the test
// sets.
class TestWindow : public DragWin {
public:
    explicit TestWindow(Log& log) : log(log) { SetBounds(200, 200, 320, 240); }
    Log& log;
    bool takesDrag = false;
    bool takesDrop = false;
    int opened = 0;
    // Set when the open event runs: whether the window is already in the Window menu with its
    // tracker and receiver attached.
    bool listedAtOpen = false;
    bool ringAtDropEvent = true;

protected:
    void Event_DragTrackWindowOpen() override {
        ++opened;
        listedAtOpen = WindowMenu()->IsRegistered(*this) && Tracker() && Receiver();
    }
    bool Event_HandleDrag(const Ref<DragItemMBS>&) override {
        log.push_back("window drag");
        return takesDrag;
    }
    bool Event_HandleDropEvent(const Ref<DragItemMBS>&) override {
        log.push_back("window drop");
        // Records whether the focus ring still showed when the drop event ran.
        ringAtDropEvent = FocusRingShown();
        return takesDrop;
    }
};

// A drag item with one string flavor, enough for SimulatedDrag to carry over the window.
Ref<DragItemMBS> RowDrag() {
    auto item = rb::New<DragItemMBS>();
    item->Create();
    item->AddFlavorDataAsString(1, mbs::OSTypeFromStringMBS("NtRw"), "2;0", true);
    return item;
}

class DragTrackWindowTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // Windows list themselves in the Window menu of the application's bar.
        rb::SetApplicationMenuBar(MainMenu());
        // Showing the window opens it, which fires Event_DragTrackWindowOpen once.
        window->Show();
    }
    void TearDown() override { window->Close(); }
    // Registers a new target and returns it so the test can set its answers.
    Ref<Target> Add(const String& name) {
        auto target = rb::New<Target>(log, name);
        window->RegisterReceiver(target);
        return target;
    }

    // Declared before window, which keeps a reference to it: members are built in this order.
    Log log;
    Ref<TestWindow> window = rb::New<TestWindow>(log);
    Ref<DragItemMBS> item = RowDrag();
};

TEST_F(DragTrackWindowTest, OpeningAttachesATrackerAndAReceiverThatHandTheWindowOn) {
    EXPECT_EQ(window->opened, 1);
    EXPECT_TRUE(window->listedAtOpen);
    ASSERT_NE(window->Tracker(), nullptr);
    ASSERT_NE(window->Receiver(), nullptr);
    EXPECT_EQ(window->Tracker()->AttachedWindow(), window.get());
    EXPECT_EQ(window->Receiver()->AttachedWindow(), window.get());
    // The tracker and receiver hold the window weakly as its DragTrackInterface, so it is the
    // window they hand the drag to.
    EXPECT_EQ(window->Tracker()->dti.lock().get(), static_cast<DragTrackInterface*>(window.get()));
    EXPECT_EQ(window->Receiver()->dti.lock().get(), static_cast<DragTrackInterface*>(window.get()));
    EXPECT_TRUE(window->Trackit());
    EXPECT_TRUE(window->DragTrackers().empty());
}

TEST_F(DragTrackWindowTest, ADragReachesTheTargetsInOrderUntilOneTakesIt) {
    const auto first = Add("first");
    const auto second = Add("second");
    const auto third = Add("third");
    second->takesDrag = [](Int32 message) { return message < 4; };
    third->takesDrag = [](Int32) { return true; };
    second->takesDrop = true;
    {
        SimulatedDrag drag(item);
        EXPECT_TRUE(drag.MoveTo(*window, 40, 40));
        EXPECT_TRUE(drag.Drop());
    }
    // Messages 1 to 3 stop at second, which takes them, so third is never asked. The drop stops at
    // second too. For 4 and 5 second refuses and third takes them. No "window drag" appears
    // because a target took every message.
    EXPECT_EQ(log, (Log{"first 1", "second 1", "first 2", "second 2", "first 3", "second 3",
                        "first drop", "second drop", "first 4", "second 4", "third 4", "first 5",
                        "second 5", "third 5"}));
    // A target took every message, so the window never drew its ring.
    EXPECT_FALSE(window->FocusRingShown());
}

TEST_F(DragTrackWindowTest, ATargetIsHeldOnceAndCanBeTakenOff) {
    const auto target = Add("target");
    // A second registration of the same target adds nothing.
    window->RegisterReceiver(target);
    EXPECT_EQ(window->DragTrackers().size(), 1u);
    // The target refuses, so the window's own event is asked after it.
    window->HandleDrag(3, item);
    EXPECT_EQ(log, (Log{"target 3", "window drag"}));
    // Unregistering twice is harmless.
    window->UnregisterReceiver(target);
    window->UnregisterReceiver(target);
    EXPECT_TRUE(window->DragTrackers().empty());
    EXPECT_THROW(window->RegisterReceiver(nullptr), rb::NilObjectException);
}

TEST_F(DragTrackWindowTest, WithoutTakersTheWindowRefusesAndDrawsNothing) {
    Add("target");
    SimulatedDrag drag(item);
    // Nobody takes it, so the move is reported unhandled.
    EXPECT_FALSE(drag.MoveTo(*window, 40, 40));
    EXPECT_FALSE(window->FocusRingShown());
    // The drop still reaches the target, last in the log, and its refusal is the result.
    EXPECT_FALSE(window->HandleDrop(item));
    EXPECT_EQ(log.back(), "target drop");
}

TEST_F(DragTrackWindowTest, HiddenOrNotTrackingTheWindowAsksNoTargetButStillPassesDrops) {
    const auto target = Add("target");
    target->takesDrag = [](Int32) { return true; };
    target->takesDrop = true;
    // Not tracking or hidden, HandleDrag returns false without asking any target or the window.
    window->SetTrackit(false);
    EXPECT_FALSE(window->HandleDrag(3, item));
    window->SetTrackit(true);
    window->Hide();
    EXPECT_FALSE(window->HandleDrag(3, item));
    EXPECT_TRUE(log.empty());
    // Drops are passed on regardless.
    EXPECT_TRUE(window->HandleDrop(item));
    EXPECT_EQ(log, (Log{"target drop"}));
}

TEST_F(DragTrackWindowTest, TheWindowTakesTheDragItselfWithItsRing) {
    const auto target = Add("target");
    target->takesDrop = true;
    // The target refuses drags, so the window's own event is asked and takes them.
    window->takesDrag = true;
    {
        SimulatedDrag drag(item);
        EXPECT_TRUE(drag.MoveTo(*window, 40, 40));
        EXPECT_TRUE(window->FocusRingShown());
        EXPECT_TRUE(window->DragFocusHeld());
        // Leaving clears both the ring and the window's hold on the drag focus.
        drag.Leave();
        EXPECT_FALSE(window->FocusRingShown());
        EXPECT_FALSE(window->DragFocusHeld());
    }

    // A drop while the window holds the drag goes to the window alone, ring erased first.
    log.clear();
    window->takesDrop = true;
    // A fresh drag, so the window holds the drag again when it is dropped.
    SimulatedDrag drag(item);
    drag.MoveTo(*window, 40, 40);
    EXPECT_TRUE(drag.Drop());
    // The ring is erased before Event_HandleDropEvent runs.
    EXPECT_FALSE(window->ringAtDropEvent);
    EXPECT_EQ(std::count(log.begin(), log.end(), "target drop"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "window drop"), 1);
    EXPECT_FALSE(window->FocusRingShown());
}

TEST_F(DragTrackWindowTest, TheRingStaysUntilATargetTakesOverOrTheDragLeaves) {
    const auto target = Add("target");
    window->takesDrag = true;
    // Once the window holds the drag, HandleDrag keeps returning true and the ring stays.
    EXPECT_TRUE(window->HandleDrag(2, item));
    EXPECT_TRUE(window->FocusRingShown());
    // The window's own event saying no later does not take the ring away.
    window->takesDrag = false;
    EXPECT_TRUE(window->HandleDrag(3, item));
    EXPECT_TRUE(window->FocusRingShown());

    target->takesDrag = [](Int32) { return true; };
    log.clear();
    // A target taking over ends the window's hold, removes the ring, and tells the target it has
    // the focus.
    EXPECT_TRUE(window->HandleDrag(3, item));
    EXPECT_FALSE(window->FocusRingShown());
    EXPECT_FALSE(window->DragFocusHeld());
    EXPECT_EQ(log, (Log{"target 3", "target focus on"}));

    // A target that wins while the window held nothing is not told.
    log.clear();
    // Nothing was held by the window this time, so no focus message follows.
    EXPECT_TRUE(window->HandleDrag(3, item));
    EXPECT_EQ(log, (Log{"target 3"}));

    // SetDragFocus on the window shows and hides the ring directly.
    window->SetDragFocus(true);
    EXPECT_TRUE(window->FocusRingShown());
    window->SetDragFocus(false);
    EXPECT_FALSE(window->FocusRingShown());
}

TEST_F(DragTrackWindowTest, ATrackerWithoutItsWindowRefuses) {
    window->takesDrag = true;
    // Killing the tracker cuts it off from the window.
    window->Tracker()->Kill();
    SimulatedDrag drag(item);
    // Even though the window would take the drag, the tracker has no window to ask.
    EXPECT_FALSE(drag.MoveTo(*window, 40, 40)); // reported as unhandled
    EXPECT_FALSE(window->FocusRingShown());
}

} // namespace
