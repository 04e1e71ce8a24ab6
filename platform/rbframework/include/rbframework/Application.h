#pragma once
// The application object: the program's one instance of a subclass of `Application`
// (the program's `App`), registered with the framework when it is made and reached
// through rb::App(). It receives the application events and runs the run loop.
#include <exception>

#include "rbframework/MenuHandlers.h"
#include "rbframework/Types.h"

namespace rb {

class RuntimeException;
namespace detail {
struct ApplicationAccess;
}

// Creates the platform's graphical application object (Qt's) when none exists yet;
// the run loop, timers' waits, sockets, windows and controls need it. Called by
// Application's constructor, by RunLoop::RunUntil and by the first window or control
// made; idempotent. The platform object lives until the process ends. Without a
// display to connect to (no QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY in the
// environment, or the display refuses the connection) it says in one line on stderr
// that the program needs a graphical desktop and ends the process with a failure
// status; it draws offscreen only when asked (QT_QPA_PLATFORM=offscreen).
RB_EXPORT void InitializeFramework();

// How the system asked the program to end (Application::Event_QuitRequested).
enum class QuitRequest {
    Signal,    // SIGTERM, SIGHUP or SIGINT: a shutdown, a closed terminal, a kill
    SessionEnd // the desktop session manager, at a logout or shutdown
};

// The desktop session's end as its manager asks it (Application::EndSession).
class RB_EXPORT SessionEnd {
public:
    virtual ~SessionEnd();
    // Whether the program may show boxes now (asking the manager waits for its leave).
    virtual bool AllowsInteraction() = 0;
    // Stops the logout or shutdown.
    virtual void Cancel() = 0;
};

class RB_EXPORT Application {
public:
    // Registers this object as the application object. Raises RuntimeException when
    // one is registered already (there is exactly one).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Raises Open and NewDocument, then runs the run loop until Quit; then closes the
    // windows still open (front to back: their Close events), raises Close, ends the
    // cooperative threads still running (their stacks unwound) and returns the exit
    // code (0).
    int Run();
    // Asks to quit: raises the application's CancelClose, then each open window's
    // CancelClose (appQuitting true), front to back; unless one of them cancels, makes
    // Run leave the run loop once the current event returns. Called before Run's loop
    // started (in Open), Run does not enter the loop.
    void Quit();
    // Between a Quit that was not cancelled and the return of Run.
    bool Quitting() const { return quitting_; }

    // The session manager asks the program to end (Qt's commitDataRequest, connected
    // while Run runs): raises Event_QuitRequested(SessionEnd). When the program does
    // not end, the session's end is cancelled where the session allows it. Without the
    // manager's leave to interact no box is shown: questions answer their cancel
    // button. While a modal wait runs (a box up, the note being written) the program
    // cannot end now, and the session's end is cancelled where it may be.
    void EndSession(SessionEnd& session);

    // Delivers a request of the system (an Apple event) to Event_HandleAppleEvent.
    // The codes are given as the framework on this platform's processor gives them:
    // the four characters in reverse order (the re-open request "aevt"/"rapp" arrives
    // as "tvea"/"ppar"). Returns the event's answer.
    bool HandleAppleEvent(const String& eventClass, const String& eventID);

    // Handlers of menu commands, offered last, after the focused control and the
    // front window (MenuHandlers.h).
    MenuHandlers& MenuCommands() { return menuHandlers_; }
    const MenuHandlers& MenuCommands() const { return menuHandlers_; }

protected:
    friend struct detail::ApplicationAccess;

    // The start of the run, inside Run before the loop starts.
    virtual void Event_Open();
    // A request for a new document: raised by Run after Open (a launch without
    // documents to open), and for a re-open request that Event_HandleAppleEvent did
    // not handle while no window is shown.
    virtual void Event_NewDocument();
    // The quit goes on; called by Run after the loop ended.
    virtual void Event_Close();
    // First step of a quit; true cancels it.
    virtual bool Event_CancelClose();
    // The system asks the program to end; the default is Quit(). A termination signal
    // (watched from the first Run on; SIGHUP and SIGINT only when they are not ignored)
    // is raised here from an event of the outermost loop: one that comes during a modal
    // wait (a box, a sync's sheet) waits for it to end. Signals that come together are
    // one request: one that comes while a request is under way (until the program
    // ends, or until the user refused the quit) or within three seconds of its first
    // signal joins it. Only a signal that comes while the signal's quit waits on its own
    // question (a box with a Cancel button), two seconds or more after it showed, ends
    // the program at once, without writing.
    virtual void Event_QuitRequested(QuitRequest why);
    // A signal's quit waits for a modal wait to end (a box's answer); raised once per
    // signal, from inside that wait. The default does nothing; an application keeps
    // what it can now, in case the system does not wait as long.
    virtual void Event_QuitRequestWaits();
    // A request of the system (HandleAppleEvent); true when handled.
    virtual bool Event_HandleAppleEvent(const String& eventClass, const String& eventID);
    // The enabling pass of the menus, after the focused control's and the front
    // window's.
    virtual void Event_EnableMenuItems();
    // An exception that escaped a timer's action or a thread's body; true when
    // handled. Unhandled ones are written to the standard error output. Exceptions
    // that are not RuntimeExceptions arrive as a RuntimeException with their text.
    virtual bool Event_UnhandledException(const RuntimeException& error);

private:
    MenuHandlers menuHandlers_;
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
