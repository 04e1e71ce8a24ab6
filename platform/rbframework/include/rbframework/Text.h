#pragma once
// The framework's text functions over UTF-8 `String`s.
//
// Counting: lengths, positions and offsets are in characters (Unicode code points).
// Positions are 1-based as the framework's are (`Mid`, `InStr`); 0 from `InStr` means
// "not found". The *B twins count bytes instead, for the few places that do. A byte
// that is not part of well-formed UTF-8 counts as one character and is kept as it is
// by the cutting functions (Left, Mid, NthField...).
//
// Case: comparisons ignore letter case (Unicode simple case folding), as the
// framework's text comparison does; use `TextEquals`/`TextCompare`, never `==`, where
// two texts are compared as the program would.
#include <functional>
#include <vector>

#include "rbframework/Types.h"

namespace rb {

// The platform's line end ("\n" on this platform).
RB_EXPORT const String& EndOfLine();

// Character-counted functions.
RB_EXPORT Int32 Len(std::string_view s);
RB_EXPORT String Left(std::string_view s, Int32 count);
RB_EXPORT String Right(std::string_view s, Int32 count);
// Characters from 1-based `start` to the end; `start` < 1 is taken as 1.
RB_EXPORT String Mid(std::string_view s, Int32 start);
RB_EXPORT String Mid(std::string_view s, Int32 start, Int32 count);
// 1-based position of `find` in `s` from 1-based `start`, ignoring case; 0 when absent.
// An empty `find` gives `start` (or 0 when start is past the end).
RB_EXPORT Int32 InStr(std::string_view s, std::string_view find);
RB_EXPORT Int32 InStr(Int32 start, std::string_view s, std::string_view find);
// First occurrence / every occurrence, found ignoring case.
RB_EXPORT String Replace(std::string_view s, std::string_view find, std::string_view with);
RB_EXPORT String ReplaceAll(std::string_view s, std::string_view find, std::string_view with);
// Whitespace: space, tab, CR, LF, and the other Unicode spaces.
RB_EXPORT String Trim(std::string_view s);
RB_EXPORT String LTrim(std::string_view s);
RB_EXPORT String RTrim(std::string_view s);
// Fields are 1-based; the separator is matched ignoring case. A text with no
// separator has one field; "" has one (empty) field for CountFields purposes as the
// framework does: CountFields("", ",") is 1. An empty separator leaves the whole text
// as the one field.
RB_EXPORT String NthField(std::string_view s, std::string_view separator, Int32 index);
RB_EXPORT Int32 CountFields(std::string_view s, std::string_view separator);
// Split("") gives no parts; an empty separator splits into single characters.
RB_EXPORT std::vector<String> Split(std::string_view s, std::string_view separator);
RB_EXPORT String Join(const std::vector<String>& parts, std::string_view separator);
RB_EXPORT String Uppercase(std::string_view s);
RB_EXPORT String Lowercase(std::string_view s);
RB_EXPORT String Titlecase(std::string_view s);
// Number to text: integers without a fraction, others with up to 7 significant digits.
RB_EXPORT String Str(double value);
RB_EXPORT String Str(Int64 value);
inline String Str(Int32 value) { return Str(static_cast<Int64>(value)); }
// The leading number of `s` (after leading blanks; "&h" hex too); 0 when none.
RB_EXPORT double Val(std::string_view s);
// The framework's number format: "#" optional digit, "0" required digit, "." decimal
// point, "," thousands separator, "-"/"+" sign, "\" escapes the next character.
RB_EXPORT String Format(double value, std::string_view spec);
// Character for a code point / code point of the first character (0 for "").
RB_EXPORT String Chr(UInt32 codePoint);
RB_EXPORT UInt32 Asc(std::string_view s);
// The code points of `s`, and back.
RB_EXPORT std::u32string ToCodePoints(std::string_view s);
RB_EXPORT String FromCodePoints(std::u32string_view cps);
// Whether `s` is well-formed UTF-8.
RB_EXPORT bool IsValidUTF8(std::string_view s);
// The bytes of the character that begins at byte `byte` (< s.size()), counted as Len
// counts characters: a byte that begins no well-formed sequence is one of its own.
RB_EXPORT std::size_t CharacterBytes(std::string_view s, std::size_t byte);

// Byte-counted twins.
RB_EXPORT Int32 LenB(std::string_view s);
RB_EXPORT String LeftB(std::string_view s, Int32 count);
RB_EXPORT String RightB(std::string_view s, Int32 count);
RB_EXPORT String MidB(std::string_view s, Int32 start, Int32 count);
RB_EXPORT String MidB(std::string_view s, Int32 start);
// Byte position, compared byte for byte (case-sensitive), 1-based; 0 when absent.
RB_EXPORT Int32 InStrB(std::string_view s, std::string_view find);
RB_EXPORT Int32 InStrB(Int32 start, std::string_view s, std::string_view find);

// Case-insensitive comparison, the framework's text comparison.
RB_EXPORT bool TextEquals(std::string_view a, std::string_view b);
// < 0, 0, > 0 as `a` sorts before, with, after `b`, ignoring case.
RB_EXPORT int TextCompare(std::string_view a, std::string_view b);
RB_EXPORT bool TextStartsWith(std::string_view s, std::string_view prefix);
RB_EXPORT bool TextEndsWith(std::string_view s, std::string_view suffix);
// The folded form used as a key by case-insensitive containers.
RB_EXPORT String FoldCase(std::string_view s);

// Ordering and hashing for standard containers keyed by text without regard to case.
struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return TextCompare(a, b) < 0; }
};
struct TextHash {
    std::size_t operator()(std::string_view s) const {
        return std::hash<std::string>()(FoldCase(s));
    }
};
struct TextEqualTo {
    bool operator()(std::string_view a, std::string_view b) const { return TextEquals(a, b); }
};

} // namespace rb
