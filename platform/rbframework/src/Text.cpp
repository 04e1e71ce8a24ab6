/*
 * Text functions that take and return UTF-8 strings and count in characters, with 1-based
 * positions; the ...B variants count in bytes instead. Characters come from DecodeAt, which gives
 * each one's code point, byte length and whether it was well-formed. Searching, splitting,
 * replacing and comparing ignore case through FoldChar's simple folding, which maps each character
 * to exactly one. An index into folded characters is therefore also a character index into the
 * original, and Fold's offsets turn it back into a byte position. ASCII-only inputs take byte-wise
 * fast paths that give the same answers.
 */
#include "rbframework/Text.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "TextInternal.h"

namespace rb {

using detail::DecodeAt;
using detail::NextChar;

namespace {

// True when every byte is below 0x80, so each byte is a whole character; an empty text counts as
// ASCII.
bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Simple (one-to-one) case folding, so a folded text has exactly the characters of the
// original and positions found in it are positions in the original.
char32_t FoldChar(char32_t cp) {
    // ASCII folds by adding 32 to 'A'..'Z', so 'Q' (81) becomes 'q' (113); other characters get
    // Qt's one-character folding.
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp >= detail::kIllFormedBase && cp <= detail::kIllFormedBase + 0xFF)
        return cp; // an ill-formed byte stands for itself
    return QChar::toCaseFolded(cp);
}

// The folded characters of `s` with the byte offset where each starts; offsets has one
// more entry, s.size(), so a match's end maps back too.
struct Folded {
    std::u32string chars;
    std::vector<std::size_t> offsets;
};

// Keeps offsets.size() == chars.size() + 1, with chars[k] starting at byte offsets[k]: for "éA",
// where é takes two bytes, chars is "éa" and offsets is 0, 2, 3.
Folded Fold(std::string_view s) {
    Folded f;
    f.chars.reserve(s.size());
    f.offsets.reserve(s.size() + 1);
    for (std::size_t i = 0; i < s.size();) {
        const auto d = DecodeAt(s, i);
        f.chars += FoldChar(d.cp);
        f.offsets.push_back(i);
        i += d.len;
    }
    f.offsets.push_back(s.size());
    return f;
}

// Fold without the offsets, for a needle or for a text whose positions are never mapped back to
// bytes.
std::u32string FoldedChars(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto d = DecodeAt(s, i);
        out += FoldChar(d.cp);
        i += d.len;
    }
    return out;
}

// Character index (0-based) of `find` in `hay` from character `from`, or npos.
std::size_t FindFolded(const std::u32string& hay, const std::u32string& find, std::size_t from) {
    // A start past the end finds nothing. Every caller rules out an empty needle, which would
    // otherwise match at every position.
    if (from > hay.size())
        return std::u32string::npos;
    return hay.find(find, from);
}

// QString::fromUtf8 turns ill-formed sequences into replacement characters, so a round trip
// through these two functions does not keep such bytes.
QString ToQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
String FromQ(const QString& q) { return q.toUtf8().toStdString(); }

// Below 0x80 only the six ASCII white-space characters count; the ill-formed range never counts,
// whatever Qt would say of its code points.
bool IsWhite(char32_t cp) {
    if (cp < 0x80)
        return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == '\v' || cp == '\f';
    if (cp >= detail::kIllFormedBase && cp <= detail::kIllFormedBase + 0xFF)
        return false;
    return QChar::isSpace(cp);
}

// Byte offset of the first non-white character, or s.size() when every character is white.
std::size_t TrimStart(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto d = DecodeAt(s, i);
        if (!IsWhite(d.cp))
            break;
        i += d.len;
    }
    return i;
}

// Byte offset just past the last non-white character, or 0 when all are white; for " ab " that is
// 3.
std::size_t TrimEnd(std::string_view s) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto d = DecodeAt(s, i);
        i += d.len;
        if (!IsWhite(d.cp))
            end = i;
    }
    return end;
}

