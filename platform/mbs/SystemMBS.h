#pragma once
// The plug-in kit's process and system calls: waiting, the double-click interval and
// four-character codes.
#include <string_view>

#include "rbframework/Types.h"

namespace mbs {

// Waits `seconds` of the framework's clock (rbframework/Clock.h) without running the
// run loop: nothing else happens meanwhile, as with the kit's call. Under a TestClock the
// wait passes at once by moving that clock forward; under another clock that does not
// pass by itself it returns at once. Zero, negative and not-a-number waits return at
// once.
void DelayMBS(double seconds);

// The system's double-click interval in ticks (1/60 s): the framework's
// System::DoubleClickTime, the desktop's setting (400 ms without a graphical application).
rb::Int32 DoubleClickTimeMBS();

// The four-character code of a text as one 32-bit number, first byte highest ("TEXT" ->
// 0x54455854). The first four bytes count; a shorter text is padded with spaces, as
// short codes are written ("PDF" and "PDF " are one code).
rb::Int32 OSTypeFromStringMBS(std::string_view code);
// The four bytes of a code, first byte from the highest.
rb::String OSTypeToStringMBS(rb::Int32 code);

} // namespace mbs
