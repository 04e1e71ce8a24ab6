// Windows over the platform: opening, showing, closing, modal waits, the list of
// windows, geometry, and the routing of presses and keys through the platform's own
// event delivery (rbframework/TestInput.h).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/AccessibilityProbe.h"
#include "rbframework/Application.h"
#include "rbframework/Canvas.h"
#include "rbframework/ContainerControl.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/PushButton.h"
#include "rbframework/Screen.h"
#include "rbframework/TestInput.h"
#include "rbframework/Thread.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"
#include "rbframework/WindowStacking.h"
#include "rbframework/WindowTitleBar.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using Log = testsupport::EventLog;
namespace input = rb::testinput;
using testsupport::EventAt;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// A window that writes all its events into the log shared with its controls, and by
// default declines presses.
class LoggingWindow : public testsupport::HostWindow {
public:
    // Every LoggingWindow starts at 100,120 with a 300 x 200 content area; tests that compute
    // coordinates or sizes rely on these numbers.
    explicit LoggingWindow(Log& log) : HostWindow(log, 100, 120, 300, 200) { takeMouse = false; }

    // Returned by Event_CancelClose: true refuses the close, whether asked by Close, the close box
    // or quitting.
    bool cancelClose = false;
    // Returned by Event_KeyDown; false lets the key go on to the default and cancel buttons.
    bool takeKeys = false;
    // Run at the end of Event_Open; modal tests use it to start their timers only once the window
    // has opened inside its wait.
    std::function<void()> onOpen;
    // Stay -1 until the first paint, which tests wait for; then they hold the size of the Graphics
    // that Event_Paint was given.
    Int32 paintedWidth = -1, paintedHeight = -1;

protected:
    void Event_Open() override {
        log.push_back("Window.Open");
        if (onOpen)
            onOpen();
    }
    void Event_Close() override { log.push_back("Window.Close"); }
    bool Event_CancelClose(bool quitting) override {
        log.push_back(quitting ? "Window.CancelClose(quitting)" : "Window.CancelClose");
        return cancelClose;
    }
    void Event_Paint(rb::Graphics& g) override {
        paintedWidth = g.Width();
        paintedHeight = g.Height();
    }
    void Event_MouseDrag(Int32 x, Int32 y) override {
        log.push_back(EventAt("Window.MouseDrag", x, y));
    }
    void Event_MouseUp(Int32 x, Int32 y) override {
        log.push_back(EventAt("Window.MouseUp", x, y));
    }
    bool Event_KeyDown(const String& key) override {
        log.push_back("Window.KeyDown(" + key + ")");
        return takeKeys;
    }
    void Event_Resized() override { log.push_back("Window.Resized"); }
    void Event_Moved() override { log.push_back("Window.Moved"); }
};

// Binds a control's mouse and life events to the log under `name`.
template <class C> rb::Ref<C> Logged(Log& log, const String& name, bool takesPress) {
    auto control = rb::New<C>();
    control->SetName(name);
    control->Open = [&log, name] { log.push_back(name + ".Open"); };
    control->Close = [&log, name] { log.push_back(name + ".Close"); };
    control->MouseDown = [&log, name, takesPress](Int32 x, Int32 y) {
        log.push_back(EventAt(name + ".MouseDown", x, y));
        return takesPress;
    };
    control->MouseDrag = [&log, name](Int32 x, Int32 y) {
        log.push_back(EventAt(name + ".MouseDrag", x, y));
    };
    control->MouseUp = [&log, name](Int32 x, Int32 y) {
        log.push_back(EventAt(name + ".MouseUp", x, y));
    };
    return control;
}

class WindowTest : public testsupport::RunLoopTest {
protected:
    // Windows are closed from the front with WindowAt(0) until none is listed; a window that
    // refuses would keep the loop on it forever, hence the stop after a failure.
    void TearDown() override {
        // No window outlives its test.
        while (rb::WindowCount() > 0) {
            rb::Ref<rb::Window> w = rb::WindowAt(0);
            ASSERT_NE(w, nullptr);
            w->Close();
            if (!w->Closed()) {
                ADD_FAILURE() << "a window refused to close";
                break;
            }
        }
        PumpPasses();
    }

    // Shows `window` active with the keyboard on a field added to it; nullptr when the
    // window or the field did not get there.
    rb::Ref<rb::Canvas> ShowWithKeyboardOnAField(rb::Window& window) {
        auto field = rb::New<rb::Canvas>();
        field->SetAcceptFocus(true);
        field->SetBounds(10, 10, 50, 20);
        window.AddControl(field);
        window.Show();
        field->SetFocus();
        if (!PumpUntil([&] { return window.IsActive() && field->HasFocus(); }))
            return nullptr;
        return field;
    }

    Log log;
};

// --- Opening and the controls' order ------------------------------------------------------

TEST_F(WindowTest, ControlsOpenInTheOrderTheyWereAddedBeforeTheWindowAndAreListedSo) {
    auto window = rb::New<LoggingWindow>(log);
    auto container = Logged<rb::ContainerControl>(log, "Box", false);
    auto inner = Logged<rb::Canvas>(log, "Inner", false);
    auto button = Logged<rb::PushButton>(log, "Button", false);
    window->AddControl(container);
    window->AddControl(inner, container.get());
    window->AddControl(button);
    EXPECT_TRUE(log.empty()) << "nothing opens while the window is being built";

    window->Show();
    // Controls open first, in the order they were added, a container before the control added into
    // it; the window's own Open comes last.
    EXPECT_EQ(log, (Log{"Box.Open", "Inner.Open", "Button.Open", "Window.Open"}));
    ASSERT_EQ(window->ControlCount(), 3);
    EXPECT_EQ(window->Control(0), container);
    EXPECT_EQ(window->Control(1), inner);
    EXPECT_EQ(window->Control(2), button);
    // Indices outside 0..ControlCount()-1 give nullptr rather than throwing.
    EXPECT_EQ(window->Control(3), nullptr);
    EXPECT_EQ(window->Control(-1), nullptr);
    EXPECT_EQ(inner->Parent(), container.get());
    EXPECT_EQ(inner->TrueWindow(), window.get());

    // A control added to an open window opens at once.
    log.clear();
    window->AddControl(Logged<rb::Canvas>(log, "Late", false));
    EXPECT_EQ(log, (Log{"Late.Open"}));
    EXPECT_EQ(window->ControlCount(), 4);
}

