/*
 * Answers the font-manager calls from the framework's font queries: family 0 is the system font,
 * 1..FontCount index the framework's fonts one lower, and names come back length-prefixed.
 */
#include "carbon/Fonts.h"

#include <algorithm>
#include <cstdint>

#include "rbframework/Fonts.h"

namespace carbon {

rb::Int16 GetSysFont() { return kSystemFontFamily; }

rb::Int16 GetDefFontSize() {
    return static_cast<rb::Int16>(std::clamp<rb::Int32>(rb::SystemFontSize(), 1, INT16_MAX));
}

rb::Int32 FMGetFontFamilyName(rb::Int16 family, Str255& name) {
    name.fill(0);
    rb::String text;
    if (family == kSystemFontFamily)
        text = rb::SystemFontName();
    else if (family >= 1 && family <= rb::FontCount())
        text = rb::Font(family - 1);
    else
        return kFMInvalidFontFamilyErr;
    // A 300-byte name starts at 255; if a two-byte character sits at bytes 254–255, text[255] is a
    // continuation byte, so length drops to 254.
    std::size_t length = std::min<std::size_t>(text.size(), 255);
    // Never end inside a UTF-8 sequence: back off over continuation bytes.
    while (length < text.size() && length > 0 &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    name[0] = static_cast<unsigned char>(length);
    std::copy_n(text.begin(), length, name.begin() + 1);
    return 0;
}

} // namespace carbon
