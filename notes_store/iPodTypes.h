#pragma once
// The file types the program declares at start-up. The notes tree takes a file for a
// note by the text type's name ("text/plain", compared without case), and the
// preferences store creates its file as the preferences type, which gives it the Mac
// type "pref" and the program's creator "Scbl".
#include "rbframework/FileType.h"

namespace iPodTypes {

// Set by Initialize and held until the program ends.
extern rb::Ref<rb::FileType> pTextPlain;        // "text/plain": text notes by extension
extern rb::Ref<rb::FileType> pIPodLinx;         // "iPodLinx": ".linx"
extern rb::Ref<rb::FileType> pIPodLink;         // "iPodLink": ".link"
extern rb::Ref<rb::FileType> pApplicationPrefs; // "application/prefs"

// Creates the four types in the order above, each replacing what its property held,
// and declares them to the framework (a type of the same name declared earlier is
// replaced, so a second call leaves four types declared, not eight).
void Initialize();

} // namespace iPodTypes