// An empty find or text returns s unchanged. Matches never overlap, since the search resumes after
// each one: ReplaceAll("aXbx", "x", "-") folds to "axbx", matches at characters 1 and 3, and gives
// "a-b-".
String ReplaceImpl(std::string_view s, std::string_view find, std::string_view with, bool all) {
    if (find.empty() || s.empty())
        return String(s);
    const Folded hay = Fold(s);
    const std::u32string needle = FoldedChars(find);
    String out;
    std::size_t charPos = 0;
    std::size_t copied = 0; // bytes of s already copied
    while (true) {
        const std::size_t at = FindFolded(hay.chars, needle, charPos);
        if (at == std::u32string::npos)
            break;
        out.append(s.substr(copied, hay.offsets[at] - copied));
        out.append(with);
        // The match's end, at + needle.size(), is at most chars.size(), which is offsets' extra
        // last entry.
        copied = hay.offsets[at + needle.size()];
        charPos = at + needle.size();
        if (!all)
            break;
    }
    out.append(s.substr(copied));
    return out;
}

} // namespace

// A function-local static, so the returned reference stays valid for the rest of the program.
const String& EndOfLine() {
    static const String eol = "\n";
    return eol;
}

Int32 Len(std::string_view s) {
    Int32 n = 0;
    for (std::size_t i = 0; i < s.size(); i = NextChar(s, i))
        ++n;
    return n;
}

// A non-positive count gives empty; otherwise the text is cut at the byte offset that
// ByteOffsetOfChar gives for count characters.
String Left(std::string_view s, Int32 count) {
    if (count <= 0)
        return {};
    return String(s.substr(0, detail::ByteOffsetOfChar(s, static_cast<std::size_t>(count))));
}

// A count at or over the length returns the whole text; otherwise len - count characters are
// skipped: Right("hello", 2) skips 3 and gives "lo".
String Right(std::string_view s, Int32 count) {
    if (count <= 0)
        return {};
    const Int32 len = Len(s);
    if (count >= len)
        return String(s);
    return String(s.substr(detail::ByteOffsetOfChar(s, static_cast<std::size_t>(len - count))));
}

// Start is 1-based, and anything below 1 is taken as 1: Mid("hello", 2) skips one character and
// gives "ello".
String Mid(std::string_view s, Int32 start) {
    if (start < 1)
        start = 1;
    return String(s.substr(detail::ByteOffsetOfChar(s, static_cast<std::size_t>(start - 1))));
}

// Finds start's byte offset first, then measures count characters within the rest.
String Mid(std::string_view s, Int32 start, Int32 count) {
    if (start < 1)
        start = 1;
    if (count <= 0)
        return {};
    const std::size_t from = detail::ByteOffsetOfChar(s, static_cast<std::size_t>(start - 1));
    const std::string_view rest = s.substr(from);
    return String(rest.substr(0, detail::ByteOffsetOfChar(rest, static_cast<std::size_t>(count))));
}

Int32 InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

// Case-insensitive; returns a 1-based character position, or 0. An empty find matches at start
// while start is within the text: InStr(3, "abc", "") is 3, and InStr(4, "abc", "") is 0.
Int32 InStr(Int32 start, std::string_view s, std::string_view find) {
    if (start < 1)
        start = 1;
    if (find.empty())
        return start <= Len(s) ? start : 0;
    const auto from = static_cast<std::size_t>(start - 1);
    // With only ASCII, bytes are characters, so a folded byte search finds the same position
    // without building folded copies.
    if (IsAscii(s) && IsAscii(find)) {
        if (from >= s.size())
            return 0;
        const auto it = std::search(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(),
                                    find.begin(), find.end(), [](char a, char b) {
                                        return FoldChar(static_cast<unsigned char>(a)) ==
                                               FoldChar(static_cast<unsigned char>(b));
                                    });
        return it == s.end() ? 0 : static_cast<Int32>(it - s.begin()) + 1;
    }
    const std::size_t at = FindFolded(FoldedChars(s), FoldedChars(find), from);
    return at == std::u32string::npos ? 0 : static_cast<Int32>(at) + 1;
}

String Replace(std::string_view s, std::string_view find, std::string_view with) {
    return ReplaceImpl(s, find, with, false);
}

