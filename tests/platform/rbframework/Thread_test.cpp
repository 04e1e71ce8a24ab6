// Cooperative threads: stackful coroutines on the user-interface thread that run only
// when the run loop resumes them.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Clock.h"
#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Thread.h"
#include "rbframework/Timer.h"
#include "support/RecordingApplication.h"
#include "support/RunLoopPump.h"

namespace {

using States = rb::Thread::States;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// Sets its flag when destroyed: shows that a thread's stack was unwound.
struct UnwindProbe {
    // The flag lives in the test, outside the thread body, so it can still be read after the
    // body's stack is gone.
    bool* destroyed;
    ~UnwindProbe() { *destroyed = true; }
};

class ThreadTest : public testsupport::RunLoopTest {
protected:
    // Sleeps and timers read this clock while it exists, so time moves only when a test calls
    // Advance.
    rb::TestClock clock;
};

TEST_F(ThreadTest, RunsOnlyWhenTheRunLoopResumesItAndInterleavesWithIt) {
    // A timer that fires on every pass counts the run loop's turns; the thread notes
    // the count at each of its steps.
    rb::Timer passes;
    int passCount = 0;
    passes.Action = [&](rb::Timer&) { ++passCount; };
    // A period of 0 in multiple mode makes the timer fire on every run-loop pass, so passCount
    // counts passes.
    passes.SetPeriod(0);
    passes.SetMode(rb::Timer::ModeMultiple);

    std::vector<int> seen;
    rb::Thread* inside = nullptr;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        inside = rb::Thread::Current();
        for (int step = 0; step < 4; ++step) {
            seen.push_back(passCount);
            rb::YieldToRunLoop();
        }
    };
    // Run only schedules the thread: the body has not started yet, but the state already reads
    // Running.
    thread->Run();
    EXPECT_TRUE(seen.empty()) << "Run must not start the body";
    EXPECT_EQ(thread->State(), States::Running);

    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::NotRunning; }));
    ASSERT_EQ(seen.size(), 4u);
    // Strictly rising counts prove that at least one run-loop pass ran between two consecutive
    // yields.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]) << "the run loop did not run between two yields";
    EXPECT_EQ(inside, thread.get());
    // Outside any thread body, Current is null.
    EXPECT_EQ(rb::Thread::Current(), nullptr);
}

// The only Ref goes away at the end of the inner scope. After that the thread lives on only
// through the run loop, which releases it one pass after the body ends.
TEST_F(ThreadTest, ARunningThreadIsKeptAliveByTheRunLoop) {
    bool done = false;
    std::weak_ptr<rb::Thread> watch;
    {
        auto thread = rb::New<rb::Thread>();
        thread->Body = [&](rb::Thread&) {
            rb::YieldToRunLoop();
            done = true;
        };
        watch = thread;
        thread->Run();
    }
    ASSERT_FALSE(watch.expired());
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    PumpPasses(1);
    EXPECT_TRUE(watch.expired()) << "the ended thread should be released";
}

TEST_F(ThreadTest, SleepWaitsForClockTime) {
    bool awake = false;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread& self) {
        // Sleep and Advance use the same unit: after 499 units the thread still sleeps, and the
        // 500th unit wakes it.
        self.Sleep(500);
        awake = true;
    };
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::Sleeping; }));
    clock.Advance(499);
    PumpPasses();
    EXPECT_FALSE(awake);
    EXPECT_EQ(thread->State(), States::Sleeping);
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return awake; }));
}

TEST_F(ThreadTest, ResumeWakesASleeperEarly) {
    bool awake = false;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread& self) {
        self.Sleep(60000);
        awake = true;
    };
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::Sleeping; }));
    // Resume cuts the 60000-unit sleep short without any clock advance.
    thread->Resume();
    ASSERT_TRUE(PumpUntil([&] { return awake; }));
}

TEST_F(ThreadTest, SuspendAndResume) {
    int steps = 0;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread& self) {
        ++steps;
        self.Suspend(); // from inside: yields at once
        ++steps;
        for (;;) {
            ++steps;
            rb::YieldToRunLoop();
        }
    };
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::Suspended; }));
    // While the thread is suspended, passes do not resume the body, so steps stays at 1.
    PumpPasses();
    EXPECT_EQ(steps, 1);
    thread->Resume();
    // After Resume the body adds one step after Suspend and one per loop turn, so 3 is reached on
    // the first turn.
    ASSERT_TRUE(PumpUntil([&] { return steps >= 3; }));
    thread->Suspend(); // from outside
    const int frozen = steps;
    PumpPasses();
    // Suspend called from outside takes effect at once, and no further step runs.
    EXPECT_EQ(steps, frozen);
    // The body loops forever, so it has to be killed before the test ends.
    thread->Kill();
}

