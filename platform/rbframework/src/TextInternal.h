#pragma once
// UTF-8 walking shared by the text, encoding and regular-expression sources.
//
// A byte that does not start a well-formed sequence (stray continuation byte,
// overlong form, surrogate, value past U+10FFFF, cut-off sequence) counts as one
// character of its own, so every byte of a String belongs to exactly one character
// and cutting at character boundaries never loses or alters bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace rb::detail {

struct Decoded {
    char32_t cp;     // the code point, or 0xDC00 + byte for an ill-formed byte
    std::size_t len; // bytes taken, 1..4
    bool valid;
};

inline constexpr char32_t kIllFormedBase = 0xDC00; // lone surrogates never come from UTF-8

inline Decoded DecodeAt(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return {b0, 1, true};
    const auto bad = Decoded{kIllFormedBase + b0, 1, false};
    std::size_t need;
    char32_t cp;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return bad;
    }
    if (i + need >= s.size())
        return bad;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return bad;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return bad;
    return {cp, need + 1, true};
}

// Byte offset of the character after the one at `i`.
inline std::size_t NextChar(std::string_view s, std::size_t i) {
    if (static_cast<unsigned char>(s[i]) < 0x80)
        return i + 1;
    return i + DecodeAt(s, i).len;
}

// Byte offset of the 0-based character `index`, or s.size() when the text is shorter.
inline std::size_t ByteOffsetOfChar(std::string_view s, std::size_t index) {
    std::size_t i = 0;
    while (index > 0 && i < s.size()) {
        i = NextChar(s, i);
        --index;
    }
    return i;
}

// Number of characters in the first `bytes` bytes of `s` (bytes must be a boundary).
inline std::size_t CharCount(std::string_view s, std::size_t bytes) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes && i < s.size(); i = NextChar(s, i))
        ++n;
    return n;
}

inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Hexadecimal digits, shared by the URL, save-info and label codecs.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of one hexadecimal digit, -1 when `c` is none.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends "%HH" for byte `b`.
inline void AppendPercentEscape(std::string& out, unsigned char b) {
    out += '%';
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0xF];
}

} // namespace rb::detail