String ReplaceAll(std::string_view s, std::string_view find, std::string_view with) {
    return ReplaceImpl(s, find, with, true);
}

// For an all-white text TrimStart is at the end and TrimEnd is 0, so e > b fails and the result is
// empty.
String Trim(std::string_view s) {
    const std::size_t b = TrimStart(s);
    const std::size_t e = TrimEnd(s);
    return e > b ? String(s.substr(b, e - b)) : String();
}

String LTrim(std::string_view s) { return String(s.substr(TrimStart(s))); }
String RTrim(std::string_view s) { return String(s.substr(0, TrimEnd(s))); }

// An empty text gives no parts and an empty separator gives one part per character. Otherwise
// fields are cut at case-insensitive matches and empty fields are kept: Split("a,,b,", ",") is
// "a", "", "b", "".
std::vector<String> Split(std::string_view s, std::string_view separator) {
    std::vector<String> parts;
    if (s.empty())
        return parts;
    if (separator.empty()) {
        for (std::size_t i = 0; i < s.size();) {
            const std::size_t n = NextChar(s, i);
            parts.emplace_back(s.substr(i, n - i));
            i = n;
        }
        return parts;
    }
    const Folded hay = Fold(s);
    const std::u32string needle = FoldedChars(separator);
    std::size_t charPos = 0;
    std::size_t fieldStart = 0; // byte offset
    while (true) {
        const std::size_t at = FindFolded(hay.chars, needle, charPos);
        if (at == std::u32string::npos)
            break;
        parts.emplace_back(s.substr(fieldStart, hay.offsets[at] - fieldStart));
        charPos = at + needle.size();
        // charPos may equal chars.size(), whose offset is s.size(), so a trailing separator leaves
        // an empty last field.
        fieldStart = hay.offsets[charPos];
    }
    parts.emplace_back(s.substr(fieldStart));
    return parts;
}

// An empty text or an empty separator counts as one field, although Split of an empty text returns
// none.
Int32 CountFields(std::string_view s, std::string_view separator) {
    if (s.empty() || separator.empty())
        return 1;
    return static_cast<Int32>(Split(s, separator).size());
}

// The index is 1-based; below 1 or past the last field gives empty, and with no separator the
// whole text is field 1.
String NthField(std::string_view s, std::string_view separator, Int32 index) {
    if (index < 1)
        return {};
    if (separator.empty())
        return index == 1 ? String(s) : String();
    const auto parts = Split(s, separator);
    if (static_cast<std::size_t>(index) > parts.size())
        return {};
    return parts[static_cast<std::size_t>(index - 1)];
}

// The separator goes only between parts, so no parts gives an empty text.
String Join(const std::vector<String>& parts, std::string_view separator) {
    String out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out.append(separator);
        out += parts[i];
    }
    return out;
}

// ASCII is changed byte by byte; anything else goes through QString, where ill-formed bytes do not
// survive.
String Uppercase(std::string_view s) {
    if (IsAscii(s)) {
        String out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        return out;
    }
    return FromQ(ToQ(s).toUpper());
}

// Takes the same two paths as Uppercase, lowering 'A'..'Z' by adding 32.
String Lowercase(std::string_view s) {
    if (IsAscii(s)) {
        String out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        return out;
    }
    return FromQ(ToQ(s).toLower());
}

String Titlecase(std::string_view s) {
    // Each word's first letter in title case, the rest in lower case; a word is a run of
    // letters, digits, combining marks and apostrophes.
    const String lower = Lowercase(s);
    String out;
    out.reserve(lower.size());
    bool inWord = false;
    for (std::size_t i = 0; i < lower.size();) {
        const auto d = DecodeAt(lower, i);
        // Only well-formed characters can be word characters. Because the apostrophe counts,
        // "don't stop" becomes "Don't Stop" and not "Don'T Stop".
        const bool wordChar =
            d.valid && (QChar::isLetterOrNumber(d.cp) || QChar::isMark(d.cp) || d.cp == '\'');
        // The first character of a word is re-encoded in Qt's title case; every other character is
        // copied byte for byte from the lowered text.
        if (wordChar && !inWord)
            detail::AppendUtf8(out, QChar::toTitleCase(d.cp));
        else
            out.append(lower, i, d.len);
        inWord = wordChar;
        i += d.len;
    }
    return out;
}

