#include "Scheduler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <boost/context/protected_fixedsize_stack.hpp>

#include "rbframework/Application.h"
#include "rbframework/Clock.h"

#if defined(__SANITIZE_ADDRESS__)
#define RB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RB_ASAN 1
#endif
#endif
#if defined(RB_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace rb::detail {

namespace ctx = boost::context;

namespace {

// AddressSanitizer must be told of every switch between stacks, or it reports false
// errors on the fibers' stacks. No-ops in other builds.
void StartSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size) {
#if defined(RB_ASAN)
    __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#endif
}

void FinishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** oldBottom,
                  [[maybe_unused]] std::size_t* oldSize) {
#if defined(RB_ASAN)
    __sanitizer_finish_switch_fiber(fakeStack, oldBottom, oldSize);
#endif
}

// The guarded stack of a thread; notes its bounds for the annotations above.
class ThreadStack {
public:
    ThreadStack(std::size_t size, ThreadImpl* thread) : inner_(size), thread_(thread) {}

    ctx::stack_context allocate() {
        ctx::stack_context stack = inner_.allocate();
        thread_->stackBottom = static_cast<char*>(stack.sp) - stack.size;
        thread_->stackSize = stack.size;
        return stack;
    }

    void deallocate(ctx::stack_context& stack) noexcept {
#if defined(RB_ASAN)
        // Frames that never returned (a thread killed mid-call) leave poisoned shadow
        // memory behind; a later stack mapped at the same place would inherit it.
        ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(stack.sp) - stack.size, stack.size);
#endif
        inner_.deallocate(stack);
    }

private:
    ctx::protected_fixedsize_stack inner_;
    ThreadImpl* thread_;
};

// See Thread.h: 1 MiB per thread, with a guard page.
constexpr std::size_t kThreadStackBytes = 1024 * 1024;
// While a thread waits on a condition the run loop checks it at least this often
// (real milliseconds, about one tick).
constexpr int kWaitPollMilliseconds = 17;

// CLOCK_MONOTONIC_COARSE, in nanoseconds: real time as of the system's latest timer
// interrupt, so it lags real time by less than its resolution. -1: the system has none.
Int64 CoarseNanoseconds() {
    timespec t{};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &t) != 0)
        return -1;
    return static_cast<Int64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

Int64 CoarseResolution() {
    static const Int64 resolution = [] {
        timespec t{};
        if (::clock_getres(CLOCK_MONOTONIC_COARSE, &t) != 0)
            return Int64{-1};
        return static_cast<Int64>(t.tv_sec) * 1000000000 + t.tv_nsec;
    }();
    return resolution;
}

} // namespace

void ThreadImpl::Yield() {
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, callerBottom, callerSize);
    caller = std::move(caller).resume();
    FinishSwitch(fakeStack, &callerBottom, &callerSize);
    if (killRequested)
        throw ThreadKilled{};
}

void ThreadImpl::RunBody() {
    try {
        if (!killRequested)
            owner->Event_Run();
    } catch (const ThreadKilled&) {
    } catch (const ctx::detail::forced_unwind&) {
        throw; // Boost.Context unwinding a fiber that is destroyed: must pass through.
    } catch (...) {
        ReportUnhandledException(std::current_exception(), "Thread.Run");
    }
}

Scheduler& Scheduler::Instance() {
    // Never destroyed: timers and threads may outlive any static order.
    static Scheduler* instance = new Scheduler;
    return *instance;
}

Scheduler::Scheduler() : kickType_(QEvent::registerEventType()) {
    yieldByCoarse_ = CurrentClock().PassesByItself() && CoarseResolution() >= 0;
}

Int64 Scheduler::Now() { return CurrentClock().UptimeMicroseconds(); }

void Scheduler::Add(Timer* timer) {
    timer->id_ = nextId_++;
    timers_[timer->id_] = timer;
}

void Scheduler::Remove(Timer* timer) { timers_.erase(timer->id_); }

void Scheduler::Add(ThreadImpl* thread) {
    thread->id = nextId_++;
    threads_[thread->id] = thread;
}

void Scheduler::Remove(ThreadImpl* thread) { threads_.erase(thread->id); }