// Without Show, the window still opens on a later pass of the run loop but stays hidden; a later
// Show does not open it again.
TEST_F(WindowTest, AWindowNobodyShowsOpensAtTheNextPass) {
    auto window = rb::New<LoggingWindow>(log);
    EXPECT_FALSE(window->IsOpen());
    ASSERT_TRUE(PumpUntil([&] { return window->IsOpen(); }));
    EXPECT_EQ(log, (Log{"Window.Open"}));
    EXPECT_FALSE(window->Visible());
    window->Show();
    EXPECT_EQ(log, (Log{"Window.Open"})) << "opens once";
}

TEST_F(WindowTest, AddingAControlTwiceOrIntoAnotherWindowIsRefused) {
    auto a = rb::New<LoggingWindow>(log);
    auto b = rb::New<LoggingWindow>(log);
    auto canvas = rb::New<rb::Canvas>();
    a->AddControl(canvas);
    // A control that already has a window is refused both by its own window and by another one;
    // neither count changes.
    EXPECT_THROW(a->AddControl(canvas), rb::RuntimeException);
    EXPECT_THROW(b->AddControl(canvas), rb::RuntimeException);
    // The given parent belongs to window a, so b refuses to put a new control under it.
    EXPECT_THROW(b->AddControl(rb::New<rb::Canvas>(), canvas.get()), rb::RuntimeException);
    EXPECT_THROW(a->AddControl(nullptr), rb::NilObjectException);
    EXPECT_EQ(a->ControlCount(), 1);
    EXPECT_EQ(b->ControlCount(), 0);
}

// --- Showing, hiding, closing -------------------------------------------------------------

TEST_F(WindowTest, CloseAsksCancelCloseThenClosesTheWindowAndItsControls) {
    auto window = rb::New<LoggingWindow>(log);
    window->AddControl(Logged<rb::Canvas>(log, "Canvas", false));
    window->Show();
    ASSERT_TRUE(window->Visible());
    log.clear();

    window->cancelClose = true;
    // With cancelClose set, Close only asks: the window stays shown and open.
    window->Close();
    EXPECT_EQ(log, (Log{"Window.CancelClose"}));
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->Closed());

    log.clear();
    window->cancelClose = false;
    window->Close();
    // On a real close the window's Close comes before its controls'.
    EXPECT_EQ(log, (Log{"Window.CancelClose", "Window.Close", "Canvas.Close"}));
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(window->Closed());

    log.clear();
    // Once closed, Close asks nothing and Show shows nothing.
    window->Close();
    window->Show();
    EXPECT_TRUE(log.empty()) << "a closed window stays closed";
    EXPECT_FALSE(window->Visible());
}

TEST_F(WindowTest, TheCloseBoxGoesThroughCancelClose) {
    auto window = rb::New<LoggingWindow>(log);
    window->Show();
    log.clear();
    window->cancelClose = true;
    input::ClickCloseBox(*window);
    EXPECT_EQ(log, (Log{"Window.CancelClose"}));
    EXPECT_TRUE(window->Visible());

    log.clear();
    window->cancelClose = false;
    input::ClickCloseBox(*window);
    EXPECT_EQ(log, (Log{"Window.CancelClose", "Window.Close"}));
    EXPECT_TRUE(window->Closed());
    EXPECT_FALSE(window->Visible());
}

// Qt lists every platform window, hidden ones too, as the application's children to
// screen readers: a closed window must leave that list, also while its object lives on.
TEST_F(WindowTest, AClosedWindowIsNoLongerAmongTheApplicationsWindowsForScreenReaders) {
    // Looks the window up by title among the application's accessible windows; a string literal
    // comes back so EXPECT_STREQ can compare it.
    const auto listed = [](const String& title) -> const char* {
        for (const rb::testhooks::AccessibleNode& w : rb::testhooks::ApplicationWindows())
            if (w.name == title)
                return w.visible ? "shown" : "hidden";
        return "not listed";
    };
    auto parent = rb::New<LoggingWindow>(log);
    parent->SetTitle("Parent");
    parent->Show();
    // Three ways to close: Close from code, the close box, and a sheet closed by a timer during
    // its modal wait.
    const std::function<void(LoggingWindow&)> closings[] = {
        [](LoggingWindow& w) {
            w.Show();
            w.Close();
        },
        [](LoggingWindow& w) {
            w.Show();
            input::ClickCloseBox(w);
        },
        [&](LoggingWindow& w) { // a sheet, closed inside its modal wait
            w.SetFrame(rb::Window::Frame::Sheet);
            rb::Timer close;
            // A zero period in single mode fires once on an early pass of the loop, here the
            // sheet's modal wait; ShowModalWithin returns after the close.
            close.SetPeriod(0);
            close.Action = [&w](rb::Timer&) { w.Close(); };
            close.SetMode(rb::Timer::ModeSingle);
            w.ShowModalWithin(parent.get());
        },
    };
    for (std::size_t i = 0; i < std::size(closings); ++i) {
        SCOPED_TRACE(i);
        // Held for the whole iteration, so the closed window's object is still alive when the list
        // is checked.
        const rb::Ref<LoggingWindow> w = rb::New<LoggingWindow>(log); // kept through the test
        w->SetTitle("Closing");
        w->Show();
        w->Hide();
        EXPECT_STREQ(listed("Closing"), "hidden") << "open, though hidden";
        closings[i](*w);
        ASSERT_TRUE(w->Closed());
        // The list changes through the run loop, so the test pumps until the title is gone; the
        // failure message prints what was found instead.
        EXPECT_TRUE(PumpUntil([&] { return listed("Closing") == std::string("not listed"); }))
            << listed("Closing");
        // The sheet's parent must stay listed as shown through each closing.
        EXPECT_STREQ(listed("Parent"), "shown");
    }
}

TEST_F(WindowTest, AShownWindowIsKeptAliveByTheFrameworkUntilItCloses) {
    rb::WeakRef<rb::Window> weak;
    {
        auto window = rb::New<LoggingWindow>(log);
        window->Show();
        // The test's only reference ends with the block; from here the window is held by the
        // framework alone.
        weak = window;
    }
    PumpPasses();
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(rb::WindowCount(), 1);
    weak.lock()->Close();
    // Closing takes the window off the list at once, but the object itself goes only on a later
    // pass.
    EXPECT_EQ(rb::WindowCount(), 0);
    ASSERT_TRUE(PumpUntil([&] { return weak.expired(); }));
}

