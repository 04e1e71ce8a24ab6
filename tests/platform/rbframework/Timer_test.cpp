// Timers fire only from the run loop, on the clock seam's time.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Clock.h"
#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Timer.h"
#include "support/RecordingApplication.h"
#include "support/RunLoopPump.h"

namespace {

using testsupport::PumpPasses;
using testsupport::PumpUntil;

// Counts its firings and remembers the clock at each.
class CountingTimer : public rb::Timer {
public:
    int fired = 0;
    // The clock's uptime in microseconds at each firing.
    std::vector<rb::Int64> at;

protected:
    // Counts and stamps the firing, then calls rb::Timer's own Event_Action.
    void Event_Action() override {
        ++fired;
        at.push_back(rb::CurrentClock().UptimeMicroseconds());
        rb::Timer::Event_Action();
    }
};

class TimerTest : public testsupport::RunLoopTest {
protected:
    rb::TestClock clock;
};

// A new timer is off with a period of 1000, and it stays silent however far the clock moves.
TEST_F(TimerTest, NewTimerIsOffWithTheFrameworkPeriod) {
    CountingTimer timer;
    EXPECT_EQ(timer.Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(timer.Period(), 1000);
    clock.Advance(5000);
    PumpPasses();
    EXPECT_EQ(timer.fired, 0);
}

TEST_F(TimerTest, FiresOnlyFromTheRunLoopNeverWhileCodeRuns) {
    CountingTimer timer;
    timer.SetPeriod(0);
    timer.SetMode(rb::Timer::ModeSingle); // due at once, yet setting the mode does not fire it
    EXPECT_EQ(timer.fired, 0);
    clock.Advance(10000); // time passing while code runs does not fire it either
    timer.SetPeriod(0);
    // Reset does not fire a due timer either; only a run-loop pass does.
    timer.Reset();
    EXPECT_EQ(timer.fired, 0);
    ASSERT_TRUE(PumpUntil([&] { return timer.fired > 0; }));
    EXPECT_EQ(timer.fired, 1);
    // A single-shot timer turns itself off after firing once.
    EXPECT_EQ(timer.Mode(), rb::Timer::ModeOff);
}

TEST_F(TimerTest, IsNotDueBeforeItsPeriod) {
    CountingTimer timer;
    timer.SetPeriod(300);
    timer.SetMode(rb::Timer::ModeSingle);
    // With a period of 300, the timer is not due after 299 units but is due at exactly 300.
    clock.Advance(299);
    PumpPasses();
    EXPECT_EQ(timer.fired, 0);
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return timer.fired == 1; }));
}

TEST_F(TimerTest, SingleFiresOnceRepeatingOncePerPeriod) {
    struct Case {
        const char* name;
        rb::Int32 mode;
        int expectedFirings;
        rb::Int32 modeAfter;
    };
    const Case cases[] = {
        {"single", rb::Timer::ModeSingle, 1, rb::Timer::ModeOff},
        {"repeating", rb::Timer::ModeMultiple, 4, rb::Timer::ModeMultiple},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingTimer timer;
        timer.SetPeriod(100);
        timer.SetMode(c.mode);
        // Over four periods of 100 with one pass each, single fires once and then reads off, while
        // multiple fires once per period.
        for (int period = 0; period < 4; ++period) {
            clock.Advance(100);
            PumpPasses();
        }
        EXPECT_EQ(timer.fired, c.expectedFirings);
        EXPECT_EQ(timer.Mode(), c.modeAfter);
    }
}

TEST_F(TimerTest, PeriodsMissedWhileTheLoopWasBusyFireOnce) {
    CountingTimer timer;
    timer.SetPeriod(100);
    timer.SetMode(rb::Timer::ModeMultiple);
    // Ten periods pass before the loop runs, yet the one pass fires the timer only once.
    clock.Advance(1000);
    PumpPasses();
    EXPECT_EQ(timer.fired, 1);
    // The next firing is one period after the pass that fired.
    clock.Advance(99);
    PumpPasses();
    EXPECT_EQ(timer.fired, 1);
    clock.Advance(1);
    PumpPasses();
    EXPECT_EQ(timer.fired, 2);
}

