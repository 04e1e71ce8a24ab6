#pragma once
// The framework's System module: questions about the system the program runs on.
#include <functional>

#include "rbframework/Types.h"

namespace rb::System {

// The system version this build stands in for, as Gestalt's "sysv" gives it: binary
// coded decimal 0xMMmb, so 0x1049 is Mac OS X 10.4.9.
inline constexpr Int32 kStandInSystemVersion = 0x1049;

// Asks the system's Gestalt service. `selector` is a four-character code, matched
// exactly. "sysv" answers kStandInSystemVersion; every other selector fails: the result
// is false and `result` is left as it was.
RB_EXPORT bool Gestalt(std::string_view selector, Int32& result);

// Test seam: answers Gestalt in place of the built-in answers (an empty function puts
// them back). Returns the responder it replaces.
using GestaltResponder = std::function<bool(std::string_view selector, Int32& result)>;
RB_EXPORT GestaltResponder InstallGestaltResponder(GestaltResponder responder);

// The mouse pointer, read at the moment of the call: its position in global screen
// pixels, and whether a mouse button is held. Without a windowed application the
// position is (0, 0) and no button is held.
RB_EXPORT Int32 MouseX();
RB_EXPORT Int32 MouseY();
RB_EXPORT bool MouseDown();

// The longest time between the two clicks of a double click, in ticks (1/60 s),
// from the desktop's setting.
RB_EXPORT Int32 DoubleClickTime();

} // namespace rb::System
