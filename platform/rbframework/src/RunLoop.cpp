#include "rbframework/RunLoop.h"

#include <chrono>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "QuitRequests.h"
#include "RunLoopDepth.h"
#include "Scheduler.h"
#include "rbframework/Application.h"

namespace rb {

using detail::NestedTurn;
using detail::Scheduler;

namespace {
// How often a nested wait on the user-interface thread wakes up to ask `done` and
// check its bound when no event comes (real milliseconds, about a tick).
constexpr int kNestedWaitPollMilliseconds = 17;

Int32 g_depth = 0;
Int32 g_yieldTurns = 0;

// Waits inside a cooperative thread: the thread sleeps in state Waiting and the run
// loop resumes it once `done` holds or the bound is over.
bool WaitInThread(detail::ThreadImpl* thread, const std::function<bool()>& done, bool bounded,
                  std::chrono::steady_clock::time_point deadline) {
    struct ClearWait {
        detail::ThreadImpl* thread;
        ~ClearWait() {
            thread->waitFor = nullptr;
            if (thread->state == Thread::States::Waiting)
                thread->state = Thread::States::Running;
        }
    } clear{thread};
    for (;;) {
        if (done())
            return true;
        if (bounded && std::chrono::steady_clock::now() >= deadline)
            return done();
        thread->waitFor = done;
        thread->waitBounded = bounded;
        thread->waitDeadline = deadline;
        thread->state = Thread::States::Waiting;
        Scheduler::Instance().Arm();
        thread->Yield();
    }
}
} // namespace

detail::NestedTurn::NestedTurn() { ++g_depth; }

bool detail::InYieldTurn() { return g_yieldTurns > 0; }

detail::NestedTurn::~NestedTurn() {
    if (--g_depth == 0)
        BackAtOutermostLoop();
}

void YieldToRunLoop() {
    if (detail::ThreadImpl* thread = Scheduler::CurrentThread()) {
        thread->Yield();
        return;
    }
    Scheduler& scheduler = Scheduler::Instance();
    if (!scheduler.TakeYieldTurn())
        return;
    const NestedTurn turn;
    struct InTurn {
        InTurn() { ++g_yieldTurns; }
        ~InTurn() { --g_yieldTurns; }
    } inTurn;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    else
        scheduler.Service();
}

namespace RunLoop {

bool InCooperativeThread() { return Scheduler::CurrentThread() != nullptr; }

void ProcessEvents() {
    if (detail::ThreadImpl* thread = Scheduler::CurrentThread()) {
        thread->Yield();
        return;
    }
    InitializeFramework();
    const NestedTurn turn;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Int32 Depth() { return g_depth; }

bool RunUntil(const std::function<bool()>& done, Int32 boundMilliseconds, bool userInput) {
    const bool bounded = boundMilliseconds >= 0;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(bounded ? boundMilliseconds : 0);
    if (detail::ThreadImpl* thread = Scheduler::CurrentThread())
        return WaitInThread(thread, done, bounded, deadline);

    InitializeFramework();
    const NestedTurn turn;
    // Wakes the blocking wait below now and then, so `done` is asked again and the
    // bound is kept even when no event comes.
    QTimer poll;
    poll.setInterval(kNestedWaitPollMilliseconds);
    poll.start();
    const QEventLoop::ProcessEventsFlags flags =
        (userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) |
        QEventLoop::WaitForMoreEvents;
    for (;;) {
        if (done())
            return true;
        if (bounded && std::chrono::steady_clock::now() >= deadline)
            return done();
        QCoreApplication::processEvents(flags);
    }
}

} // namespace RunLoop

} // namespace rb
