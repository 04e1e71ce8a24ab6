#pragma once
// The system's font queries. Family numbers: 0 stands for the system font, as on the
// platform the program was made for; 1..rb::FontCount() for the installed families in
// name order.
#include "rbframework/Types.h"

namespace Declares {

rb::String GetSystemFontName();
// Points.
rb::Int32 GetSystemFontSize();
// Only the low 16 bits of `fontID` count; "" for a number that names no family.
rb::String GetFontNameFromID(rb::Int32 fontID);

} // namespace Declares
