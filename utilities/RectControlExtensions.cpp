/*
 * Reads a control's edges in its real window and on the screen, and that window, straight from the
 * framework's Left, Top and TrueWindow.
 */
#include "utilities/RectControlExtensions.h"

#include "rbframework/Control.h"
#include "rbframework/Window.h"

namespace RectControlExtensions {

rb::Int32 pLeft(const rb::RectControl& control) { return control.Left(); }
rb::Int32 pTop(const rb::RectControl& control) { return control.Top(); }

rb::Int32 AbsoluteLeft(const rb::RectControl& control) {
    const rb::Window* window = control.TrueWindow();
    // A window at Left 100 with a control at Left 12 gives 112; with no window the answer is 12.
    return (window ? window->Left() : 0) + pLeft(control);
}

rb::Int32 AbsoluteTop(const rb::RectControl& control) {
    const rb::Window* window = control.TrueWindow();
    return (window ? window->Top() : 0) + pTop(control);
}

rb::Window* pWindow(const rb::RectControl& control) { return control.TrueWindow(); }

} // namespace RectControlExtensions
