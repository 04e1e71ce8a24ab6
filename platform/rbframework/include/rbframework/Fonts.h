#pragma once
// The installed fonts and the user-interface font, as the framework's FontCount /
// Font(i) and the system's font queries give them.
//
// On this platform the answers come from Qt's font database, which exists only once
// the program's graphical application object does (windows need it too). Before that
// (a program or test without windows) nothing is queried: no family counts as
// installed, and the system font is the fixed default below. Family names are
// compared without regard to case.
#include "rbframework/Types.h"

namespace rb {

// The system font when no graphical application object exists.
inline constexpr const char* kDefaultSystemFontName = "Sans Serif";
inline constexpr Int32 kDefaultSystemFontSize = 12;

// The installed font families as the desktop names them (no foundry suffix, each
// family once), sorted by name; Font(i) is 0-based, "" outside 0..FontCount()-1. The
// list is read once and again only after the installed fonts change.
RB_EXPORT Int32 FontCount();
RB_EXPORT String Font(Int32 index);
// The installed family the user-interface font resolves to.
RB_EXPORT String SystemFontName();
// The user-interface font's size in points (a pixel-sized font is converted at 96
// dots per inch).
RB_EXPORT Int32 SystemFontSize();
// `family` and the names below may carry the foundry suffix some font lists add
// ("DejaVu Sans [PfEd]"): it is ignored.
RB_EXPORT bool FontInstalled(std::string_view family);
// The installed family that text asked to be shown in `family` is shown in: the
// family itself (in its installed spelling) when installed, else the system font.
RB_EXPORT String InstalledFontFamily(std::string_view family);
// `name` without a trailing " [foundry]".
RB_EXPORT String FontFamilyName(std::string_view name);

} // namespace rb
