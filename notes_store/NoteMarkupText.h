#pragma once
// Inside the note reader and writer: characters as the framework's regular expressions
// see them, literal and line-end searches over a text of code points, and UTF-8.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "rbframework/RegEx.h"
#include "rbframework/Text.h"
#include "rbframework/Types.h"

namespace NoteMarkup::detail {

using Chars = std::u32string;
using CharsView = std::u32string_view;
using Index = std::uint32_t;

// --- Characters, as the framework's regular expressions see them ------------------
// (Unicode properties, any line end): notes read as they did when the reader was a
// regular expression.

// Where "." stops.
inline bool IsLineEnd(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// "\s".
inline bool IsSpace(char32_t c) {
    return c == 0x09 || c == 0x20 || IsLineEnd(c) || c == 0xA0 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Letters compared without regard to case; U+017F (long s) and U+212A (Kelvin sign)
// are the only other characters that match an ASCII letter so.
inline char32_t Fold(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + ('a' - 'A');
    if (c == 0x17F)
        return 's';
    if (c == 0x212A)
        return 'k';
    return c;
}

// "[A-Z]" and "[A-Z0-9]" without regard to case.
inline bool IsNameLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x17F || c == 0x212A;
}
inline bool IsNameChar(char32_t c) { return IsNameLetter(c) || (c >= '0' && c <= '9'); }

// "\w": letters and digits of every script and "_". Characters outside ASCII are asked
// of the regular expressions, once each.
class WordChars {
public:
    bool operator()(char32_t c) {
        if (c < 0x80)
            return IsNameChar(c) || c == '_';
        const auto [entry, added] = known_.try_emplace(c, false);
        if (added) {
            if (!test_) {
                test_ = std::make_unique<rb::RegEx>();
                test_->SearchPattern = "^\\w$";
            }
            entry->second = test_->Search(rb::Chr(static_cast<rb::UInt32>(c))) != nullptr;
        }
        return entry->second;
    }

private:
    std::unordered_map<char32_t, bool> known_;
    std::unique_ptr<rb::RegEx> test_;
};

// `literal` (ASCII) at `at`, letter case ignored.
inline bool LiteralAt(CharsView text, std::size_t at, std::string_view literal) {
    if (at > text.size() || text.size() - at < literal.size())
        return false;
    for (std::size_t i = 0; i < literal.size(); ++i)
        if (Fold(text[at + i]) != Fold(static_cast<unsigned char>(literal[i])))
            return false;
    return true;
}

inline bool Contains(CharsView text, std::string_view literal) {
    for (std::size_t at = text.find(static_cast<char32_t>(literal[0])); at != CharsView::npos;
         at = text.find(static_cast<char32_t>(literal[0]), at + 1))
        if (LiteralAt(text, at, literal))
            return true;
    return false;
}

// The first position at or after a given one where `holds` is true; the text's size
// when there is none. Queries that move forward, as every search here makes them, are
// answered from the span the last one looked at, so a whole search costs one pass over
// the text and no memory per character.
template <class Test> class NextWhere {
public:
    NextWhere(std::size_t size, Test holds) : size_(size), holds_(std::move(holds)) {}
    std::size_t operator()(std::size_t from) {
        if (from < searchedFrom_ || from > found_) {
            searchedFrom_ = from;
            found_ = from;
            while (found_ < size_ && !holds_(found_))
                ++found_;
        }
        return found_;
    }

private:
    std::size_t size_;
    Test holds_;
    std::size_t searchedFrom_ = static_cast<std::size_t>(-1);
    std::size_t found_ = 0;
};

inline auto NextLineEnd(CharsView text) {
    return NextWhere(text.size(), [text](std::size_t i) { return IsLineEnd(text[i]); });
}

// The bytes `c` takes in UTF-8.
inline std::size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes `c` in UTF-8 at `to`, which has room for it; the bytes written.
inline std::size_t EncodeUtf8(char32_t c, char* to) {
    if (c < 0x80) {
        to[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        to[0] = static_cast<char>(0xC0 | (c >> 6));
        to[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        to[0] = static_cast<char>(0xE0 | (c >> 12));
        to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    to[0] = static_cast<char>(0xF0 | (c >> 18));
    to[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    to[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Appends `c` to `out` in UTF-8.
inline void AppendUtf8(rb::String& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    char bytes[4];
    out.append(bytes, EncodeUtf8(c, bytes));
}

// Appends `chars` to `out` in UTF-8, growing it once.
inline void AppendUtf8(rb::String& out, CharsView chars) {
    std::size_t bytes = 0;
    for (const char32_t c : chars)
        bytes += Utf8Length(c);
    const std::size_t at = out.size();
    out.resize(at + bytes);
    char* to = out.data() + at;
    for (const char32_t c : chars)
        to += EncodeUtf8(c, to);
}

inline Chars Folded(CharsView name) {
    Chars folded(name);
    for (char32_t& c : folded)
        c = Fold(c);
    return folded;
}

} // namespace NoteMarkup::detail