// Reset at 80 restarts the 100-unit countdown, so at 160 only 80 units have passed since the reset
// and nothing fires.
TEST_F(TimerTest, ResetAndANewPeriodRestartTheCountdown) {
    CountingTimer timer;
    timer.SetPeriod(100);
    timer.SetMode(rb::Timer::ModeSingle);
    clock.Advance(80);
    timer.Reset();
    clock.Advance(80);
    PumpPasses();
    EXPECT_EQ(timer.fired, 0);
    timer.SetPeriod(50); // restarts from now
    clock.Advance(49);
    PumpPasses();
    EXPECT_EQ(timer.fired, 0);
    clock.Advance(1);
    PumpPasses();
    EXPECT_EQ(timer.fired, 1);
}

// Setting the same mode again keeps the countdown, so 60 + 40 = 100 reaches the first due time.
TEST_F(TimerTest, SettingTheModeItAlreadyHasKeepsTheCountdown) {
    CountingTimer timer;
    timer.SetPeriod(100);
    timer.SetMode(rb::Timer::ModeMultiple);
    clock.Advance(60);
    timer.SetMode(rb::Timer::ModeMultiple);
    clock.Advance(40);
    PumpPasses();
    EXPECT_EQ(timer.fired, 1);
}

TEST_F(TimerTest, SwitchedOffBeforeTheLoopRunsItDoesNotFire) {
    CountingTimer timer;
    timer.SetPeriod(0);
    timer.SetMode(rb::Timer::ModeMultiple);
    // Switching the timer off before any pass cancels the firing that was already due.
    timer.SetMode(rb::Timer::ModeOff);
    PumpPasses();
    EXPECT_EQ(timer.fired, 0);
}

TEST_F(TimerTest, AnUnknownModeIsRefused) {
    rb::Timer timer;
    // Out-of-range modes throw OutOfBoundsException and leave the mode unchanged.
    EXPECT_THROW(timer.SetMode(3), rb::OutOfBoundsException);
    EXPECT_THROW(timer.SetMode(-1), rb::OutOfBoundsException);
    EXPECT_EQ(timer.Mode(), rb::Timer::ModeOff);
}

TEST_F(TimerTest, ActionCallbackMayRearmASingleShotTimer) {
    rb::Timer timer;
    int fired = 0;
    // The action re-arms the timer after firings 1 and 2 but not after 3. So five periods give
    // three firings, and the timer ends off.
    timer.Action = [&](rb::Timer& t) {
        if (++fired < 3)
            t.SetMode(rb::Timer::ModeSingle);
    };
    timer.SetPeriod(10);
    timer.SetMode(rb::Timer::ModeSingle);
    for (int i = 0; i < 5; ++i) {
        clock.Advance(10);
        PumpPasses(2);
    }
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(timer.Mode(), rb::Timer::ModeOff);
}

TEST_F(TimerTest, ActionMayDestroyItsOwnTimerAndOthers) {
    auto first = std::make_unique<rb::Timer>();
    auto second = std::make_unique<rb::Timer>();
    int secondFired = 0;
    first->Action = [&](rb::Timer&) {
        second.reset();
        first.reset();
    };
    second->Action = [&](rb::Timer&) { ++secondFired; };
    first->SetPeriod(0);
    second->SetPeriod(0);
    first->SetMode(rb::Timer::ModeMultiple);
    // Advancing by 1 between the two SetMode calls makes second due one unit after first. Both are
    // then due in the same pass, with first ahead.
    clock.Advance(1);
    second->SetMode(rb::Timer::ModeMultiple); // due after `first`, in the same pass
    ASSERT_TRUE(PumpUntil([&] { return !first; }));
    PumpPasses();
    // first destroyed both timers inside its action. That pass and the next one go on without
    // firing the destroyed second.
    EXPECT_EQ(secondFired, 0);
}

