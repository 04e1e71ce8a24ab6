#pragma once
// A window to host the controls under test: it writes the presses that reach it into a
// log the test shares with its controls, so a press a control declines shows up there
// as the window's ("Window.MouseDown(30,30)").
#include <vector>

#include "rbframework/Window.h"

namespace testsupport {

using EventLog = std::vector<rb::String>;

// How a log names an event at a point: "what(x,y)".
rb::String EventAt(const rb::String& what, rb::Int32 x, rb::Int32 y);

// Closes every open window, from the back to the front: what a test leaves open.
void CloseOpenWindows();

class HostWindow : public rb::Window {
public:
    explicit HostWindow(EventLog& log, rb::Int32 left = 100, rb::Int32 top = 100,
                        rb::Int32 width = 400, rb::Int32 height = 300);

    EventLog& log;
    // The window's answer to a press: true takes it (its drags and release follow).
    bool takeMouse = true;

protected:
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) override;
};

} // namespace testsupport