String Str(Int64 value) { return std::to_string(value); }

// NaN and infinities are spelled out. A whole value below 1e15 in magnitude prints without a
// point, so 3.0 gives "3". Anything else uses 7 significant digits: 3.14159265 gives "3.141593",
// and 1e20 gives "1e+20".
String Str(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<Int64>(value));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", value);
    return buf;
}

// Leading spaces and tabs are skipped. &h, &o and &b read an unsigned integer in base 16, 8 or 2,
// so "&hFF" is 255; an unknown letter, no digits or an overflow gives 0.
double Val(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    s = s.substr(i);
    if (s.size() >= 2 && s[0] == '&') {
        int base = 0;
        switch (s[1]) {
        case 'h':
        case 'H':
            base = 16;
            break;
        case 'o':
        case 'O':
            base = 8;
            break;
        case 'b':
        case 'B':
            base = 2;
            break;
        default:
            return 0;
        }
        UInt64 v = 0;
        const auto r = std::from_chars(s.data() + 2, s.data() + s.size(), v, base);
        return r.ec == std::errc() ? static_cast<double>(v) : 0.0;
    }
    // Sign, digits, optional fraction and exponent; anything after them is ignored.
    std::size_t n = 0;
    bool negative = false;
    // from_chars rejects a leading '+', so the sign is taken here and applied at the end.
    if (n < s.size() && (s[n] == '+' || s[n] == '-')) {
        negative = s[n] == '-';
        ++n;
    }
    const std::size_t numStart = n;
    // A digit, or a point followed by a digit, must come next: "12abc" reads 12, "-.5" reads -0.5,
    // and "." and "abc" read 0.
    const bool digitNext =
        numStart < s.size() && ((s[numStart] >= '0' && s[numStart] <= '9') ||
                                (s[numStart] == '.' && numStart + 1 < s.size() &&
                                 s[numStart + 1] >= '0' && s[numStart + 1] <= '9'));
    if (!digitNext)
        return 0; // also keeps "inf" and "nan" from reading as numbers
    double v = 0;
    const auto r =
        std::from_chars(s.data() + numStart, s.data() + s.size(), v, std::chars_format::general);
    // An out-of-range result becomes HUGE_VAL before the sign is applied; any other parse failure
    // gives 0.
    if (r.ec == std::errc::result_out_of_range)
        v = HUGE_VAL;
    else if (r.ec != std::errc())
        return 0;
    return negative ? -v : v;
}

