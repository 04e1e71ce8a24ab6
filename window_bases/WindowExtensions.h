#pragma once
// Window placement on the screens: a saved frame applied so the window stays
// reachable, and the screen a window is on.
//
// Screens are the framework's (ScreenCount, ScreenAt), in their order: screen 0 is the
// main screen. Coordinates are global pixels; a window's Left, Top, Width and Height
// are its content area's (Window.h). The saved-position marker -200 ("never placed")
// means nothing here: callers test it before they call.
#include <vector>

#include "rbframework/Screen.h"
#include "rbframework/Types.h"

namespace rb {
class Window;
}

namespace WindowExtensions {

// Sets the window's Width, Height, Left and Top, in that order:
//   Width  = max(MinWidth, width), Height = max(MinHeight, height) (no maximum is
//            applied here, the framework's own aside);
//   Left   = max(min(left, desktop right - 20), desktop left + 20 - Width), so at
//            least 20 pixels stay within the span of all screens;
//   Top    = max(min(top, screen Top + Height - 21), screen AvailableTop + 21) on the
//            screen CurrentScreen finds for the new Left and Width.
// Each lower bound is applied last and wins when the bounds cross.
void ValidatePosition(rb::Window& window, rb::Int32 left, rb::Int32 top, rb::Int32 width,
                      rb::Int32 height);

// The index of the first screen that holds the window's left edge or overlaps its
// width, matched on the horizontal axis only; 0 when none does.
rb::Int32 CurrentScreenIndex(const rb::Window& window);
// The framework's screen of that index.
rb::Ref<rb::Screen> CurrentScreen(const rb::Window& window);

// The same rules over a given list of screens, for callers and tests that have no
// window or want other screens than the desktop's.
struct Frame {
    rb::Int32 Left = 0;
    rb::Int32 Top = 0;
    rb::Int32 Width = 0;
    rb::Int32 Height = 0;
    bool operator==(const Frame&) const = default;
};
// An empty list counts as one screen of 1024 x 768 at the origin.
rb::Int32 ScreenIndexFor(const std::vector<rb::Screen>& screens, rb::Int32 left, rb::Int32 width);
Frame ValidatedFrame(const std::vector<rb::Screen>& screens, rb::Int32 minWidth,
                     rb::Int32 minHeight, const Frame& saved);
// The framework's screens, in order.
std::vector<rb::Screen> DesktopScreens();

} // namespace WindowExtensions
