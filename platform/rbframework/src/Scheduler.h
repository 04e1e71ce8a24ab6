#pragma once
// The run loop's own work, driven by Qt's event loop: due timers, sleeping and
// waiting cooperative threads, ready threads. One instance, on the user-interface
// thread.
//
// A pass (Service) fires the due timers, wakes the threads whose sleep or wait is
// over and resumes each ready thread once. After every change (a timer armed, a
// thread started, the clock advanced) Arm() schedules the next pass: at once through
// a posted event when work is ready, else a Qt timer for the nearest deadline (only
// under a clock that passes by itself), and a poll every tick while a thread waits
// on a condition. Nothing runs from inside Arm().
#include <chrono>
#include <functional>
#include <map>

#include <QObject>

#include <boost/context/fiber.hpp>

#include "rbframework/Thread.h"
#include "rbframework/Timer.h"

class QTimer;

namespace rb::detail {

// Thrown at a yield point of a thread that is being killed; not a std::exception so
// that the program's handlers do not take it for an error.
struct ThreadKilled {};

struct ThreadImpl {
    explicit ThreadImpl(Thread* owner) : owner(owner) {}

    Thread* owner;
    UInt64 id = 0;
    Thread::States state = Thread::States::NotRunning;
    bool started = false;  // the fiber exists (its body began)
    bool finished = false; // the body returned
    bool active = false;   // the body is running right now
    bool killRequested = false;
    Int64 wakeAt = 0;                                     // Sleeping: clock uptime in microseconds
    std::function<bool()> waitFor;                        // Waiting: the condition
    std::chrono::steady_clock::time_point waitDeadline{}; // Waiting: real-time bound
    bool waitBounded = false;
    boost::context::fiber fiber;  // the thread's own context while it is suspended
    boost::context::fiber caller; // the context that resumed it, while it runs
    Ref<Thread> keepAlive;        // a running thread held by a Ref stays alive
    // Stack bounds, for AddressSanitizer's fiber-switch annotations only.
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;

    // Hands control back to whoever resumed the thread; raises ThreadKilled when the
    // thread is being killed. Only from inside the thread.
    void Yield();
    void RunBody();
};

class Scheduler : public QObject {
public:
    static Scheduler& Instance();

    // Every Timer and Thread object registers for its lifetime.
    void Add(Timer* timer);
    void Remove(Timer* timer);
    void Add(ThreadImpl* thread);
    void Remove(ThreadImpl* thread);

    // Schedules the next pass (see above).
    void Arm();
    // One pass. Inside a cooperative thread it only schedules a pass.
    void Service();
    // Runs `thread` until it yields or ends; from the user-interface thread or from
    // another cooperative thread.
    void Resume(ThreadImpl* thread);
    // Kills every thread still running (at the end of the run).
    void KillAll();

    // The clock seam changed: deadlines keep their remaining time.
    void ClockReplaced(Int64 oldUptime, Int64 newUptime);

    static ThreadImpl* CurrentThread() { return current_; }
    static Int64 Now();

    // YieldToRunLoop's once-per-tick gate on the user-interface thread: true when the
    // tick count moved since the last yield that did its work. Long loops call it for
    // every element, so under the real clock it reads the clock only when the coarse
    // monotonic clock (a few nanoseconds to read) leaves it possible that the next tick
    // has begun; under a clock that does not pass by itself it reads the clock each time.
    bool TakeYieldTurn();

protected:
    bool event(QEvent* event) override;

private:
    Scheduler();
    void PostKick();
    void Fire(Timer* timer, Int64 now);

    std::map<UInt64, Timer*> timers_;
    std::map<UInt64, ThreadImpl*> threads_;
    UInt64 nextId_ = 1;
    bool kickPosted_ = false;
    QTimer* wake_ = nullptr;
    int kickType_ = 0;
    bool yieldGateValid_ = false;
    UInt32 yieldGateTick_ = 0;
    // The installed clock passes by itself and the coarse clock exists (set at each
    // clock change).
    bool yieldByCoarse_ = false;
    // A coarse clock reading (nanoseconds) before which the tick cannot have moved
    // since the gate last read the clock; -1: none.
    Int64 yieldQuietUntil_ = -1;
    static inline ThreadImpl* current_ = nullptr;
};

} // namespace rb::detail
