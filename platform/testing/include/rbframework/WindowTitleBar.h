#pragma once
// What the desktop is given for a window's title bar, for tests: the title as the
// desktop shows it (with the modified mark, when set) and the window's file path.
#include "rbframework/Types.h"

namespace rb {

class Window;

// The title the desktop shows; "" for a window never shown, or closed.
RB_EXPORT String ShownWindowTitle(Window& window);
// The file path the desktop was given; "" for none or a closed window.
RB_EXPORT String ShownWindowFilePath(Window& window);

} // namespace rb
