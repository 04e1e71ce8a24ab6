#pragma once
// How a shown window asks the desktop to stack it, for tests: kept above every window
// of the desktop (stay-on-top), or a tool window, kept above its own application's
// windows only; whether the desktop may change its size; and whether it is on screen.
#include "rbframework/Types.h"

namespace rb {

class Window;

// False for a window never shown, or closed.
RB_EXPORT bool KeptAboveAllWindows(Window& window);
RB_EXPORT bool KeptAboveItsApplication(Window& window);
// Whether the desktop is asked to keep `window` above `below` (its transient parent).
RB_EXPORT bool KeptAbove(Window& window, Window& below);
// Whether the size limits the desktop is told leave it room to change the window's size,
// and so to maximise it: a desktop offers maximising every window it may resize.
RB_EXPORT bool DesktopMayResize(Window& window);
// Whether the window is on screen: shown, and mapped and exposed by the desktop. A window
// manager maps a window some time after the program shows it (or, misled, never); the
// offscreen platform at once.
RB_EXPORT bool OnScreen(Window& window);

} // namespace rb