TEST_F(WindowTest, AWindowClosedFromItsOwnButtonSurvivesTheClick) {
    rb::WeakRef<rb::Window> weak;
    {
        auto window = rb::New<LoggingWindow>(log);
        auto ok = rb::New<rb::PushButton>();
        ok->SetBounds(10, 10, 80, 24);
        window->AddControl(ok);
        // The action holds a plain pointer, not a Ref, so the button adds no reference of its own;
        // the close then runs inside the click's handling.
        ok->Action = [w = window.get()] { w->Close(); };
        window->Show();
        weak = window;
    }
    input::Click(*weak.lock(), 20, 20);
    // The window must still be alive when the click returns, since Closed() is read on it; it goes
    // on a later pass.
    EXPECT_TRUE(weak.lock()->Closed());
    ASSERT_TRUE(PumpUntil([&] { return weak.expired(); }));
}

TEST_F(WindowTest, AWindowAKeyClosesGoesAndTheKeysReleaseFindsNoWindow) {
    // The press closes the window, and the loop turns inside it (as under a box the key
    // shows) until the window has gone with its platform window: the release that
    // follows goes nowhere.
    class ClosedByAKey : public LoggingWindow {
    public:
        using LoggingWindow::LoggingWindow;

    protected:
        bool Event_KeyDown(const String& key) override {
            // Logs the key through LoggingWindow, then closes and pumps while still inside the key
            // press, and takes the key.
            LoggingWindow::Event_KeyDown(key);
            Close();
            PumpPasses();
            return true;
        }
    };
    rb::WeakRef<rb::Window> weak;
    {
        auto window = rb::New<ClosedByAKey>(log);
        ASSERT_NE(ShowWithKeyboardOnAField(*window), nullptr);
        weak = window;
    }
    input::KeyPress(*weak.lock(), "\r");
    // The window has gone by the time KeyPress returns, and its Close was raised once, so the
    // release met no window.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Window.Close"), 1);
}

TEST_F(WindowTest, WindowsAreListedFrontToBackShownBeforeHidden) {
    auto a = rb::New<LoggingWindow>(log);
    auto b = rb::New<LoggingWindow>(log);
    auto c = rb::New<LoggingWindow>(log);
    // A snapshot of the window list in the order WindowAt gives it, front first.
    auto order = [] {
        std::vector<rb::Window*> out;
        for (Int32 i = 0; i < rb::WindowCount(); ++i)
            out.push_back(rb::WindowAt(i).get());
        return out;
    };
    a->Show();
    b->Show();
    // c was never shown, so it stays behind the shown ones; b, shown last, is in front.
    EXPECT_EQ(order(), (std::vector<rb::Window*>{b.get(), a.get(), c.get()}));
    a->Show(); // to the front again
    EXPECT_EQ(order(), (std::vector<rb::Window*>{a.get(), b.get(), c.get()}));
    a->Hide();
    // Hidden, a moves behind the shown b but stays ahead of the never-shown c.
    EXPECT_EQ(order(), (std::vector<rb::Window*>{b.get(), a.get(), c.get()}));
    b->Close();
    // A closed window leaves the list, so two remain and index 2 is out of range.
    EXPECT_EQ(order(), (std::vector<rb::Window*>{a.get(), c.get()}));
    EXPECT_EQ(rb::WindowAt(2), nullptr);
    EXPECT_EQ(rb::WindowAt(-1), nullptr);
}

// --- Modal waits ----------------------------------------------------------------------------

TEST_F(WindowTest, ShowModalReturnsWhenTheWindowIsClosed) {
    auto dialog = rb::New<LoggingWindow>(log);
    // A modal frame, so ShowModal waits until the window closes.
    dialog->SetFrame(rb::Window::Frame::MovableModal);
    rb::Timer closer;
    closer.SetPeriod(0);
    closer.Action = [&](rb::Timer&) {
        log.push_back(dialog->Visible() ? "shown while waiting" : "hidden while waiting");
        dialog->Close();
    };
    // Started from Open so that the timer fires inside the modal wait, while the dialog is shown.
    dialog->onOpen = [&] { closer.SetMode(rb::Timer::ModeSingle); };
    // A fail-safe: a wait that never ends would hang the test.
    rb::Timer failSafe;
    failSafe.SetPeriod(5000);
    failSafe.Action = [&](rb::Timer&) { dialog->Hide(); };
    failSafe.SetMode(rb::Timer::ModeSingle);

    // Returns only after the closer has closed the dialog; the log then holds both the close's
    // question and the close itself.
    dialog->ShowModal();
    EXPECT_EQ(log,
              (Log{"Window.Open", "shown while waiting", "Window.CancelClose", "Window.Close"}));
    EXPECT_TRUE(dialog->Closed());
}

TEST_F(WindowTest, ShowModalInsideACooperativeThreadMakesOnlyThatThreadWait) {
    auto dialog = rb::New<LoggingWindow>(log);
    bool returned = false;
    auto thread = rb::New<rb::Thread>();
    // The thread body waits in ShowModal; the test's own loop keeps running meanwhile.
    thread->Body = [&](rb::Thread&) {
        dialog->ShowModal();
        returned = true;
    };
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return dialog->Visible(); }));
    // Extra passes after the dialog appears give a wait that ended too early time to show in
    // returned.
    PumpPasses();
    EXPECT_FALSE(returned) << "the run loop goes on while the thread waits";
    dialog->Close();
    // Closing from the main loop ends the thread's wait; the body then sets returned.
    ASSERT_TRUE(PumpUntil([&] { return returned; }));
}

TEST_F(WindowTest, ASheetBlocksItsParentAndReturnsWhenHidden) {
    auto parent = rb::New<LoggingWindow>(log);
    // The parent takes presses, so any press that reached it would show in the log.
    parent->takeMouse = true;
    parent->Show();
    auto sheet = rb::New<LoggingWindow>(log);
    sheet->SetFrame(rb::Window::Frame::Sheet);
    sheet->SetBounds(0, 0, 120, 80);
    rb::Timer step;
    step.SetPeriod(0);
    step.Action = [&](rb::Timer&) {
        log.push_back("sheet at " + std::to_string(sheet->Left() - parent->Left()) + "," +
                      std::to_string(sheet->Top() - parent->Top()));
        // The parent is blocked while the sheet shows, so this click logs nothing, as the expected
        // log shows.
        input::Click(*parent, 10, 10); // the parent takes no input meanwhile
        // Hiding ends the wait without closing the sheet.
        sheet->Hide();
    };
    sheet->onOpen = [&] { step.SetMode(rb::Timer::ModeSingle); };
    rb::Timer failSafe;
    failSafe.SetPeriod(5000);
    failSafe.Action = [&](rb::Timer&) { sheet->Hide(); };
    failSafe.SetMode(rb::Timer::ModeSingle);

    log.clear();
    sheet->ShowModalWithin(parent.get());
    // Hangs from the top of the parent's content, centred: (300 - 120) / 2.
    EXPECT_EQ(log, (Log{"Window.Open", "sheet at 90,0"}));
    EXPECT_FALSE(sheet->Closed());

    log.clear();
    input::Click(*parent, 10, 10);
    // With the sheet hidden, the same click reaches the parent, press and release.
    EXPECT_EQ(log, (Log{"Window.MouseDown(10,10)", "Window.MouseUp(10,10)"}))
        << "input again after the sheet";
}

