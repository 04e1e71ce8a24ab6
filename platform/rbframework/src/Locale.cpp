/*
 * Keeps one process-wide translation table: LocalizedConstant returns a key's entry or the English
 * default, and InstallTranslations swaps in a new table and returns the previous one.
 */
#include "rbframework/Locale.h"

namespace rb {

namespace {

TranslationTable& Installed() {
    static TranslationTable table;
    return table;
}

} // namespace

String LocalizedConstant(std::string_view key, std::string_view englishDefault) {
    const auto& table = Installed();
    const auto it = table.find(key);
    return it == table.end() ? String(englishDefault) : it->second;
}

TranslationTable InstallTranslations(TranslationTable table) {
    std::swap(Installed(), table);
    return table;
}

} // namespace rb
