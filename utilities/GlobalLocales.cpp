/*
 * Picks word forms from texts written with alternative endings, and supplies the shared localised
 * words. GetConstant splits the text into words at spaces and each word into fields at bars with
 * Pieces, then joins the stem with the chosen field. Each k function looks up its text by key,
 * with an English fallback.
 */
#include "utilities/GlobalLocales.h"

#include <vector>

#include "rbframework/Locale.h"

namespace GlobalLocales {

namespace {

// Splits at every occurrence of `sep`; n separators give n + 1 pieces.
std::vector<std::string_view> Pieces(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    // Empty pieces are kept: "folder||s" splits into "folder", "" and "s", so field positions stay
    // fixed; form 2 then gives "folders" and form 1 gives "folder".
    for (std::size_t at; (at = s.find(sep, from)) != std::string_view::npos; from = at + 1)
        out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

} // namespace

rb::String GetConstant(std::string_view text, rb::Int32 form) {
    rb::String out;
    bool first = true;
    for (const std::string_view word : Pieces(text, ' ')) {
        if (!first)
            out += ' ';
        first = false;
        const auto fields = Pieces(word, '|');
        // Pieces always returns at least one piece, so fields[0], the stem, exists even for an
        // empty word.
        out.append(fields[0]);
        // Field numbers are 1-based: the ending of form n is field n + 1, index n.
        if (form >= 0 && static_cast<std::size_t>(form) < fields.size())
            out.append(fields[static_cast<std::size_t>(form)]);
    }
    return out;
}

rb::String kOK() { return rb::LocalizedConstant("GlobalLocales.kOK", "OK"); }
rb::String kCancel() { return rb::LocalizedConstant("GlobalLocales.kCancel", "Cancel"); }
rb::String kLanguage() { return rb::LocalizedConstant("GlobalLocales.kLanguage", "English"); }
rb::String kFolder() { return rb::LocalizedConstant("GlobalLocales.kFolder", "folder||s"); }
rb::String kFile() { return rb::LocalizedConstant("GlobalLocales.kFile", "file||s"); }
rb::String kInvisible() { return rb::LocalizedConstant("GlobalLocales.kInvisible", "(invisible)"); }
rb::String kAnd() { return rb::LocalizedConstant("GlobalLocales.kAnd", "and"); }

} // namespace GlobalLocales
