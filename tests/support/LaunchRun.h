#pragma once
// Runs a whole launch of the application in a test: from its Open event to the end of
// its quit. Header-only, over any application object with the main window in mWin
// (tests of app/ and main_window/ pass the program's App).
#include <functional>

#include <gtest/gtest.h>

#include "rbframework/Timer.h"

namespace testsupport {

// Runs `app` (its Run). `whileRunning` is called from the run loop once the main
// window is shown and must end the run; should it not, a fail-safe quits after 20 s of
// real time and the test fails. Returns Run's exit code.
template <class Application>
int RunLaunch(Application& app, const std::function<void()>& whileRunning) {
    rb::Timer watch;
    watch.SetPeriod(5);
    watch.Action = [&](rb::Timer& t) {
        if (!app.mWin || !app.mWin->Visible())
            return;
        t.SetMode(rb::Timer::ModeOff);
        whileRunning();
    };
    watch.SetMode(rb::Timer::ModeMultiple);
    rb::Timer failSafe;
    failSafe.SetPeriod(20000);
    failSafe.Action = [&](rb::Timer&) {
        ADD_FAILURE() << "the launch did not end";
        app.Quit();
    };
    failSafe.SetMode(rb::Timer::ModeSingle);
    return app.Run();
}

} // namespace testsupport
