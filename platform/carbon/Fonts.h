#pragma once
// The system's font-manager calls, answered from the framework's font queries
// (rbframework/Fonts.h).
//
// Font family numbers: 0 (kSystemFontFamily) is the system font, as on the platform the
// program was made for; 1..rb::FontCount() are the installed families in the
// framework's name order. Numbers are taken as the 16-bit values the calls are made
// with.
#include <array>

#include "rbframework/Types.h"

namespace carbon {

inline constexpr rb::Int16 kSystemFontFamily = 0;
// FMGetFontFamilyName's status for a number that names no family.
inline constexpr rb::Int32 kFMInvalidFontFamilyErr = -985;

// A length-prefixed name: one length byte, then up to 255 bytes.
using Str255 = std::array<unsigned char, 256>;

// The system font's family number.
rb::Int16 GetSysFont();
// The system font's size in points.
rb::Int16 GetDefFontSize();
// Writes the family's name into `name` (UTF-8, cut at a character boundary to fit 255
// bytes) and returns 0; for a number that names no family writes the empty name and
// returns kFMInvalidFontFamilyErr.
rb::Int32 FMGetFontFamilyName(rb::Int16 family, Str255& name);

} // namespace carbon
