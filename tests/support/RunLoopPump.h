#pragma once
// Driving the run loop from tests. Tests never sleep to wait: they pump the run loop
// until the condition they wait for holds, with a bound in real time.
#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

// Creates the platform's application object the run loop needs, once per test
// program (the framework's own, so it is the right kind for windows too). PumpUntil
// and PumpPasses call it; call it yourself before code that arms timers or sockets.
void EnsureEventLoop();

// Drives the run loop (timers, sockets, cooperative threads, posted events) until
// `done` holds or `boundMilliseconds` of real time have passed; returns done().
// The bound is a fail-safe, not a delay: it is never reached when `done` comes true.
bool PumpUntil(const std::function<bool()>& done, int boundMilliseconds = 5000);

// Drives `passes` passes of the run loop without waiting for events: what is due
// runs, nothing more. For checking that something does not happen.
void PumpPasses(int passes = 5);

// A fixture for tests that drive the run loop: the event loop exists in SetUp.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureEventLoop(); }
};

} // namespace testsupport
