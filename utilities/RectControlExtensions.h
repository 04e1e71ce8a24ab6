#pragma once
// Where a control stands in its real window and on the screen, and that window,
// also for a control inside a container control. The framework already gives every
// control's Left and Top in its real window's content coordinates and its real window
// (TrueWindow), so the window positions need no container offset here.
#include "rbframework/Types.h"

namespace rb {
class RectControl;
class Window;
} // namespace rb

namespace RectControlExtensions {

// Edges in the real window's content coordinates.
rb::Int32 pLeft(const rb::RectControl& control);
rb::Int32 pTop(const rb::RectControl& control);
// Edges on the screen; the control's own Left/Top when it is in no window yet.
rb::Int32 AbsoluteLeft(const rb::RectControl& control);
rb::Int32 AbsoluteTop(const rb::RectControl& control);
// nullptr before the control is added to a window.
rb::Window* pWindow(const rb::RectControl& control);

} // namespace RectControlExtensions
