#pragma once
// Words that several windows share, and the word-form picker for texts written with
// alternative endings.
//
// A text for GetConstant is words separated by single spaces; a word is either fixed
// or "stem|ending 1|ending 2" ("folder||s", "remov|e|ing"). A bar always separates
// fields: a word cannot hold a literal bar.
#include <string_view>

#include "rbframework/Types.h"

namespace GlobalLocales {

// Every word put in form 1 (singular, a verb's base form) or form 2 (plural, the form
// ending in ing): stem followed by field form + 1, a missing field being empty. Callers
// that count pass 1 for a count of exactly one and 2 for any other count. The spacing
// of the text is kept; a word without bars is unchanged; a form past the last ending
// leaves the bare stem.
rb::String GetConstant(std::string_view text, rb::Int32 form);

// Localisable texts, key "GlobalLocales.<name>", English default in the comment.
rb::String kOK();        // "OK"
rb::String kCancel();    // "Cancel"
rb::String kLanguage();  // "English": the user-interface language, named to the update server
rb::String kFolder();    // "folder||s", for GetConstant
rb::String kFile();      // "file||s", for GetConstant
rb::String kInvisible(); // "(invisible)", for GetConstant
rb::String kAnd();       // "and"

} // namespace GlobalLocales
