#pragma once
// The system's window calls: collapsing a window (minimising it to the desktop's task
// bar) and asking whether it can be collapsed.
//
// A window pointer is the framework window itself. A window can be collapsed when it
// has a title bar with a collapse box: the document windows (frames Document, Rounded
// and Metal) and modeless dialogs, not frameless, unless their minimise box is switched
// off (Window::SetMinimizeBox). Modal dialogs, sheets, floating palettes and the
// frameless boxes cannot.
#include "rbframework/Types.h"

namespace rb {
class Window;
}

namespace carbon {

using WindowPtr = rb::Window*;
// The system's result codes: 0 for success.
using OSStatus = rb::Int32;
inline constexpr OSStatus kNoErr = 0;
// A nil or closed window.
inline constexpr OSStatus kErrInvalidWindowPtr = -5600;
// A window without a collapse box.
inline constexpr OSStatus kErrWindowCannotCollapse = -5601;

bool IsWindowCollapsable(WindowPtr window);
// Collapses the window (collapse true) or expands it again (false). A hidden window
// takes the state now and shows it when it is next shown. Collapsing a collapsed
// window, or expanding an expanded one, changes nothing and succeeds.
OSStatus CollapseWindow(WindowPtr window, bool collapse);
bool IsWindowCollapsed(WindowPtr window);

// The window's modified mark: the desktop's mark beside the title (an asterisk on
// this platform), set while the document shown holds changes not yet written. A nil
// or closed window: kErrInvalidWindowPtr, and IsWindowModified answers false.
OSStatus SetWindowModified(WindowPtr window, bool modified);
bool IsWindowModified(WindowPtr window);

} // namespace carbon