TEST_F(WindowTest, ASheetWiderThanItsParentAtAScreenEdgeStaysOnTheScreen) {
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    ASSERT_TRUE(screen);
    const rb::Int32 screenLeft = screen->AvailableLeft();
    // The right end of the available area, one past its last column.
    const rb::Int32 screenRight = screenLeft + screen->AvailableWidth();
    const rb::Int32 sheetWidth = 400;
    // The sheet must fit on the screen for both edges to be checked.
    ASSERT_GE(screen->AvailableWidth(), sheetWidth);
    // Centred, the 400-wide sheet would start 100 left of its 200-wide parent: at the left edge
    // that is screenLeft - 100, moved to screenLeft; at the right, with the parent at screenRight
    // - 200, it would end at screenRight + 100 and is moved to end at screenRight, starting at
    // screenRight - 400.
    const struct {
        const char* edge;
        rb::Int32 parentLeft;
        rb::Int32 sheetLeft;
    } cases[] = {
        {"left", screenLeft, screenLeft},
        {"right", screenRight - 200, screenRight - sheetWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        auto parent = rb::New<LoggingWindow>(log);
        parent->SetBounds(c.parentLeft, 100, 200, 150);
        parent->Show();
        PumpPasses(); // the parent's place settles
        auto sheet = rb::New<LoggingWindow>(log);
        sheet->SetFrame(rb::Window::Frame::Sheet);
        sheet->SetBounds(0, 0, sheetWidth, 80);
        rb::Int32 left = -1;
        rb::Timer step;
        step.SetPeriod(0);
        step.Action = [&](rb::Timer&) {
            // The sheet's left is read inside the wait, while it is shown, before Hide ends the
            // wait.
            left = sheet->Left();
            sheet->Hide();
        };
        sheet->onOpen = [&] { step.SetMode(rb::Timer::ModeSingle); };
        sheet->ShowModalWithin(parent.get());
        EXPECT_EQ(left, c.sheetLeft);
        sheet->Close();
        parent->Close();
    }
}

// --- Geometry --------------------------------------------------------------------------------

TEST_F(WindowTest, GeometryIsTheContentAreaKeptWithinTheSizeLimits) {
    auto window = rb::New<LoggingWindow>(log);
    // Limits apply to bounds set before showing: width 100 is raised to the minimum 200, height
    // 900 cut to the maximum 400; left and top are kept as given.
    window->SetMinWidth(200);
    window->SetMaxHeight(400);
    window->SetBounds(10, 20, 100, 900);
    EXPECT_EQ(window->Left(), 10);
    EXPECT_EQ(window->Top(), 20);
    EXPECT_EQ(window->Width(), 200);
    EXPECT_EQ(window->Height(), 400);
    window->Show();
    // Width 250 lies within the limits and is taken as given.
    window->SetWidth(250);
    window->SetLeft(30);
    EXPECT_EQ(window->Width(), 250);
    EXPECT_EQ(window->Left(), 30);
    PumpPasses();
    EXPECT_EQ(window->Width(), 250) << "the platform's echo changes nothing";
    EXPECT_EQ(window->Left(), 30);
    EXPECT_EQ(window->Top(), 20);
}

TEST_F(WindowTest, ResizedAndMovedComeForChangesByCodeAfterOpening) {
    auto window = rb::New<LoggingWindow>(log);
    window->SetWidth(320); // not open yet: no events
    window->Show();
    log.clear();
    // After opening, a change of size raises Resized and a change of place Moved, once each.
    window->SetWidth(330);
    window->SetTop(50);
    window->SetTop(50); // no change
    EXPECT_EQ(log, (Log{"Window.Resized", "Window.Moved"}));
}

TEST_F(WindowTest, EdgeLocksFollowTheWindowAndContainers) {
    auto window = rb::New<LoggingWindow>(log); // 300 x 200
    auto stretch = rb::New<rb::Canvas>();
    stretch->SetBounds(10, 10, 100, 50);
    // Locked on both sides, stretch widens with the window.
    stretch->SetLockRight(true);
    auto corner = rb::New<rb::PushButton>();
    corner->SetBounds(200, 150, 80, 20);
    corner->SetLockLeft(false);
    corner->SetLockTop(false);
    corner->SetLockRight(true);
    // With only the right and bottom locked, corner moves with that corner of the window and keeps
    // its size.
    corner->SetLockBottom(true);
    auto box = rb::New<rb::ContainerControl>();
    box->SetBounds(10, 70, 100, 60);
    box->SetLockBottom(true);
    auto inBox = rb::New<rb::Canvas>();
    inBox->SetBounds(20, 80, 50, 40); // window coordinates
    inBox->SetLockBottom(true);
    window->AddControl(stretch);
    window->AddControl(corner);
    window->AddControl(box);
    window->AddControl(inBox, box.get());
    window->Show();

    // The window grows from 300 x 200 to 340 x 230: 40 wider, 30 taller.
    window->SetBounds(window->Left(), window->Top(), 340, 230);
    // Locked left and right, stretch grows by 40 from 100 to 140; corner moves by the same 40 and
    // 30 to 240,180.
    EXPECT_EQ(stretch->Width(), 140);
    EXPECT_EQ(corner->Left(), 240);
    EXPECT_EQ(corner->Top(), 180);
    // The box, locked top and bottom, grows by 30 from 60 to 90, and inBox, locked to the box's
    // bottom, grows by the same 30 from 40.
    EXPECT_EQ(box->Height(), 90);
    EXPECT_EQ(inBox->Height(), 70) << "the container's lock passed on to its control";

    // Moving a container moves its controls, in window coordinates.
    box->SetLeft(30);
    // The box moves 20 to the right, from 10 to 30, and inBox with it from 20 to 40; its top stays
    // 80.
    EXPECT_EQ(inBox->Left(), 40);
    EXPECT_EQ(inBox->Top(), 80);
}

// --- Presses --------------------------------------------------------------------------------

class PressTest : public WindowTest {
protected:
    // Builds the window anew for each test, with the canvas inside the box; a press at window
    // 60,50 lands at 10,10 in the canvas (50,40 away) and at 40,30 in the box (20,20 away).
    void Build(bool canvasTakes, bool boxTakes) {
        window = rb::New<LoggingWindow>(log);
        box = Logged<rb::ContainerControl>(log, "Box", boxTakes);
        box->SetBounds(20, 20, 200, 150);
        canvas = Logged<rb::Canvas>(log, "Canvas", canvasTakes);
        canvas->SetBounds(50, 40, 100, 80); // window coordinates, inside the box
        window->AddControl(box);
        window->AddControl(canvas, box.get());
        window->Show();
        log.clear();
    }

    rb::Ref<LoggingWindow> window;
    rb::Ref<rb::ContainerControl> box;
    rb::Ref<rb::Canvas> canvas;
};

TEST_F(PressTest, ATakenPressBringsItsDragsAndReleaseInControlCoordinates) {
    Build(true, true);
    input::MouseDown(*window, 60, 50);
    input::MouseMove(*window, 70, 55);
    input::MouseMove(*window, 5, 200); // outside the canvas and the window's controls
    input::MouseUp(*window, 5, 200);
    // Once the canvas takes the press it gets every drag and the release, even outside itself:
    // window 5,200 becomes 5 - 50, 200 - 40 = -45,160.
    EXPECT_EQ(log, (Log{"Canvas.MouseDown(10,10)", "Canvas.MouseDrag(20,15)",
                        "Canvas.MouseDrag(-45,160)", "Canvas.MouseUp(-45,160)"}));
}

TEST_F(PressTest, ADeclinedPressFallsThroughToTheContainerInItsCoordinates) {
    Build(false, true);
    input::MouseDown(*window, 60, 50);
    input::MouseMove(*window, 61, 52);
    input::MouseUp(*window, 61, 52);
    // The canvas declined, so the box, which takes, gets the press and everything after it in its
    // own coordinates: 61,52 becomes 41,32.
    EXPECT_EQ(log, (Log{"Canvas.MouseDown(10,10)", "Box.MouseDown(40,30)", "Box.MouseDrag(41,32)",
                        "Box.MouseUp(41,32)"}));
}

TEST_F(PressTest, APressDeclinedByAllReachesTheWindowAndNothingFollowsWhenItDeclines) {
    Build(false, false);
    input::MouseDown(*window, 60, 50);
    input::MouseMove(*window, 61, 52);
    input::MouseUp(*window, 61, 52);
    // With nothing taking the press, the window's MouseDown is the last one asked, and as it
    // declines no drag or release is raised.
    EXPECT_EQ(log,
              (Log{"Canvas.MouseDown(10,10)", "Box.MouseDown(40,30)", "Window.MouseDown(60,50)"}));

    log.clear();
    // takeMouse comes from testsupport::HostWindow; set, the window takes the press and then gets
    // the drag and release.
    window->takeMouse = true;
    input::MouseDown(*window, 60, 50);
    input::MouseMove(*window, 65, 52);
    input::MouseUp(*window, 65, 52);
    EXPECT_EQ(log,
              (Log{"Canvas.MouseDown(10,10)", "Box.MouseDown(40,30)", "Window.MouseDown(60,50)",
                   "Window.MouseDrag(65,52)", "Window.MouseUp(65,52)"}));
}

TEST_F(PressTest, DisabledAndHiddenControlsLetPressesThrough) {
    Build(true, false);
    window->takeMouse = true;
    // A disabled canvas is not asked at all: the press starts at the declining box and ends at the
    // window, which takes it.
    canvas->SetEnabled(false);
    input::Click(*window, 60, 50);
    EXPECT_EQ(log,
              (Log{"Box.MouseDown(40,30)", "Window.MouseDown(60,50)", "Window.MouseUp(60,50)"}));

    log.clear();
    canvas->SetEnabled(true);
    box->SetVisible(false); // hides the canvas inside too; its own flag stays
    EXPECT_TRUE(canvas->Visible());
    input::Click(*window, 60, 50);
    // Hidden with its container, the canvas gets nothing, and neither does the box, so the window
    // gets press and release.
    EXPECT_EQ(log, (Log{"Window.MouseDown(60,50)", "Window.MouseUp(60,50)"}));
}

TEST_F(PressTest, AContextualClickIsToldDuringMouseDown) {
    Build(true, true);
    std::vector<bool> contextual;
    canvas->MouseDown = [&](Int32, Int32) {
        // Read while the press is being handled.
        contextual.push_back(rb::IsContextualClick());
        return true;
    };
    input::Click(*window, 60, 50);
    input::RightClick(*window, 60, 50);
    input::Click(*window, 60, 50, input::Control);
    // A plain click is not contextual; a right click and a click with Control held are.
    EXPECT_EQ(contextual, (std::vector<bool>{false, true, true}));
    // After the clicks end, the flag reads false again.
    EXPECT_FALSE(rb::IsContextualClick());
}

// --- Keys --------------------------------------------------------------------------------------

TEST_F(WindowTest, KeysGoToTheFocusedControlThenTheWindowThenTheDefaultAndCancelButtons) {
    auto window = rb::New<LoggingWindow>(log);
    auto canvas = rb::New<rb::Canvas>();
    canvas->SetBounds(10, 10, 50, 50);
    canvas->SetAcceptFocus(true);
    bool canvasTakes = false;
    // The canvas's answer is switched during the test through canvasTakes.
    canvas->KeyDown = [&](const String& key) {
        log.push_back("Canvas.KeyDown(" + key + ")");
        return canvasTakes;
    };
    auto ok = rb::New<rb::PushButton>();
    ok->SetBounds(100, 100, 80, 24);
    ok->SetDefault(true);
    ok->Action = [&] { log.push_back("OK"); };
    auto cancel = rb::New<rb::PushButton>();
    cancel->SetBounds(190, 100, 80, 24);
    cancel->SetCancel(true);
    cancel->Action = [&] { log.push_back("Cancel"); };
    window->AddControl(canvas);
    window->AddControl(ok);
    window->AddControl(cancel);
    window->Show();
    // Focus goes to the canvas; the asserts below check it took before any key is sent.
    canvas->SetFocus();
    log.clear();
    ASSERT_EQ(window->Focus(), canvas.get());
    ASSERT_TRUE(canvas->HasFocus());

    input::KeyPress(*window, "a");
    input::KeyPress(*window, "\r");
    input::KeyPress(*window, "\x1b");
    // Each key goes to the focused canvas, then the window; as both decline, Return presses the
    // default button and Escape the cancel button.
    EXPECT_EQ(log, (Log{"Canvas.KeyDown(a)", "Window.KeyDown(a)", "Canvas.KeyDown(\r)",
                        "Window.KeyDown(\r)", "OK", "Canvas.KeyDown(\x1b)", "Window.KeyDown(\x1b)",
                        "Cancel"}));

    log.clear();
    canvasTakes = true;
    input::KeyPress(*window, "\r");
    EXPECT_EQ(log, (Log{"Canvas.KeyDown(\r)"})) << "a key the control handles goes no further";

    log.clear();
    canvasTakes = false;
    ok->SetEnabled(false);
    input::KeyPress(*window, "\x03"); // Enter
    EXPECT_EQ(log, (Log{"Canvas.KeyDown(\x03)", "Window.KeyDown(\x03)"}))
        << "a disabled default button";
}

// --- Painting and the focus ring --------------------------------------------------------------

TEST_F(WindowTest, PaintDrawsOnTheContentAreaAndTheRingIsDrawnOnDemand) {
    auto window = rb::New<LoggingWindow>(log);
    window->SetBounds(50, 60, 210, 110);
    Int32 canvasWidth = -1;
    auto canvas = rb::New<rb::Canvas>();
    canvas->SetBounds(5, 5, 40, 30);
    canvas->Paint = [&](rb::Graphics& g) { canvasWidth = g.Width(); };
    window->AddControl(canvas);
    window->Show();
    // The first paint comes once the platform has put the window on screen.
    ASSERT_TRUE(PumpUntil([&] { return window->paintedWidth >= 0 && canvasWidth >= 0; }));
    // Event_Paint's Graphics is the content area, 210 x 110 as set, and the canvas's is the
    // canvas, 40 wide.
    EXPECT_EQ(window->paintedWidth, 210);
    EXPECT_EQ(window->paintedHeight, 110);
    EXPECT_EQ(canvasWidth, 40);
    canvasWidth = -1;
    canvas->Refresh(); // before it returns
    EXPECT_EQ(canvasWidth, 40);

    EXPECT_FALSE(window->FocusRingShown());
    // DrawFocusRing sets the state that FocusRingShown reports, on and off.
    window->DrawFocusRing(true);
    EXPECT_TRUE(window->FocusRingShown());
    window->DrawFocusRing(false);
    EXPECT_FALSE(window->FocusRingShown());
}

// --- Events that raise ---------------------------------------------------------------------------

class RecordingApp : public rb::Application {
public:
    // Set by each test before any event; the handlers dereference it.
    Log* log = nullptr;
    std::function<void()> onOpen;
    // Returned from Event_HandleAppleEvent; false leaves the request unanswered.
    bool answerAppleEvents = false;

protected:
    void Event_NewDocument() override { log->push_back("App.NewDocument"); }
    bool Event_HandleAppleEvent(const String& eventClass, const String& eventID) override {
        log->push_back("App.HandleAppleEvent(" + eventClass + "," + eventID + ")");
        return answerAppleEvents;
    }
    void Event_Open() override {
        if (onOpen)
            onOpen();
    }
    bool Event_CancelClose() override {
        log->push_back("App.CancelClose");
        // Never refuses a quit; refusals in the quitting test come from the window.
        return false;
    }
    void Event_Close() override { log->push_back("App.Close"); }
    // Returning true counts the exception as handled; the logging in the test below shows the
    // press then going on to the window.
    bool Event_UnhandledException(const rb::RuntimeException& error) override {
        log->push_back("Unhandled: " + error.Message());
        return true;
    }
};

TEST_F(WindowTest, AnExceptionInAnEventIsReportedNotPassedThroughThePlatform) {
    RecordingApp app;
    app.log = &log;
    auto window = rb::New<LoggingWindow>(log);
    auto canvas = rb::New<rb::Canvas>();
    canvas->SetBounds(0, 0, 50, 50);
    // Throws from inside the platform's delivery of the press.
    canvas->MouseDown = [](Int32, Int32) -> bool { throw rb::OutOfBoundsException("no such row"); };
    window->AddControl(canvas);
    window->Show();
    log.clear();
    input::Click(*window, 10, 10);
    // The press the event could not answer counts as declined.
    EXPECT_EQ(log, (Log{"Unhandled: no such row", "Window.MouseDown(10,10)"}));
}

TEST_F(WindowTest, QuittingAsksTheWindowsThenClosesThemBeforeTheApplication) {
    RecordingApp app;
    app.log = &log;
    auto window = rb::New<LoggingWindow>(log);
    window->cancelClose = true;
    // A zero-period repeating timer calls Quit on successive passes until the run loop ends.
    rb::Timer quitter;
    int tries = 0;
    quitter.SetPeriod(0);
    // First call: the application agrees but the window refuses, and the refusal is then lifted;
    // the second call closes the window and then the application, and Run returns, so tries ends
    // at 2.
    quitter.Action = [&](rb::Timer&) {
        ++tries;
        app.Quit(); // refused by the window the first time
        window->cancelClose = false;
    };
    // Run raises the application's Open, which shows the window and starts the quitter.
    app.onOpen = [&] {
        window->Show();
        quitter.SetMode(rb::Timer::ModeMultiple);
    };
    app.Run();
    EXPECT_EQ(tries, 2);
    // Each quit asks the application first, then the window with quitting set; only the second
    // gets as far as the closes, window before application.
    EXPECT_EQ(log, (Log{"Window.Open", "App.NewDocument", "App.CancelClose",
                        "Window.CancelClose(quitting)", "App.CancelClose",
                        "Window.CancelClose(quitting)", "Window.Close", "App.Close"}));
    EXPECT_TRUE(window->Closed());
}

TEST_F(WindowTest, AnUnansweredReopenRequestIsANewDocumentOnlyWithNoWindowShown) {
    RecordingApp app;
    app.log = &log;
    // With no window shown, an unanswered request raises NewDocument and HandleAppleEvent returns
    // false.
    EXPECT_FALSE(app.HandleAppleEvent("tvea", "ppar"));
    auto window = rb::New<LoggingWindow>(log);
    window->Show();
    // With a window shown, the unanswered request raises nothing more.
    EXPECT_FALSE(app.HandleAppleEvent("tvea", "ppar"));
    app.answerAppleEvents = true;
    // Answered, the request raises no NewDocument, even after the window is hidden.
    EXPECT_TRUE(app.HandleAppleEvent("tvea", "ppar"));
    window->Hide();
    EXPECT_TRUE(app.HandleAppleEvent("tvea", "ppar"));
    EXPECT_EQ(log, (Log{"App.HandleAppleEvent(tvea,ppar)", "App.NewDocument", "Window.Open",
                        "App.HandleAppleEvent(tvea,ppar)", "App.HandleAppleEvent(tvea,ppar)",
                        "App.HandleAppleEvent(tvea,ppar)"}));
}

// --- Activation --------------------------------------------------------------------------

// A window that logs its activation under its name.
class ActivationWindow : public LoggingWindow {
public:
    // The name is moved into a const member and prefixes each logged activation event.
    ActivationWindow(Log& log, String name) : LoggingWindow(log), name(std::move(name)) {}
    const String name;

protected:
    void Event_Activate() override { log.push_back(name + ".Activate"); }
    void Event_Deactivate() override { log.push_back(name + ".Deactivate"); }
};

TEST_F(WindowTest, ActivateAndDeactivateFollowTheFrontWindow) {
    auto a = rb::New<ActivationWindow>(log, "A");
    auto b = rb::New<ActivationWindow>(log, "B");
    b->SetLeft(150);
    b->Open(); // opened but hidden, so that showing it later raises only activation
    a->Show();
    ASSERT_TRUE(PumpUntil([&] { return a->IsActive(); }));
    EXPECT_NE(std::find(log.begin(), log.end(), "A.Activate"), log.end());
    log.clear();

    // Each change of the front window deactivates the one behind and activates the new
    // one, once each, and raises nothing else.
    const auto switchedTo = [&](const rb::Ref<ActivationWindow>& front,
                                const rb::Ref<ActivationWindow>& behind) {
        return front->IsActive() && !behind->IsActive() &&
               std::count(log.begin(), log.end(), front->name + ".Activate") == 1 &&
               std::count(log.begin(), log.end(), behind->name + ".Deactivate") == 1;
    };
    b->Show();
    ASSERT_TRUE(PumpUntil([&] { return switchedTo(b, a); })) << ::testing::PrintToString(log);
    // More passes after the switch, so that a late duplicate event would still reach the log.
    PumpPasses();
    // The platform decides which of the two comes first.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"A.Deactivate", "B.Activate"}));
    EXPECT_EQ(rb::WindowAt(0), b);
    log.clear();

    a->Show(); // back to the front
    ASSERT_TRUE(PumpUntil([&] { return switchedTo(a, b); })) << ::testing::PrintToString(log);
    PumpPasses();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"A.Activate", "B.Deactivate"}));
    EXPECT_EQ(rb::WindowAt(0), a);
}

