// The checking-disabled window under the platform: its texts, that only its two buttons
// close it (no cancel button, the close box refused), and what each button leaves of
// the automatic-check setting and the check timer.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "app/App.h"
#include "rbframework/TestInput.h"
#include "support/RunLoopPump.h"
#include "update_check/Cron.h"
#include "update_check/ModalSteps.h"
#include "update_check/VersionCheckDisableWD.h"

namespace {

using DisabledWindow = class VersionCheckDisableWD;
using testsupport::ClickOn;
using testsupport::ModalSteps;
namespace input = rb::testinput;

// Each test starts with a fresh App whose check timer has the app's period and whose automatic
// checks are off.
class DisableWindowTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        app_.checkTimer = rb::New<Cron>();
        app_.checkTimer->SetPeriod(App::kCheckTimerPeriod);
        // As the results window's Disable Checking leaves them.
        app_.SetAutoCheckForUpdates(false);
    }
    void TearDown() override {
        // Pushes OK on any checking-disabled window still shown, since Escape and its close box do
        // not close it, and then requires every window to be gone.
        for (rb::Int32 i = rb::WindowCount() - 1; i >= 0; --i)
            if (auto w = std::dynamic_pointer_cast<DisabledWindow>(rb::WindowAt(i)))
                w->VersCheckDisableWDokBTN->Push();
        testsupport::PumpPasses();
        EXPECT_EQ(rb::WindowCount(), 0);
    }

    // Shows the window modally, running `act` on it meanwhile.
    rb::Ref<DisabledWindow> ShowModal(const std::function<void(DisabledWindow&)>& act) {
        // VersionCheckDisableWD() hands out the window; while one is open it returns that same
        // object.
        rb::Ref<DisabledWindow> w = VersionCheckDisableWD();
        ModalSteps steps;
        // The step waits until the window is visible, so `act` runs inside ShowModal's own wait;
        // ShowModal returns only after `act` has closed the window.
        steps.Then([&] { return w->Visible(); }, [&] { act(*w); });
        w->ShowModal();
        // Done false would mean the window closed before the step could run.
        EXPECT_TRUE(steps.Done());
        EXPECT_FALSE(steps.TimedOut());
        return w;
    }

    class App app_;
};

TEST_F(DisableWindowTest, SaysThatChecksAreOffAndHowToTurnThemOn) {
    rb::Ref<DisabledWindow> w = VersionCheckDisableWD();
    EXPECT_EQ(w->Title(), "");
    EXPECT_EQ(w->FrameType(), rb::Window::Frame::MovableModal);
    EXPECT_FALSE(w->Resizable());
    EXPECT_EQ(w->Width(), 400);
    EXPECT_EQ(w->Height(), 130);
    EXPECT_EQ(w->VersCheckDisableWDInfo1TEXT->Text(), "Version checking disabled.");
    EXPECT_EQ(w->ersCheckDisableWDInfo2TEXT->Text(),
              "You can enable version checking at any time in the preferences.");
    EXPECT_EQ(w->ersCheckDisableWDInfo2TEXT->TextFont(), "Geneva");
    EXPECT_EQ(w->ersCheckDisableWDInfo2TEXT->TextSize(), 10);
    EXPECT_EQ(w->VersCheckDisableWDokBTN->Caption(), "OK");
    EXPECT_TRUE(w->VersCheckDisableWDokBTN->Default());
    EXPECT_EQ(w->VersCheckDisableWDEnableBTN->Caption(), "Enable Checking");
    EXPECT_FALSE(w->VersCheckDisableWDEnableBTN->Cancel());
    EXPECT_EQ(w->Canvas1->Left(), 20);
    EXPECT_EQ(w->Canvas1->Top(), 13);
    EXPECT_EQ(w->Canvas1->Width(), 64);
    // Asking again while the window is open gives the same object.
    EXPECT_EQ(VersionCheckDisableWD(), w) << "one instance while it is open";
}

TEST_F(DisableWindowTest, OnlyItsButtonsCloseIt) {
    struct Case {
        const char* name;
        std::function<void(DisabledWindow&)> close;
        bool enabled; // automatic checks afterwards
    };
    const Case cases[] = {
        {"OK", [](DisabledWindow& w) { ClickOn(w, *w.VersCheckDisableWDokBTN); }, false},
        {"Return", [](DisabledWindow& w) { input::KeyPress(w, "\r"); }, false},
        {"Enable Checking", [](DisabledWindow& w) { ClickOn(w, *w.VersCheckDisableWDEnableBTN); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets automatic checks to off, so the result comes from this case's button
        // alone.
        app_.SetAutoCheckForUpdates(false);
        rb::Ref<DisabledWindow> w = ShowModal([&](DisabledWindow& shown) {
            // Escape and the close box are tried first and must leave the window shown, since
            // neither button is a cancel button.
            input::KeyPress(shown, "\x1b");
            input::ClickCloseBox(shown);
            EXPECT_TRUE(shown.Visible()) << "no cancel button, no close box";
            EXPECT_FALSE(shown.Closed());
            c.close(shown);
        });
        EXPECT_TRUE(w->Closed());
        EXPECT_EQ(app_.AutoCheckForUpdates(), c.enabled);
        // Enable Checking turns automatic checks back on and restarts the timer as repeating; OK
        // and Return leave both off.
        EXPECT_EQ(app_.checkTimer->Mode(),
                  c.enabled ? rb::Timer::ModeMultiple : rb::Timer::ModeOff);
    }
}

TEST_F(DisableWindowTest, EachShowingBuildsAFreshWindow) {
    rb::Ref<DisabledWindow> first =
        ShowModal([](DisabledWindow& w) { ClickOn(w, *w.VersCheckDisableWDokBTN); });
    rb::Ref<DisabledWindow> second = VersionCheckDisableWD();
    // Once the first window has closed, the accessor builds a new object.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->Closed());
    // The new window has its controls built but is not shown until ShowModal.
    EXPECT_TRUE(second->IsOpen()) << "built with its controls opened, not shown";
    EXPECT_FALSE(second->Visible());
}

} // namespace
