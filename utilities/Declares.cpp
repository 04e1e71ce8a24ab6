#include "utilities/Declares.h"

#include "carbon/Fonts.h"

namespace Declares {

rb::String GetSystemFontName() { return GetFontNameFromID(carbon::GetSysFont()); }

// The size comes as a signed 16-bit number and is widened with its sign.
rb::Int32 GetSystemFontSize() { return carbon::GetDefFontSize(); }

// The call's status is not looked at: a number that names no family leaves the empty
// name in the buffer.
rb::String GetFontNameFromID(rb::Int32 fontID) {
    carbon::Str255 name{};
    carbon::FMGetFontFamilyName(static_cast<rb::Int16>(fontID & 0xFFFF), name);
    return rb::String(reinterpret_cast<const char*>(name.data() + 1), name[0]);
}

} // namespace Declares
