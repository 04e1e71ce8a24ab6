#pragma once
// What the desktop is given for a window's title bar, for tests: the title as the
// desktop shows it (with the modified mark, when set), the window's file path, and
// where the title bar lies.
#include <memory>
#include <utility>
#include <vector>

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

// A desktop that frames a window some time after it is shown, as a window manager
// does. From the making of this to its end the desktop has told no frame height until
// TellFrameHeight, and the places the framework asks for `window` are recorded.
class RB_EXPORT LateFramingDesktop {
public:
    explicit LateFramingDesktop(Window& window);
    ~LateFramingDesktop();
    LateFramingDesktop(const LateFramingDesktop&) = delete;
    LateFramingDesktop& operator=(const LateFramingDesktop&) = delete;

    // The height of the desktop's frame above every window's client area.
    void TellFrameHeight(Int32 height);
    // The desktop reports the window's client area (its menu bar included) at left, top
    // in global coordinates: where it put it, or a place it passes through while
    // framing it.
    void Report(Int32 left, Int32 top);
    // The content places (Left, Top) the framework asked of the desktop, in order.
    std::vector<std::pair<Int32, Int32>> Requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rb
