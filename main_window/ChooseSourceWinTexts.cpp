// The source chooser's texts: the localisable prompt under the key
// "ChooseSourceWin.<name>", the English text as default, and the fixed title.
#include "main_window/ChooseSourceWin.h"

#include "rbframework/Locale.h"

rb::String ChooseSourceWin::kPromptText() {
    return rb::LocalizedConstant("ChooseSourceWin.kPromptText",
                                 "Choose the source for the notes to edit:");
}

// The product's name, in every language.
const char* const ChooseSourceWin::kWindowTitle = "Scriblet";
