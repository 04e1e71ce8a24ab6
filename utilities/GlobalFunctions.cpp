/*
 * Cleans names and text for use as file names and titles, and offers small range and string
 * helpers. GetValidFileName runs a name through character replacement, LineEndsToBlanks (driven by
 * LineEndLength) and CutToBytes. GetUniqueFileName builds on it, with FitName keeping each
 * numbered candidate within one name's byte limit. Character counts use the framework's Len, Left
 * and Mid, while the byte limit is checked on raw UTF-8 bytes. Nothing is kept between calls.
 */
#include "utilities/GlobalFunctions.h"

#include <algorithm>

#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RegEx.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"

namespace GlobalFunctions {

namespace {

constexpr std::size_t kMaxNameBytes = 255; // NAME_MAX of the file systems a player uses
// A first cut by characters; the 255-byte cut made last can shorten further, since 250 three-byte
// characters are 750 bytes.
constexpr rb::Int32 kMaxNameCharacters = 250;

// The longest start of `text` of at most `bytes` bytes that ends on a character
// boundary.
rb::String CutToBytes(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes)
        return rb::String(text);
    std::size_t end = bytes;
    // text[end] is the first byte dropped; while it is a UTF-8 continuation byte (10xxxxxx) the
    // cut would split a character, so end moves back. Cutting "ab" followed by C3 A9 to 3 bytes:
    // text[3] is A9, so "ab" is kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return rb::String(text.substr(0, end));
}

// `stem` + `tail`, the stem cut so that the whole fits in one file name.
rb::String FitName(const rb::String& stem, const rb::String& tail) {
    // A tail that alone fills the limit leaves no room for a stem. Otherwise a 300-byte stem with
    // the 7-byte tail " 12.txt" is cut to 248 bytes.
    if (tail.size() >= kMaxNameBytes)
        return CutToBytes(tail, kMaxNameBytes);
    return CutToBytes(stem, kMaxNameBytes - tail.size()) + tail;
}

} // namespace

rb::String Stuff(std::string_view source, std::string_view insertion, rb::Int32 start,
                 rb::Int32 count) {
    start = std::max(start, 0);
    count = std::max(count, 0);
    rb::String result = rb::Left(source, start);
    result += insertion;
    // Mid is 1-based, so the rest starts at start + count + 1. Stuff("abcdef", "XY", 2, 1) keeps
    // "ab", adds "XY" and resumes at position 4, giving "abXYdef". Int64 keeps the sum from
    // wrapping.
    const rb::Int64 restStart = static_cast<rb::Int64>(start) + count + 1; // 1-based
    if (restStart <= rb::Len(source))
        result += rb::Mid(source, static_cast<rb::Int32>(restStart));
    return result;
}

std::size_t LineEndLength(std::string_view text) {
    // Tested before the single CR so that CR LF becomes one blank, not two.
    if (text.starts_with("\r\n"))
        return 2;
    // Guards front() below against empty input.
    if (text.empty())
        return 0;
    const char c = text.front();
    if (c == '\n' || c == '\v' || c == '\f' || c == '\r')
        return 1;
    if (text.starts_with("\xC2\x85")) // NEL
        return 2;
    if (text.starts_with("\xE2\x80\xA8") || text.starts_with("\xE2\x80\xA9")) // LS, PS
        return 3;
    return 0;
}

