#pragma once
// The system's requests to end the program: termination signals and the desktop
// session's end, delivered to Application::Event_QuitRequested on the run loop.
#include "rbframework/Application.h"

namespace rb::detail {

// Arms the watch for one Application::Run. The signals' handlers are installed at the
// first run and stay until the process ends, so that no signal cuts the quit's own
// writes: the windows' close, the settings' write and the program's exit after Run
// returns. When the run ends, signals join its quit (they change nothing).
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

// A request was handled and the program goes on: the next signal asks again (once the
// signals that came with this one are past).
void QuitRequestEnded();

// Application's protected events, for the bridge.
void RaiseQuitRequested(Application& app, QuitRequest why);
void RaiseQuitRequestWaits(Application& app);

// Tests: moves the clock the signals are judged by ahead (which signals join a request,
// how long the quit's question has been up).
RB_EXPORT void AdvanceQuitRequestClock(int milliseconds);

} // namespace rb::detail