String Format(double value, std::string_view spec) {
    // Sections: positive;negative;zero. A negative value formatted by its own section
    // shows no automatic minus sign.
    std::vector<std::string_view> sections;
    // Splits on every ';', so an empty spec gives one empty section and "a;b;" gives "a", "b", "".
    for (std::size_t from = 0;;) {
        const std::size_t semi = spec.find(';', from);
        sections.push_back(spec.substr(from, semi == std::string_view::npos ? std::string_view::npos
                                                                            : semi - from));
        if (semi == std::string_view::npos)
            break;
        from = semi + 1;
    }
    // With one section every value uses it; with two, a negative value is formatted by the second
    // on its magnitude; the zero section is used only when there are three or more.
    std::string_view pattern = sections[0];
    bool autoMinus = value < 0;
    if (value < 0 && sections.size() >= 2) {
        pattern = sections[1];
        autoMinus = false;
        value = -value;
    } else if (value == 0 && sections.size() >= 3) {
        pattern = sections[2];
    }

    // Read the digit placeholders.
    int intZeros = 0, fracZeros = 0, fracHashes = 0;
    bool thousands = false, inFrac = false, percent = false, hasSign = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (c == '.') {
            inFrac = true;
        } else if (c == '0') {
            (inFrac ? fracZeros : intZeros)++;
        } else if (c == '#') {
            if (inFrac)
                ++fracHashes;
        } else if (c == ',' && !inFrac) {
            thousands = true;
        } else if (c == '%') {
            percent = true;
        } else if (c == '-' || c == '+') {
            hasSign = true;
        }
    }
    if (percent)
        value *= 100;
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);

    char buf[512];
    // Rounds to fracZeros + fracHashes decimals, then drops trailing zeros beyond fracZeros: with
    // "0.##", 2.5 prints "2.50" and keeps "2.5", while 2.0 keeps "2".
    std::snprintf(buf, sizeof buf, "%.*f", fracZeros + fracHashes, magnitude);
    std::string digits = buf;
    std::string intPart = digits.substr(0, digits.find('.'));
    std::string fracPart =
        digits.find('.') == std::string::npos ? "" : digits.substr(digits.find('.') + 1);
    while (static_cast<int>(fracPart.size()) > fracZeros && !fracPart.empty() &&
           fracPart.back() == '0')
        fracPart.pop_back();
    // With no '0' before the point, a zero integer part vanishes: 0.5 with "#.##" gives ".5".
    if (intPart == "0" && intZeros == 0)
        intPart.clear();
    while (static_cast<int>(intPart.size()) < intZeros)
        intPart.insert(intPart.begin(), '0');
    // Inserts a comma every three digits counting from the right, so "1234567" becomes
    // "1,234,567".
    if (thousands)
        for (int k = static_cast<int>(intPart.size()) - 3; k > 0; k -= 3)
            intPart.insert(static_cast<std::size_t>(k), ",");
    std::string number = intPart;
    if (!fracPart.empty())
        number += "." + fracPart;
    if (number.empty())
        number = "0";
    // A negative value that rounds to all zeros loses its minus: -0.001 with "0.00" gives "0.00".
    if (negative && number.find_first_not_of("0.,") == std::string::npos)
        autoMinus = false; // rounded to zero

    // Emit literals around the number, which takes the place of the placeholder run.
    String out;
    bool numberDone = false;
    // The whole number goes where the first placeholder is, and later placeholders emit nothing:
    // -1234.5 with "#,##0.00" gives "-1,234.50".
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 < pattern.size())
                out += pattern[++i];
        } else if (c == '#' || c == '0' || c == '.' || c == ',') {
            if (!numberDone) {
                if (autoMinus && !hasSign)
                    out += '-';
                out += number;
                numberDone = true;
            }
        } else if (c == '-') {
            if (value < 0 || autoMinus)
                out += '-';
        } else if (c == '+') {
            // With a sign in the pattern, the automatic minus is left out at the number and this
            // character carries the sign: 5 with "+0" gives "+5", and -5 gives "-5".
            out += (value < 0 || autoMinus) ? '-' : '+';
        } else {
            out += c;
        }
    }
    // An empty pattern falls back to Str; a non-empty pattern with no placeholder returns only its
    // literals.
    if (!numberDone && pattern.empty())
        return Str(value);
    return out;
}

// Code points beyond U+10FFFF and surrogates become U+FFFD, since neither can be encoded as UTF-8.
String Chr(UInt32 codePoint) {
    String out;
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    detail::AppendUtf8(out, codePoint);
    return out;
}

// The first character's code point: 0 for an empty text, and U+FFFD when the first bytes are
// ill-formed.
UInt32 Asc(std::string_view s) {
    if (s.empty())
        return 0;
    const auto d = DecodeAt(s, 0);
    return d.valid ? d.cp : 0xFFFD;
}

std::u32string ToCodePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto d = DecodeAt(s, i);
        out += d.valid ? d.cp : U'\uFFFD';
        i += d.len;
    }
    return out;
}

String FromCodePoints(std::u32string_view cps) {
    String out;
    out.reserve(cps.size());
    for (char32_t cp : cps) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        detail::AppendUtf8(out, cp);
    }
    return out;
}

std::size_t CharacterBytes(std::string_view s, std::size_t byte) { return DecodeAt(s, byte).len; }

// True for an empty text; stops at the first ill-formed character.
bool IsValidUTF8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto d = DecodeAt(s, i);
        if (!d.valid)
            return false;
        i += d.len;
    }
    return true;
}

