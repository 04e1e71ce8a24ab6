// The about box's texts: the localisable word of the version line under the key
// "ZerbinoAbout.<name>", the English text as default, and the fixed texts that are never
// looked up.
#include "app/ZerbinoAbout.h"

#include "rbframework/Locale.h"

rb::String ZerbinoAbout::kVersion() {
    return rb::LocalizedConstant("ZerbinoAbout.kVersion", "Version");
}

const char* const ZerbinoAbout::kWindowTitle = "About";
const char* const ZerbinoAbout::kProductName = "Scriblet";
const char* const ZerbinoAbout::kCopyright = "Copyright \u00a9 Zerbino\r"
                                             "All rights reserved.\r"
                                             "\r"
                                             "Credits\u2026";
const char* const ZerbinoAbout::kHomeAddress = "www.example.com";
// Replaced by the version line when the text opens.
const char* const ZerbinoAbout::kDesignedVersionLine = "Version 1.0";
