/*
 * Formats log entries, closes leftover windows from the back, and logs each press the host window
 * receives before answering it with takeMouse.
 */
#include "support/HostWindow.h"

#include <string>

namespace testsupport {

rb::String EventAt(const rb::String& what, rb::Int32 x, rb::Int32 y) {
    return what + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

void CloseOpenWindows() {
    for (rb::Int32 i = rb::WindowCount() - 1; i >= 0; --i)
        if (const rb::Ref<rb::Window> w = rb::WindowAt(i))
            w->Close();
}

HostWindow::HostWindow(EventLog& log, rb::Int32 left, rb::Int32 top, rb::Int32 width,
                       rb::Int32 height)
    : log(log) {
    SetBounds(left, top, width, height);
}

bool HostWindow::Event_MouseDown(rb::Int32 x, rb::Int32 y) {
    log.push_back(EventAt("Window.MouseDown", x, y));
    // Returning false declines the press, which has still been logged here first.
    return takeMouse;
}

} // namespace testsupport
