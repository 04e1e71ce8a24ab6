#pragma once
// The application object: the program's one instance of a subclass of `Application`
// (the program's `App`), registered with the framework when it is made and reached
// through rb::App(). It receives the application events and runs the run loop.
#include <exception>

#include "rbframework/Types.h"

namespace rb {

class RuntimeException;
namespace detail {
struct ApplicationAccess;
}

// Creates the platform's application object (Qt's) when none exists yet; the run
// loop, timers' waits and sockets need it. Called by Application's constructor and
// by RunLoop::RunUntil; idempotent. The platform object lives until the process ends.
RB_EXPORT void InitializeFramework();

class RB_EXPORT Application {
public:
    // Registers this object as the application object. Raises RuntimeException when
    // one is registered already (there is exactly one).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Raises Open, then runs the run loop until Quit; then raises Close, ends the
    // cooperative threads still running (their stacks unwound) and returns the exit
    // code (0).
    int Run();
    // Asks to quit: raises CancelClose, and unless that cancels, makes Run leave the
    // run loop once the current event returns. Called before Run's loop started (in
    // Open), Run does not enter the loop.
    void Quit();
    // Between a Quit that was not cancelled and the return of Run.
    bool Quitting() const { return quitting_; }

protected:
    friend struct detail::ApplicationAccess;

    // The start of the run, inside Run before the loop starts.
    virtual void Event_Open();
    // A request for a new document (none on this platform yet; kept for subclasses).
    virtual void Event_NewDocument();
    // The quit goes on; called by Run after the loop ended.
    virtual void Event_Close();
    // First step of a quit; true cancels it.
    virtual bool Event_CancelClose();
    // An exception that escaped a timer's action or a thread's body; true when
    // handled. Unhandled ones are written to the standard error output. Exceptions
    // that are not RuntimeExceptions arrive as a RuntimeException with their text.
    virtual bool Event_UnhandledException(const RuntimeException& error);

private:
    bool quitting_ = false;
    bool running_ = false;
};

// The registered application object, or nullptr before it is made.
RB_EXPORT Application* App();
// The registered application object as the program's subclass (nullptr when none,
// or when it is of another class).
template <class T> T* AppAs() { return dynamic_cast<T*>(App()); }

// Reports an exception that escaped framework-called code (`where` names the
// caller, e.g. "Timer.Action"): through the application object's
// Event_UnhandledException, else on the standard error output. Never throws.
RB_EXPORT void ReportUnhandledException(std::exception_ptr error, const char* where);

} // namespace rb