TEST_F(WindowTest, ClosingOrHidingTheActiveWindowHandsTheKeyboardToTheOneBehind) {
    auto a = rb::New<ActivationWindow>(log, "A");
    auto b = rb::New<ActivationWindow>(log, "B");
    auto c = rb::New<ActivationWindow>(log, "C");
    a->Show();
    ASSERT_TRUE(PumpUntil([&] { return a->IsActive(); }));
    b->Show();
    ASSERT_TRUE(PumpUntil([&] { return b->IsActive(); }));
    c->Show();
    ASSERT_TRUE(PumpUntil([&] { return c->IsActive(); }));

    // Hidden by code, c hands the keyboard to b, shown just before it.
    c->Hide();
    EXPECT_TRUE(PumpUntil([&] { return b->IsActive(); })) << "hidden: the next one takes over";
    // Closed through the close box, b hands the keyboard to a.
    input::ClickCloseBox(*b);
    EXPECT_TRUE(PumpUntil([&] { return b->Closed() && a->IsActive(); }))
        << "closed by the user: the one behind takes over";

    // A window closing behind the active one takes nothing from it.
    c->Show();
    ASSERT_TRUE(PumpUntil([&] { return c->IsActive(); }));
    a->Close();
    PumpPasses();
    // a, behind, closes; c stays active.
    EXPECT_TRUE(c->IsActive());
}