void Scheduler::PostKick() {
    if (kickPosted_)
        return;
    kickPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kickType_)));
}

bool Scheduler::event(QEvent* event) {
    if (event->type() == kickType_) {
        kickPosted_ = false;
        Service();
        return true;
    }
    return QObject::event(event);
}

void Scheduler::Arm() {
    if (!QCoreApplication::instance())
        return; // nothing drives a loop yet; YieldToRunLoop serves passes directly
    if (!wake_) {
        wake_ = new QTimer(this);
        wake_->setSingleShot(true);
        wake_->setTimerType(Qt::PreciseTimer);
        connect(wake_, &QTimer::timeout, this, [this] { Service(); });
    }
    const Int64 now = Now();
    bool ready = false;
    bool waiting = false;
    Int64 next = LLONG_MAX;
    for (const auto& [id, timer] : timers_) {
        if (timer->mode_ == Timer::ModeOff || timer->inAction_)
            continue;
        if (timer->due_ <= now)
            ready = true;
        else
            next = std::min(next, timer->due_);
    }
    for (const auto& [id, thread] : threads_) {
        switch (thread->state) {
        case Thread::States::Running:
            if (!thread->active)
                ready = true;
            break;
        case Thread::States::Sleeping:
            if (thread->wakeAt <= now)
                ready = true;
            else
                next = std::min(next, thread->wakeAt);
            break;
        case Thread::States::Waiting:
            waiting = true;
            break;
        default:
            break;
        }
    }
    if (ready) {
        wake_->stop();
        PostKick();
        return;
    }
    int delay = -1;
    if (next != LLONG_MAX && CurrentClock().PassesByItself()) {
        const double ms = std::ceil(static_cast<double>(next - now) / 1000.0);
        delay = static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(INT_MAX)));
    }
    if (waiting)
        delay = delay < 0 ? kWaitPollMilliseconds : std::min(delay, kWaitPollMilliseconds);
    if (delay >= 0)
        wake_->start(delay);
    else
        wake_->stop();
}

void Scheduler::Fire(Timer* timer, Int64 now) {
    if (timer->mode_ == Timer::ModeSingle)
        timer->mode_ = Timer::ModeOff;
    else
        timer->due_ = now + static_cast<Int64>(timer->period_) * 1000;
    const UInt64 id = timer->id_;
    timer->inAction_ = true;
    // The action may wait in a nested loop (a modal dialog): the rest of the due work
    // must get its pass there too.
    Arm();
    try {
        timer->Event_Action();
    } catch (...) {
        ReportUnhandledException(std::current_exception(), "Timer.Action");
    }
    // The action may have destroyed the timer.
    if (auto it = timers_.find(id); it != timers_.end())
        it->second->inAction_ = false;
}

void Scheduler::Service() {
    if (current_) {
        // Reached from inside a thread (a nested Qt loop on its stack): the pass runs
        // later, on the user-interface thread's own stack.
        PostKick();
        return;
    }
    Int64 now = Now();

    std::vector<std::pair<Int64, UInt64>> due;
    for (const auto& [id, timer] : timers_)
        if (timer->mode_ != Timer::ModeOff && !timer->inAction_ && timer->due_ <= now)
            due.emplace_back(timer->due_, id);
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = timers_.find(id);
        if (it == timers_.end())
            continue;
        Timer* timer = it->second;
        // An earlier action may have switched it off or restarted it.
        if (timer->mode_ == Timer::ModeOff || timer->inAction_ || timer->due_ > now)
            continue;
        Fire(timer, now);
    }

    now = Now();
    const auto realNow = std::chrono::steady_clock::now();
    std::vector<UInt64> ready;
    for (const auto& [id, thread] : threads_) {
        if (thread->active)
            continue;
        if (thread->state == Thread::States::Sleeping && thread->wakeAt <= now) {
            thread->state = Thread::States::Running;
        } else if (thread->state == Thread::States::Waiting) {
            bool over = thread->waitBounded && realNow >= thread->waitDeadline;
            if (!over) {
                try {
                    over = !thread->waitFor || thread->waitFor();
                } catch (...) {
                    over = true; // the thread asks again on its own stack and gets the error
                }
            }
            if (over)
                thread->state = Thread::States::Running;
        }
        if (thread->state == Thread::States::Running)
            ready.push_back(id);
    }
    for (UInt64 id : ready) {
        auto it = threads_.find(id);
        if (it == threads_.end())
            continue;
        ThreadImpl* thread = it->second;
        if (thread->state != Thread::States::Running || thread->active || thread->finished)
            continue;
        Resume(thread);
    }
    Arm();
}

