#pragma once
// Localisable constants. Every text the user sees is looked up by its key, the class
// name, a point and the constant's name ("GlobalLocales.kOK"), with the English text
// as the default when the current language has no text for the key.
#include <map>

#include "rbframework/Text.h"

namespace rb {

using TranslationTable = std::map<String, String, TextLess>;

// The text of `key` in the installed language (key matched without regard to letter
// case), else `englishDefault`.
RB_EXPORT rb::String LocalizedConstant(std::string_view key, std::string_view englishDefault);

// Installs the texts of a language, replacing the previous table; an empty table
// means English. Returns the previous table.
RB_EXPORT TranslationTable InstallTranslations(TranslationTable table);

} // namespace rb