// Showing the front window again (the Window menu, giving it the keyboard back) leaves
// it as it is: shown, active, with the keyboard on its control.
TEST_F(WindowTest, AShownWindowShownAgainStaysActiveWithItsKeyboard) {
    auto a = rb::New<ActivationWindow>(log, "A");
    const auto field = ShowWithKeyboardOnAField(*a);
    ASSERT_TRUE(field);
    log.clear();
    // Show on the shown, active window; IsActive is checked at once and again after pumping.
    a->Show();
    EXPECT_TRUE(a->IsActive());
    PumpPasses();
    EXPECT_TRUE(a->IsActive() && field->HasFocus());
    EXPECT_EQ(log, Log{}) << "neither hidden nor deactivated on the way";
}

// A window shown inactive (a palette with nothing to act on) leaves the keyboard where
// it was, also on a platform that activates every window it shows;
// it takes the keyboard when shown as usual.
TEST_F(WindowTest, AWindowShownInactiveLeavesTheKeyboardWhereItWas) {
    auto a = rb::New<ActivationWindow>(log, "A");
    auto b = rb::New<ActivationWindow>(log, "B");
    const auto field = ShowWithKeyboardOnAField(*a);
    ASSERT_TRUE(field);

    // ShowInactive shows b without taking the keyboard from a.
    b->ShowInactive();
    PumpPasses();
    EXPECT_TRUE(b->Visible());
    // Waits for the keyboard to be back on a's field with b inactive, rather than checking at
    // once.
    EXPECT_TRUE(PumpUntil([&] { return a->IsActive() && field->HasFocus() && !b->IsActive(); }))
        << ::testing::PrintToString(log);

    b->Show();
    // An ordinary Show then activates b.
    EXPECT_TRUE(PumpUntil([&] { return b->IsActive(); }));
}