void Scheduler::Resume(ThreadImpl* thread) {
    // The thread may drop the last reference to itself while it runs; it goes only
    // after it is off the stack.
    Ref<Thread> hold = thread->keepAlive;
    if (!thread->started) {
        thread->started = true;
        thread->fiber =
            ctx::fiber(std::allocator_arg, ThreadStack(kThreadStackBytes, thread),
                       [thread](ctx::fiber&& caller) {
                           FinishSwitch(nullptr, &thread->callerBottom, &thread->callerSize);
                           thread->caller = std::move(caller);
                           thread->RunBody();
                           thread->finished = true;
                           StartSwitch(nullptr, thread->callerBottom, thread->callerSize);
                           return std::move(thread->caller);
                       });
    }
    ThreadImpl* previous = current_;
    current_ = thread;
    thread->active = true;
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, thread->stackBottom, thread->stackSize);
    thread->fiber = std::move(thread->fiber).resume();
    FinishSwitch(fakeStack, nullptr, nullptr);
    thread->active = false;
    current_ = previous;
    if (thread->finished) {
        thread->state = Thread::States::NotRunning;
        thread->waitFor = nullptr;
        Ref<Thread> drop = std::move(thread->keepAlive);
        (void)drop; // may destroy the thread object (and `thread`) at the end of scope
    }
}

void Scheduler::KillAll() {
    std::vector<UInt64> ids;
    for (const auto& [id, thread] : threads_)
        if (thread->state != Thread::States::NotRunning)
            ids.push_back(id);
    for (UInt64 id : ids) {
        auto it = threads_.find(id);
        if (it == threads_.end())
            continue;
        Ref<Thread> hold = it->second->keepAlive;
        it->second->owner->Kill();
    }
}

void Scheduler::ClockReplaced(Int64 oldUptime, Int64 newUptime) {
    const Int64 delta = newUptime - oldUptime;
    for (auto& [id, timer] : timers_)
        if (timer->mode_ != Timer::ModeOff)
            timer->due_ += delta;
    for (auto& [id, thread] : threads_)
        if (thread->state == Thread::States::Sleeping)
            thread->wakeAt += delta;
    yieldGateValid_ = false;
    yieldQuietUntil_ = -1;
    yieldByCoarse_ = CurrentClock().PassesByItself() && CoarseResolution() >= 0;
    Arm();
}

bool Scheduler::TakeYieldTurn() {
    Int64 coarse = -1;
    if (yieldByCoarse_) {
        coarse = CoarseNanoseconds();
        if (coarse >= 0 && coarse < yieldQuietUntil_)
            return false;
    }
    // The coarse reading comes first: the real time since it is at least the time since
    // the clock's reading below.
    const Int64 now = CurrentClock().UptimeMicroseconds();
    // As Ticks() counts: 1/60 s of uptime, kept as a 32-bit count.
    const UInt64 ticks = static_cast<UInt64>(now) * 60u / 1000000u;
    if (coarse >= 0) {
        // Two coarse readings differ from the real time between them by less than the
        // resolution, and the uptime's rounding may hide a microsecond: while a later
        // coarse reading is short of this bound, the next tick has not begun.
        const auto nextTickAt = static_cast<Int64>(((ticks + 1) * 1000000u + 59u) / 60u);
        yieldQuietUntil_ = coarse + (nextTickAt - now) * 1000 - CoarseResolution() - 1000;
    }
    const auto tick = static_cast<UInt32>(ticks);
    if (yieldGateValid_ && tick == yieldGateTick_)
        return false;
    yieldGateValid_ = true;
    yieldGateTick_ = tick;
    return true;
}

} // namespace rb::detail