TEST_F(ThreadTest, KillUnwindsTheStackBeforeItReturns) {
    struct Case {
        const char* name;
        void (*park)(rb::Thread&); // where the thread is when it is killed
        States parked;
    };
    // Each case parks the thread differently: yielding keeps it Running, Sleep and Suspend give
    // their own states, and a nested RunUntil whose condition never holds gives Waiting.
    const Case cases[] = {
        {"yielding",
         [](rb::Thread&) {
             for (;;)
                 rb::YieldToRunLoop();
         },
         States::Running},
        {"sleeping", [](rb::Thread& t) { t.Sleep(100000); }, States::Sleeping},
        {"suspended", [](rb::Thread& t) { t.Suspend(); }, States::Suspended},
        {"waiting", [](rb::Thread&) { rb::RunLoop::RunUntil([] { return false; }); },
         States::Waiting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool unwound = false, after = false;
        auto thread = rb::New<rb::Thread>();
        thread->Body = [&](rb::Thread& self) {
            UnwindProbe probe{&unwound};
            c.park(self);
            after = true;
        };
        thread->Run();
        ASSERT_TRUE(PumpUntil([&] { return thread->State() == c.parked; }));
        // The thread stays parked through two more passes before Kill is called.
        PumpPasses(2);
        // Kill is synchronous: by the time it returns, the probe's destructor has run, nothing
        // after the park point has run, and the state is NotRunning.
        thread->Kill();
        EXPECT_TRUE(unwound);
        EXPECT_FALSE(after);
        EXPECT_EQ(thread->State(), States::NotRunning);
    }
}

TEST_F(ThreadTest, AThreadCanKillAnotherFromItsOwnStack) {
    bool victimUnwound = false, killerDone = false;
    auto victim = rb::New<rb::Thread>();
    victim->Body = [&](rb::Thread&) {
        UnwindProbe probe{&victimUnwound};
        for (;;)
            rb::YieldToRunLoop();
    };
    auto killer = rb::New<rb::Thread>();
    killer->Body = [&](rb::Thread&) {
        rb::YieldToRunLoop();
        victim->Kill();
        killerDone = victimUnwound; // unwound before Kill returned
        // Killing another thread does not change which thread is current for the caller.
        EXPECT_EQ(rb::Thread::Current(), killer.get());
    };
    victim->Run();
    killer->Run();
    ASSERT_TRUE(PumpUntil([&] { return killer->State() == States::NotRunning; }));
    EXPECT_TRUE(killerDone);
    EXPECT_EQ(victim->State(), States::NotRunning);
}

TEST_F(ThreadTest, KilledBeforeItStartedItsBodyNeverRuns) {
    bool ran = false;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) { ran = true; };
    thread->Run();
    // A thread killed before its first resume ends at once, and its body never runs on later
    // passes.
    thread->Kill();
    EXPECT_EQ(thread->State(), States::NotRunning);
    PumpPasses();
    EXPECT_FALSE(ran);
}

TEST_F(ThreadTest, KillFromInsideEndsTheThread) {
    bool unwound = false, after = false;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread& self) {
        UnwindProbe probe{&unwound};
        rb::YieldToRunLoop();
        // Killing itself unwinds the body from this point, so the next line is never reached.
        self.Kill();
        after = true;
    };
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::NotRunning; }));
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(after);
}

TEST_F(ThreadTest, ACatchAllThatSwallowsTheKillIsKilledAgainAtTheNextYield) {
    int swallowed = 0;
    bool finishedNormally = false;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        // The kill travels as something catch(...) can catch. It is caught once, then the thread
        // is killed again at the following yield, so the code after that yield never completes.
        try {
            for (;;)
                rb::YieldToRunLoop();
        } catch (...) {
            ++swallowed; // wrong, but must not keep the thread alive
        }
        rb::YieldToRunLoop();
        finishedNormally = true;
    };
    thread->Run();
    // Two passes put the body inside its yielding loop before the kill.
    PumpPasses(2);
    thread->Kill();
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::NotRunning; }));
    EXPECT_EQ(swallowed, 1);
    EXPECT_FALSE(finishedNormally);
}

