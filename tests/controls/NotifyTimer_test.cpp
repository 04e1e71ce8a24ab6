// The deferred call: one call per firing with the parameter it was made with, from the
// run loop on the test clock; a receiver that holds its timer is still freed.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "controls/NotifyTimer.h"
#include "rbframework/Clock.h"
#include "rbframework/Exceptions.h"
#include "support/RecordingApplication.h"
#include "support/RunLoopPump.h"

namespace {

using testsupport::PumpPasses;
using testsupport::PumpUntil;

// Records each call; may hold its own timer, as the note editor and the main window do.
class Receiver : public NotificableInterface {
public:
    std::vector<rb::Variant> calls;
    std::function<void()> onNotified;
    rb::Ref<NotifyTimer> mTimer;

    void Notified(const rb::Variant& parameter) override {
        calls.push_back(parameter);
        if (onNotified)
            onNotified();
    }
};

class NotifyTimerTest : public testsupport::RunLoopTest {
protected:
    // Moves the clock and lets the run loop fire what fell due.
    void Advance(rb::Int64 milliseconds) {
        clock.Advance(milliseconds);
        PumpPasses();
    }

    rb::TestClock clock;
    rb::Ref<Receiver> receiver = rb::New<Receiver>();
};

TEST_F(NotifyTimerTest, ADeferredCallComesOnceAfterItsPeriodWithItsParameter) {
    // The notes list's rename: 10 ms, once, the cell's new text.
    NotifyTimer timer(receiver, "New name");
    EXPECT_EQ(timer.Mode(), rb::Timer::ModeOff) << "the creator arms it";
    timer.SetPeriod(10);
    timer.SetMode(rb::Timer::ModeSingle);
    PumpPasses();
    Advance(9);
    EXPECT_TRUE(receiver->calls.empty()) << "not before its period, never while arming";
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return !receiver->calls.empty(); }));
    Advance(100);
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0].StringValue(), "New name");
}

TEST_F(NotifyTimerTest, ARepeatingTimerCallsEveryPeriodUntilSwitchedOff) {
    // The note editor's Option-key poll: 100 ms, repeating, no parameter.
    NotifyTimer timer(receiver, nullptr);
    timer.SetPeriod(100);
    timer.SetMode(rb::Timer::ModeMultiple);
    for (int i = 0; i < 3; ++i)
        Advance(100);
    ASSERT_EQ(receiver->calls.size(), 3u);
    EXPECT_TRUE(receiver->calls[2].IsNil());
    timer.SetMode(rb::Timer::ModeOff);
    Advance(300);
    EXPECT_EQ(receiver->calls.size(), 3u);
}

TEST_F(NotifyTimerTest, TheReceiverMayReleaseItsTimerInsideTheCall) {
    // The main window's postponed close: the window drops its timer in Notified.
    receiver->mTimer = rb::New<NotifyTimer>(receiver, "Close");
    rb::WeakRef<NotifyTimer> timerAlive = receiver->mTimer;
    receiver->onNotified = [&] { receiver->mTimer.reset(); };
    receiver->mTimer->SetPeriod(30);
    receiver->mTimer->SetMode(rb::Timer::ModeSingle);
    Advance(30);
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0].StringValue(), "Close");
    EXPECT_TRUE(timerAlive.expired());
}

TEST_F(NotifyTimerTest, AReceiverHoldingItsTimerIsFreedAndTheTimerStops) {
    // The note editor holds its polling timer for its whole life.
    rb::WeakRef<Receiver> receiverAlive = receiver;
    receiver->mTimer = rb::New<NotifyTimer>(receiver, nullptr);
    rb::Ref<NotifyTimer> timer = receiver->mTimer; // someone else still holds the timer
    timer->SetPeriod(100);
    timer->SetMode(rb::Timer::ModeMultiple);
    Advance(100);
    EXPECT_EQ(receiver->calls.size(), 1u);

    receiver.reset();
    EXPECT_TRUE(receiverAlive.expired()) << "the timer does not keep its receiver alive";
    Advance(100);
    EXPECT_EQ(timer->Mode(), rb::Timer::ModeOff) << "nobody left to call";
}

TEST_F(NotifyTimerTest, ATimerWithoutAReceiverReportsNilAndAnErrorInNotifiedIsReported) {
    testsupport::RecordingApplication app;
    NotifyTimer orphan(rb::WeakRef<NotificableInterface>(), nullptr);
    orphan.SetPeriod(10);
    orphan.SetMode(rb::Timer::ModeSingle);
    NotifyTimer failing(receiver, nullptr);
    receiver->onNotified = [] { throw rb::OutOfBoundsException("no such row"); };
    failing.SetPeriod(10);
    failing.SetMode(rb::Timer::ModeSingle);
    Advance(10);
    ASSERT_EQ(app.errors.size(), 2u);
    EXPECT_NE(app.errors[0].find("receiver"), rb::String::npos);
    EXPECT_EQ(app.errors[1], "no such row");
}

} // namespace