TEST_F(TimerTest, DueTimersFireInTheOrderTheyFellDue) {
    std::vector<int> order;
    rb::Timer late, early;
    late.Action = [&](rb::Timer&) { order.push_back(2); };
    early.Action = [&](rb::Timer&) { order.push_back(1); };
    // late is armed first but falls due at 50, while early falls due at 20. They fire by due time,
    // not by arming order.
    late.SetPeriod(50);
    early.SetPeriod(20);
    late.SetMode(rb::Timer::ModeSingle);
    early.SetMode(rb::Timer::ModeSingle);
    clock.Advance(100);
    PumpPasses();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TimerTest, DoesNotFireAgainWhileItsOwnActionWaits) {
    rb::Timer waiter;
    rb::Timer release;
    int depth = 0, maxDepth = 0, fired = 0;
    bool released = false;
    waiter.Action = [&](rb::Timer&) {
        ++fired;
        maxDepth = std::max(maxDepth, ++depth);
        if (fired == 1) // a modal wait inside the action: the loop goes on meanwhile
            rb::RunLoop::RunUntil([&] { return released; }, 5000);
        --depth;
    };
    release.Action = [&](rb::Timer&) { released = true; };
    waiter.SetPeriod(0);
    waiter.SetMode(rb::Timer::ModeMultiple);
    release.SetPeriod(0);
    release.SetMode(rb::Timer::ModeSingle);
    ASSERT_TRUE(PumpUntil([&] { return fired >= 2; }));
    EXPECT_TRUE(released);
    // While the action waits in RunUntil, release fires and the loop keeps running, but waiter is
    // not entered again. depth never exceeds 1, and waiter fires a second time only after the
    // first call returns.
    EXPECT_EQ(maxDepth, 1);
}

TEST_F(TimerTest, AnExceptionFromTheActionIsReportedAndTheTimerGoesOn) {
    testsupport::RecordingApplication app;
    rb::Timer timer;
    int fired = 0;
    timer.Action = [&](rb::Timer&) {
        ++fired;
        throw rb::NilObjectException("nil in action");
    };
    timer.SetPeriod(10);
    timer.SetMode(rb::Timer::ModeMultiple);
    clock.Advance(10);
    PumpPasses();
    clock.Advance(10);
    PumpPasses();
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(app.errors, (std::vector<rb::String>{"nil in action", "nil in action"}));
    // Each throw is reported by its message, and the timer keeps its mode and fires again one
    // period later.
    EXPECT_EQ(timer.Mode(), rb::Timer::ModeMultiple);
}

TEST_F(TimerTest, ASwappedClockKeepsTheRemainingTime) {
    CountingTimer timer;
    timer.SetPeriod(1000);
    timer.SetMode(rb::Timer::ModeSingle);
    clock.Advance(400);
    {
        // After the swap, the timer keeps the 600 units left of its 1000-unit period. Under the
        // new clock's different uptime it has not fired after 599 units and has fired after 600.
        rb::TestClock other(0, 50LL * 24 * 3600 * 1000000); // another uptime altogether
        other.Advance(599);
        PumpPasses();
        EXPECT_EQ(timer.fired, 0);
        other.Advance(1);
        PumpPasses();
        EXPECT_EQ(timer.fired, 1);
    }
}

TEST(TimerRealClock, FiresUnderTheRealClockWhenTheLoopRuns) {
    testsupport::EnsureEventLoop();
    // Outside the TestClock fixture the clock runs by itself, so no Advance is needed.
    ASSERT_TRUE(rb::CurrentClock().PassesByItself());
    rb::Timer timer;
    int fired = 0;
    timer.Action = [&](rb::Timer&) { ++fired; };
    timer.SetPeriod(5);
    timer.SetMode(rb::Timer::ModeMultiple);
    EXPECT_TRUE(PumpUntil([&] { return fired >= 2; }));
}

} // namespace
