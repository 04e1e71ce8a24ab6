#pragma once
// What the desktop is given for a window's title bar, for tests: the title as the
// desktop shows it (with the modified mark, when set), the window's file path, and
// where the title bar lies.
#include "rbframework/Types.h"

namespace rb {

class Window;

// The title the desktop shows; "" for a window never shown, or closed.
RB_EXPORT String ShownWindowTitle(Window& window);
// The file path the desktop was given; "" for none or a closed window.
RB_EXPORT String ShownWindowFilePath(Window& window);
// The top of the window's frame in global coordinates, as the desktop has told the
// frame's size (the content's top less its menu bar and title bar); the content's
// top for a window never shown, or closed.
RB_EXPORT Int32 ShownFrameTop(Window& window);

} // namespace rb