rb::String LineEndsToBlanks(std::string_view text) {
    rb::String out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = LineEndLength(text.substr(i))) {
            out += ' ';
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

rb::String GetValidFileName(std::string_view name) {
    rb::String valid = name.empty() ? rb::String("Untitled") : rb::String(name);
    if (rb::Len(valid) > kMaxNameCharacters)
        valid = rb::Left(valid, kMaxNameCharacters);
    for (char& c : valid)
        if (c == ':' || c == '/' || c == '\0')
            c = '_';
    valid = LineEndsToBlanks(valid);
    if (valid == "." || valid == "..")
        std::replace(valid.begin(), valid.end(), '.', '_');
    // A name that begins with a dot would be a hidden file, which no listing shows.
    if (valid.starts_with('.'))
        valid[0] = '_';
    return CutToBytes(valid, kMaxNameBytes);
}

bool Equal(const rb::Ref<rb::FolderItem>& receiver, const rb::Ref<rb::FolderItem>& other) {
    if (!receiver)
        throw rb::NilObjectException("GlobalFunctions::Equal on a nil item");
    if (!other)
        return false;
    return receiver->MacDirID() == other->MacDirID() &&
           receiver->MacVRefNum() == other->MacVRefNum() &&
           rb::TextEquals(receiver->Name(), other->Name()) &&
           rb::TextEquals(receiver->ShellPath(), other->ShellPath());
}

rb::String GetUniqueFileName(std::string_view baseName, const rb::Ref<rb::FolderItem>& folder,
                             std::string_view extension) {
    const rb::String stem = GetValidFileName(baseName);
    const rb::String suffix = extension.empty() ? rb::String() : "." + GetValidFileName(extension);
    rb::String candidate = FitName(stem, suffix);
    if (!folder)
        return candidate;
    for (rb::Int64 counter = 1;; ++counter) {
        const auto child = folder->Child(candidate);
        if (!child || !child->Exists())
            return candidate;
        // The stem, not the last candidate, is refitted each time, so a longer number shortens the
        // stem and never the number or extension.
        candidate = FitName(stem, " " + std::to_string(counter) + suffix);
        rb::YieldToRunLoop();
    }
}

rb::Int32 Intersect(rb::Int32 aStart, rb::Int32 aLength, rb::Int32 bStart, rb::Int32 bLength) {
    // 64 bits: the ends of ranges near the limits of Int32 must not wrap.
    const rb::Int64 aEnd = static_cast<rb::Int64>(aStart) + aLength;
    const rb::Int64 bEnd = static_cast<rb::Int64>(bStart) + bLength;
    // B starts at or before A. For A = [5, 15) and B = [0, 8): 5 is not past 8 but 15 is, so
    // kAStartsInB. Here a start equal to bEnd still counts as contact.
    if (bStart <= aStart) {
        if (aStart > bEnd)
            return kNoContact;
        if (aEnd <= bEnd)
            return kAInsideB;
        return kAStartsInB;
    }
    if (bStart >= aEnd)
        return kNoContact;
    if (bEnd <= aEnd)
        return kACoversB;
    return kAEndsInB;
}

rb::String Unescape(std::string_view text, std::string_view escape) {
    if (escape.empty())
        return rb::String(text);
    rb::RegEx re;
    // A character with a meaning in patterns (the backslash above all) is escaped.
    const bool literal = escape.size() == 1 && std::isalnum(static_cast<unsigned char>(escape[0]));
    // With escape "\\" the pattern is an escaped backslash plus one captured character. The
    // replacement keeps only the capture, and matches do not overlap, so a doubled escape leaves
    // one.
    re.SearchPattern = (literal ? "" : "\\") + rb::String(escape) + "(.{1})";
    re.ReplacementPattern = "\\1";
    re.Options.ReplaceAllMatches = true;
    re.Options.CaseSensitive = true;
    return re.Replace(text);
}

// Reads the bytes back to front: "TEXT" gives "TXET".
rb::String FlipCharCode(std::string_view code) { return rb::String(code.rbegin(), code.rend()); }

rb::String AddTrailingChar(std::string_view text, std::string_view suffix) {
    if (text.empty())
        return {};
    // The test uses the trimmed text, but the untrimmed text is returned or extended, so trailing
    // blanks stay before an added suffix.
    if (rb::TextEndsWith(rb::Trim(text), suffix))
        return rb::String(text);
    return rb::String(text) + rb::String(suffix);
}

} // namespace GlobalFunctions
