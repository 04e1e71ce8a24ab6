#pragma once
// The framework's cooperative thread: a stackful coroutine that runs on the
// user-interface thread. It runs only when the run loop resumes it and hands control
// back at yield points: YieldToRunLoop(), Sleep(), Suspend() on itself, and every
// modal wait (RunLoop::RunUntil, a message dialog shown from the thread). Between
// two yield points nothing else runs, so no data is ever locked.
//
// Stack: each thread runs on its own 1 MiB stack with a guard page below it (a stack
// overflow stops the program at once instead of corrupting memory). Memory is taken
// from the system only as the stack is used; a thread that only walks folders and
// copies files uses a few KiB. Deep recursion belongs on the user-interface thread.
//
// Lifetime: a running thread held by a Ref (made with rb::New) is kept alive by the
// run loop until it ends, so `rb::New<MyThread>()->Run()` is enough. A thread object
// destroyed while its body still runs is killed first; a subclass that owns data its
// body uses should Kill() in its own destructor.
//
// Errors: an exception escaping the body ends the thread and is reported as
// unhandled (Application.h); the program goes on.
//
// Kill: the thread's stack is unwound (destructors run) from its current yield point
// by an exception that is not a std::exception. Code inside a thread that catches
// `...` must re-raise it (`throw;`); if it does not, the next yield raises it again.
#include <functional>
#include <memory>

#include "rbframework/Types.h"

namespace rb {

namespace detail {
class Scheduler;
struct ThreadImpl;
} // namespace detail

class RB_EXPORT Thread : public std::enable_shared_from_this<Thread> {
public:
    // The framework's values.
    enum class States : Int32 {
        Running = 0,
        Waiting = 1,
        Suspended = 2,
        Sleeping = 3,
        NotRunning = 4
    };

    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread: its body begins at the next run-loop pass, not inside Run.
    // Raises RuntimeException when the thread is already running.
    void Run();
    // Inside the thread: yields and resumes once `milliseconds` of clock time have
    // passed (or on Resume). On another thread: that thread is not resumed until then.
    void Sleep(Int32 milliseconds);
    // Keeps the thread from running until Resume. Inside the thread it yields at once.
    void Suspend();
    // Makes a suspended or sleeping thread ready again.
    void Resume();
    // Ends the thread, unwinding its stack. Called from outside, the unwinding is done
    // before Kill returns; inside the thread, Kill does not return.
    void Kill();
    States State() const;

    // Called by the default Event_Run, when set.
    std::function<void(Thread&)> Body;

    // The cooperative thread whose body is running now, or nullptr on the
    // user-interface thread's own stack.
    static Thread* Current();

protected:
    virtual void Event_Run();

private:
    friend class detail::Scheduler;
    friend struct detail::ThreadImpl;
    std::unique_ptr<detail::ThreadImpl> impl_;
};

} // namespace rb