TEST_F(ThreadTest, DestroyingARunningThreadKillsIt) {
    bool unwound = false;
    {
        rb::Thread thread; // not held by a Ref: its owner's scope decides
        thread.Body = [&](rb::Thread&) {
            UnwindProbe probe{&unwound};
            for (;;)
                rb::YieldToRunLoop();
        };
        thread.Run();
        PumpPasses(2);
        ASSERT_FALSE(unwound);
    }
    // Destroying a running Thread kills it, unwinding its stack before the scope ends.
    EXPECT_TRUE(unwound);
    // Pumping after destruction checks that the run loop no longer resumes the destroyed thread.
    PumpPasses(); // nothing left to resume
}

TEST_F(ThreadTest, AnExceptionEscapingTheBodyEndsTheThreadAndIsReported) {
    testsupport::RecordingApplication app;
    rb::Timer passes;
    int passCount = 0;
    passes.Action = [&](rb::Timer&) { ++passCount; };
    passes.SetPeriod(0);
    passes.SetMode(rb::Timer::ModeMultiple);

    auto failing = rb::New<rb::Thread>();
    failing->Body = [](rb::Thread&) {
        rb::YieldToRunLoop();
        throw rb::OutOfBoundsException("index 7 out of bounds");
    };
    auto foreign = rb::New<rb::Thread>();
    foreign->Body = [](rb::Thread&) { throw std::runtime_error("not a framework exception"); };
    failing->Run();
    foreign->Run();
    // Both escaping exceptions reach the application as error messages, the std::runtime_error
    // included. foreign throws on its first resume while failing throws only after one yield,
    // which gives the recorded order.
    ASSERT_TRUE(PumpUntil([&] { return app.errors.size() == 2; }));
    EXPECT_EQ(failing->State(), States::NotRunning);
    EXPECT_EQ(foreign->State(), States::NotRunning);
    EXPECT_EQ(app.errors,
              (std::vector<rb::String>{"not a framework exception", "index 7 out of bounds"}));
    const int before = passCount;
    ASSERT_TRUE(PumpUntil([&] { return passCount > before; })) << "the run loop must go on";
}

TEST_F(ThreadTest, RunWhileRunningIsRefusedAndAnEndedThreadRunsAgain) {
    int runs = 0;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        ++runs;
        rb::YieldToRunLoop();
    };
    thread->Run();
    // A second Run while the thread is running throws RuntimeException. Once the body has ended,
    // Run starts it anew, which makes runs 2.
    EXPECT_THROW(thread->Run(), rb::RuntimeException);
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::NotRunning; }));
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return runs == 2 && thread->State() == States::NotRunning; }));
}

TEST_F(ThreadTest, AWaitInsideAThreadLetsTheRunLoopGoOn) {
    bool flag = false;
    bool result = false;
    auto thread = rb::New<rb::Thread>();
    // RunUntil inside a thread parks the thread in Waiting and returns true once the condition
    // holds.
    thread->Body = [&](rb::Thread&) { result = rb::RunLoop::RunUntil([&] { return flag; }); };
    rb::Timer setter;
    setter.Action = [&](rb::Timer&) { flag = true; };
    setter.SetPeriod(1000);
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::Waiting; }));
    // The setter is armed only once the thread is waiting, and one period of 1000 later it sets
    // the flag.
    setter.SetMode(rb::Timer::ModeSingle);
    clock.Advance(1000);
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == States::NotRunning; }));
    EXPECT_TRUE(result);
}

TEST_F(ThreadTest, ThreadsHaveRoomForRealWorkOnTheirStacks) {
    // Recursion of the depth a deep folder walk reaches, with a few hundred bytes per
    // frame, fits the thread's stack.
    struct Walk {
        // Each frame holds 512 volatile bytes, so 1000 levels need about 500 KB of stack. Depth 0
        // returns 0 and each level adds 1, giving 1000.
        static int Down(int depth) {
            volatile char frame[512];
            frame[0] = static_cast<char>(depth);
            if (depth == 0)
                return frame[0];
            return Down(depth - 1) + 1 + frame[0] * 0;
        }
    };
    int reached = -1;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        rb::YieldToRunLoop();
        reached = Walk::Down(1000);
    };
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return reached >= 0; }));
    EXPECT_EQ(reached, 1000);
}

} // namespace
