// The run loop: the yield of long loops, modal waits, and the application object that
// runs the loop.
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Application.h"
#include "rbframework/Clock.h"
#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Thread.h"
#include "rbframework/Timer.h"
#include "support/RunLoopPump.h"

namespace {

using testsupport::PumpPasses;
using testsupport::PumpUntil;

class RunLoopYieldTest : public testsupport::RunLoopTest {
protected:
    rb::TestClock clock;
};

TEST_F(RunLoopYieldTest, ADueTimerFiresDuringALongWalkBeforeTheWalkEnds) {
    rb::Timer timer;
    int firedAt = -1;
    int element = 0;
    timer.Action = [&](rb::Timer&) { firedAt = element; };
    timer.SetPeriod(100);
    timer.SetMode(rb::Timer::ModeSingle);
    for (element = 0; element < 100; ++element) {
        if (element == 50)
            clock.Advance(100); // the walk has taken long enough for the timer to be due
        rb::YieldToRunLoop();
    }
    EXPECT_EQ(firedAt, 50);
}

TEST_F(RunLoopYieldTest, TheYieldDoesItsWorkAtMostOncePerTick) {
    // A timer due at every pass counts the passes the yields make.
    rb::Timer timer;
    int passes = 0;
    timer.Action = [&](rb::Timer&) { ++passes; };
    timer.SetPeriod(0);
    timer.SetMode(rb::Timer::ModeMultiple);
    for (int i = 0; i < 1000; ++i)
        rb::YieldToRunLoop();
    EXPECT_EQ(passes, 1);
    clock.AdvanceMicroseconds(1000000 / 60 + 1); // the next tick
    for (int i = 0; i < 1000; ++i)
        rb::YieldToRunLoop();
    EXPECT_EQ(passes, 2);
}

TEST_F(RunLoopYieldTest, TheYieldLetsReadyThreadsRun) {
    int steps = 0;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        for (;;) {
            ++steps;
            rb::YieldToRunLoop();
        }
    };
    thread->Run();
    for (int tick = 0; tick < 3; ++tick) {
        clock.AdvanceMicroseconds(1000000 / 60 + 1);
        rb::YieldToRunLoop();
    }
    EXPECT_EQ(steps, 3);
    thread->Kill();
}

// Under the real clock the yield skips reading it while the next tick cannot have come.
TEST(RunLoopYieldRealClockTest, TheYieldTakesATurnAtEachNewTickAndNoMore) {
    testsupport::EnsureEventLoop();
    ASSERT_TRUE(rb::CurrentClock().PassesByItself());
    rb::Timer timer;
    int passes = 0;
    timer.Action = [&](rb::Timer&) { ++passes; };
    timer.SetPeriod(0);
    timer.SetMode(rb::Timer::ModeMultiple);
    const rb::UInt32 start = rb::Ticks();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (passes < 4 && std::chrono::steady_clock::now() < bound)
        rb::YieldToRunLoop();
    const rb::UInt32 ticks = rb::Ticks() - start;
    EXPECT_EQ(passes, 4);
    EXPECT_LE(static_cast<rb::UInt32>(passes), ticks + 1);

    // A test clock put in its place drives the yield from its first advance on.
    {
        rb::TestClock clock;
        rb::YieldToRunLoop();
        const int before = passes;
        clock.AdvanceMicroseconds(1000000 / 60 + 1);
        rb::YieldToRunLoop();
        EXPECT_EQ(passes, before + 1);
    }
    // And the real clock again, once it is back.
    const int before = passes;
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (passes == before && std::chrono::steady_clock::now() < again)
        rb::YieldToRunLoop();
    EXPECT_EQ(passes, before + 1);
}

TEST_F(RunLoopYieldTest, RunUntilAnswersAtOnceWhenDoneAndGivesUpAtItsBound) {
    int asked = 0;
    EXPECT_TRUE(rb::RunLoop::RunUntil([&] { return ++asked > 0; }, 1000));
    EXPECT_EQ(asked, 1);
    // The bound is real time: it ends the wait even though the test clock stands still.
    EXPECT_FALSE(rb::RunLoop::RunUntil([] { return false; }, 20));
}

TEST_F(RunLoopYieldTest, RunUntilOnTheUserInterfaceThreadDrivesTimers) {
    rb::Timer timer;
    bool fired = false;
    timer.Action = [&](rb::Timer&) { fired = true; };
    timer.SetPeriod(10);
    timer.SetMode(rb::Timer::ModeSingle);
    clock.Advance(10);
    EXPECT_TRUE(rb::RunLoop::RunUntil([&] { return fired; }, 5000));
}

// --- The application object ---------------------------------------------------------

class EventLog : public rb::Application {
public:
    std::vector<rb::String> events;
    bool cancelFirstQuit = false;
    std::function<void()> onOpen;

protected:
    void Event_Open() override {
        events.push_back("Open");
        if (onOpen)
            onOpen();
    }
    bool Event_CancelClose() override {
        events.push_back("CancelClose");
        if (cancelFirstQuit) {
            cancelFirstQuit = false;
            return true;
        }
        return false;
    }
    void Event_Close() override { events.push_back("Close"); }
};

TEST(ApplicationTest, IsTheOneRegisteredApplicationObject) {
    EXPECT_EQ(rb::App(), nullptr);
    {
        EventLog app;
        EXPECT_EQ(rb::App(), &app);
        EXPECT_EQ(rb::AppAs<EventLog>(), &app);
        EXPECT_THROW({ rb::Application second; }, rb::RuntimeException);
        EXPECT_EQ(rb::App(), &app);
    }
    EXPECT_EQ(rb::App(), nullptr);
}

TEST(ApplicationTest, QuitInOpenEndsTheRunWithCloseAndNoLoop) {
    EventLog app;
    app.onOpen = [&] { app.Quit(); };
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.events, (std::vector<rb::String>{"Open", "CancelClose", "Close"}));
}

TEST(ApplicationTest, RunsTheLoopUntilQuitAndCancelCloseCanRefuse) {
    EventLog app;
    app.cancelFirstQuit = true;
    rb::Timer quitter;
    int ticks = 0;
    quitter.Action = [&](rb::Timer&) {
        ++ticks;
        app.Quit(); // the first is refused, the second goes through
    };
    quitter.SetPeriod(1);
    app.onOpen = [&] { quitter.SetMode(rb::Timer::ModeMultiple); };
    app.Run();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(app.events, (std::vector<rb::String>{"Open", "CancelClose", "CancelClose", "Close"}));
}

TEST(ApplicationTest, TheEndOfTheRunUnwindsThreadsStillRunning) {
    EventLog app;
    bool unwound = false;
    struct Probe {
        bool* flag;
        ~Probe() { *flag = true; }
    };
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        Probe probe{&unwound};
        app.Quit(); // from inside a thread
        for (;;)
            rb::YieldToRunLoop();
    };
    app.onOpen = [&] { thread->Run(); };
    app.Run();
    EXPECT_TRUE(unwound);
    EXPECT_EQ(thread->State(), rb::Thread::States::NotRunning);
}

} // namespace