// A resizable window without a zoom box: the desktop, which offers to maximise every
// window whose size it may change, is given no room to change it, and a maximise it
// gives anyway is undone; the user widens it by the edges of its content instead,
// within its limits.
TEST_F(WindowTest, AWindowWithoutAZoomBoxCannotBeMaximisedAndIsResizedByItsEdges) {
    struct Case {
        const char* name;
        bool resizable, zoomBox, desktopMayResize;
    };
    // The desktop may resize only a resizable window with a zoom box; either switched off denies
    // it.
    for (const Case c : {Case{"resizable with a zoom box", true, true, true},
                         Case{"resizable without a zoom box", true, false, false},
                         Case{"of one size", false, true, false}}) {
        SCOPED_TRACE(c.name);
        auto window = rb::New<LoggingWindow>(log); // 300 x 200
        window->SetResizable(c.resizable);
        window->SetZoomBox(c.zoomBox);
        window->Show();
        EXPECT_EQ(rb::DesktopMayResize(*window), c.desktopMayResize);
        window->Close();
    }

    auto window = rb::New<LoggingWindow>(log);
    window->SetZoomBox(false);
    window->SetMinWidth(300);
    window->SetMaxWidth(500);
    window->SetMinHeight(200);
    // Minimum and maximum height are equal, so the height stays 200 whatever is done.
    window->SetMaxHeight(200);
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    // The simulated maximise is undone: the window stays at its shown 300 x 200.
    input::DesktopMaximizes(*window);
    PumpPasses();
    EXPECT_EQ(window->Width(), 300);
    EXPECT_EQ(window->Height(), 200);

    // A press, a move by `by` along x and a release on the same row, then a pass for the platform
    // to report the new size.
    const auto drag = [&](Int32 x, Int32 y, Int32 by) {
        log.clear();
        input::MouseDown(*window, x, y);
        input::MouseMove(*window, x + by, y);
        input::MouseUp(*window, x + by, y);
        PumpPasses();
    };
    // x 298 lies at the right edge of the 300-wide content; dragging by 80 widens it to 380 with
    // the left kept at 100.
    drag(298, 100, 80); // the right edge
    EXPECT_EQ(window->Width(), 380);
    EXPECT_EQ(window->Left(), 100);
    EXPECT_EQ(log, (Log{"Window.Resized"})) << "the window's own presses see nothing of it";
    // x 1 lies at the left edge; dragging 50 outwards moves the left from 100 to 50 and adds 50 to
    // the width, 430.
    drag(1, 100, -50); // the left edge, outwards
    EXPECT_EQ(window->Width(), 430);
    EXPECT_EQ(window->Left(), 50);
    EXPECT_EQ(window->Height(), 200);
    // x 428 is at the right edge of the 430-wide window; 300 more would make 730, cut to the
    // maximum 500.
    drag(428, 100, 300); // no wider than its limit
    EXPECT_EQ(window->Width(), 500);
    EXPECT_FALSE(rb::DesktopMayResize(*window));

    // x 200 is far from both edges, so the press goes to the window, which declines it and gets no
    // drag or release; the width stays 500.
    drag(200, 100, 80); // inside: the window's own press
    EXPECT_EQ(window->Width(), 500);
    EXPECT_EQ(log, (Log{EventAt("Window.MouseDown", 200, 100)}));
}

