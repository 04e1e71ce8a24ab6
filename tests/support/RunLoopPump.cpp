/*
 * Thin wrappers that make sure the framework is initialised before each run loop call, then hand
 * over to rb::RunLoop.
 */
#include "support/RunLoopPump.h"

#include "rbframework/Application.h"
#include "rbframework/RunLoop.h"

namespace testsupport {

void EnsureEventLoop() { rb::InitializeFramework(); }

bool PumpUntil(const std::function<bool()>& done, int boundMilliseconds) {
    EnsureEventLoop();
    return rb::RunLoop::RunUntil(done, boundMilliseconds);
}

void PumpPasses(int passes) {
    EnsureEventLoop();
    for (int i = 0; i < passes; ++i)
        rb::RunLoop::ProcessEvents();
}

} // namespace testsupport
