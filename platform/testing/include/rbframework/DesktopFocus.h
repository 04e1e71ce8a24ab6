#pragma once
// A window manager's own handing of the keyboard between windows, for tests. The
// offscreen platform has none: a window that hides while active leaves no window
// active. A desktop (openbox) gives the keyboard to the window that had it last, before
// any activation the program asks for afterwards.
#include <memory>

#include "rbframework/Types.h"
#include "rbframework/Window.h"

namespace rb::testhooks {

// From its making to its end, the desktop keeps its windows in the order they last had
// the keyboard, a window shown without it just below the active one. When the active
// window hides, the first shown window left in that order is made active at once; never
// a floating (tool) window, which openbox gives the keyboard only when asked to.
class RB_EXPORT DesktopFocusFallback {
public:
    DesktopFocusFallback();
    ~DesktopFocusFallback();
    DesktopFocusFallback(const DesktopFocusFallback&) = delete;
    DesktopFocusFallback& operator=(const DesktopFocusFallback&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

// Whether the window tells the desktop it takes the keyboard (on X11 the input hint of
// its WM_HINTS): a desktop neither gives the keyboard to one that does not, nor offers it
// on Alt+Tab. False for a window not shown.
RB_EXPORT bool TakesDesktopFocus(Window& window);

} // namespace rb::testhooks