// --- Placement on the desktop ----------------------------------------------------------------

// The desktop's frame lies above the content area: a window placed at the top of the
// screen would have its title bar out of reach.
TEST_F(WindowTest, AFramedWindowPlacedAtTheTopOfTheScreenKeepsItsTitleBarOnIt) {
    // The top of the first screen's available area, the line the title bar must not go above.
    const Int32 screenTop = rb::ScreenAt(0)->AvailableTop();
    struct Case {
        const char* name;
        rb::Window::Frame frame;
        bool frameless;
        bool moved; // down, below the top of the screen's available area
    };
    const Case cases[] = {
        {"document", rb::Window::Frame::Document, false, true},
        {"dialog", rb::Window::Frame::MovableModal, false, true},
        {"floating", rb::Window::Frame::Floating, false, true},
        {"frameless", rb::Window::Frame::Document, true, false},
        {"plain box", rb::Window::Frame::PlainBox, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = rb::New<LoggingWindow>(log);
        w->SetFrame(c.frame);
        w->SetFrameless(c.frameless);
        w->SetBounds(40, screenTop, 200, 100);
        if (c.frame == rb::Window::Frame::MovableModal)
            w->Open(); // shown without the modal wait
        w->Show();
        ASSERT_TRUE(w->Visible());
        // ShownFrameTop gives the top of the desktop's frame as shown, which lies above the
        // content's Top for a framed window.
        const Int32 frameTop = rb::ShownFrameTop(*w);
        if (c.moved) {
            EXPECT_EQ(frameTop, screenTop) << "the whole title bar on the screen";
            EXPECT_GT(w->Top(), screenTop) << "the content below the title bar";
        } else {
            EXPECT_EQ(w->Top(), screenTop) << "nothing above the content to keep";
        }
        EXPECT_EQ(w->Left(), 40);
        EXPECT_EQ(w->Height(), 100);

        // Moved there by code while shown, likewise; lower places are kept.
        w->SetTop(screenTop - 50);
        // Set above the screen's top while shown, a framed window is moved down again, an unframed
        // one kept where it was set.
        EXPECT_EQ(w->Top() > screenTop - 50, c.moved);
        w->SetTop(screenTop + 80);
        // A place below the screen's top is kept as given for all the frames.
        EXPECT_EQ(w->Top(), screenTop + 80);
        w->Close();
    }
}

// A window manager frames a window after it is shown, and meanwhile may report it for a
// moment at the screen's corner (openbox does). The title bar goes by the place the code
// gave: a correction worked out from the passing place would be the desktop's next
// request and take the window to the corner.
TEST_F(WindowTest, APlaceTheDesktopReportsWhileFramingAWindowIsNoReasonToMoveIt) {
    const Int32 screenTop = rb::ScreenAt(0)->AvailableTop();
    const Int32 screenLeft = rb::ScreenAt(0)->AvailableLeft();
    // The frame height the LateFramingDesktop reports once the window is shown.
    constexpr Int32 kFrame = 20;
    for (const bool atTheTop : {false, true}) {
        SCOPED_TRACE(atTheTop ? "placed at the top" : "placed well below the top");
        auto w = rb::New<LoggingWindow>(log);
        w->SetBounds(40, atTheTop ? screenTop : screenTop + 200, 200, 100);
        // Its Requests() give the places asked of the desktop as (left, top) pairs.
        rb::LateFramingDesktop desktop(*w);
        w->Show();
        ASSERT_TRUE(w->Visible());
        desktop.TellFrameHeight(kFrame);
        desktop.Report(screenLeft, screenTop); // passing through while framing

        const auto requests = desktop.Requests();
        // Every request keeps the left at 40 as set, never the reported corner.
        for (const auto& [left, top] : requests)
            EXPECT_EQ(left, 40) << "asked at " << left << ", " << top;
        if (atTheTop) {
            ASSERT_FALSE(requests.empty());
            // The last request puts the content 20 below the screen's top, so the 20-high frame
            // ends at the top.
            EXPECT_EQ(requests.back(), std::make_pair(Int32{40}, screenTop + kFrame))
                << "below the top by the frame told, where the code placed it";
        } else {
            // A window well below the top needs no move, so none is asked.
            EXPECT_TRUE(requests.empty()) << "nothing to correct";
        }
        w->Close();
    }
}

} // namespace
