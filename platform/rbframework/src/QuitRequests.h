#pragma once
// The system's requests to end the program: termination signals and the desktop
// session's end, delivered to Application::Event_QuitRequested on the run loop.
#include "rbframework/Application.h"

namespace rb::detail {

// For the length of Application::Run: the signals' handlers and the session
// manager's request are watched; the handlers that were there before come back after.
class QuitRequestWatch {
public:
    QuitRequestWatch();
    ~QuitRequestWatch();
    QuitRequestWatch(const QuitRequestWatch&) = delete;
    QuitRequestWatch& operator=(const QuitRequestWatch&) = delete;
};

// The run loop is back in an event of its outermost loop (RunLoop::Depth() fell to 0):
// a signal that waited for a modal wait to end is handled next.
void BackAtOutermostLoop();

// A request was handled and the program goes on: the next signal asks again instead of
// ending it at once.
void QuitRequestEnded();

// Application's protected events, for the bridge.
void RaiseQuitRequested(Application& app, QuitRequest why);
void RaiseQuitRequestWaits(Application& app);

} // namespace rb::detail