Int32 LenB(std::string_view s) { return static_cast<Int32>(s.size()); }

// Byte counterparts of Left, Right and Mid: positions and counts are in bytes and may cut a
// multi-byte character in two.
String LeftB(std::string_view s, Int32 count) {
    return count <= 0 ? String() : String(s.substr(0, static_cast<std::size_t>(count)));
}

String RightB(std::string_view s, Int32 count) {
    if (count <= 0)
        return {};
    const auto n = static_cast<std::size_t>(count);
    return n >= s.size() ? String(s) : String(s.substr(s.size() - n));
}

String MidB(std::string_view s, Int32 start) {
    if (start < 1)
        start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    return from >= s.size() ? String() : String(s.substr(from));
}

// The first count bytes from start, so MidB("hello", 2, 3) is "ell".
String MidB(std::string_view s, Int32 start, Int32 count) {
    if (count <= 0)
        return {};
    return LeftB(MidB(s, start), count);
}

Int32 InStrB(std::string_view s, std::string_view find) { return InStrB(1, s, find); }

// A case-sensitive byte search. An empty find matches at start while start is inside the text:
// InStrB("abc", "") is 1, and InStrB(4, "abc", "") is 0.
Int32 InStrB(Int32 start, std::string_view s, std::string_view find) {
    if (start < 1)
        start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    if (from > s.size() || (find.empty() && from >= s.size()))
        return 0;
    const std::size_t at = s.find(find, from);
    return at == std::string_view::npos ? 0 : static_cast<Int32>(at) + 1;
}

// ASCII texts of equal length are compared byte by byte after folding; everything else goes to
// TextCompare.
bool TextEquals(std::string_view a, std::string_view b) {
    if (a.size() == b.size() && IsAscii(a) && IsAscii(b)) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (FoldChar(static_cast<unsigned char>(a[i])) !=
                FoldChar(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
    return TextCompare(a, b) == 0;
}

// Orders by folded code point values, one character at a time and not by locale; a text that runs
// out first is the smaller one. "abc" against "ABD" is -1, and "ab" against "abc" is -1.
int TextCompare(std::string_view a, std::string_view b) {
    // The texts' ASCII beginnings byte by byte: an ASCII byte is a whole character on
    // its own in both texts, so the comparison goes on from the first other byte.
    std::size_t i = 0;
    for (const std::size_t n = std::min(a.size(), b.size()); i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            break;
        const char32_t fx = FoldChar(x), fy = FoldChar(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    // The ASCII loop leaves both texts at the same byte, so j starts at i; after that they may
    // advance by different byte counts.
    std::size_t j = i;
    while (i < a.size() && j < b.size()) {
        const auto da = DecodeAt(a, i);
        const auto db = DecodeAt(b, j);
        const char32_t fa = FoldChar(da.cp);
        const char32_t fb = FoldChar(db.cp);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        i += da.len;
        j += db.len;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// Walks s only as far as the prefix's folded length, so a long text is never folded whole; an
// empty prefix always matches.
bool TextStartsWith(std::string_view s, std::string_view prefix) {
    const std::u32string p = FoldedChars(prefix);
    std::size_t i = 0;
    for (char32_t want : p) {
        if (i >= s.size())
            return false;
        const auto d = DecodeAt(s, i);
        if (FoldChar(d.cp) != want)
            return false;
        i += d.len;
    }
    return true;
}

// With one folded character per character, the tail of the folded text is exactly the text's last
// suf.size() characters.
bool TextEndsWith(std::string_view s, std::string_view suffix) {
    const std::u32string hay = FoldedChars(s);
    const std::u32string suf = FoldedChars(suffix);
    return suf.size() <= hay.size() && hay.compare(hay.size() - suf.size(), suf.size(), suf) == 0;
}

// Well-formed characters are re-encoded after folding, so "ÄB" gives "äb".
String FoldCase(std::string_view s) {
    String out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto d = DecodeAt(s, i);
        if (d.valid)
            detail::AppendUtf8(out, FoldChar(d.cp));
        else
            out += s[i]; // keep an ill-formed byte as it is
        i += d.len;
    }
    return out;
}

} // namespace rb
