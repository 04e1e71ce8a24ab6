/*
 * Names the system font and its size, and maps a font ID to a font name, with ID 0 meaning the
 * system font.
 */
#include "app/Declares.h"

#include "rbframework/Fonts.h"

namespace Declares {

namespace {
constexpr rb::Int32 kSystemFontID = 0;
}

rb::String GetSystemFontName() { return GetFontNameFromID(kSystemFontID); }

rb::Int32 GetSystemFontSize() { return rb::SystemFontSize(); }

rb::String GetFontNameFromID(rb::Int32 fontID) {
    // Only the low 16 bits count: 0x10003 gives family 3, which is font index 2.
    const rb::Int32 family = fontID & 0xFFFF;
    if (family == kSystemFontID)
        return rb::SystemFontName();
    return rb::Font(family - 1);
}

} // namespace Declares
