// Text encodings over glibc's iconv, with the Unicode forms, ASCII and Latin 1 done
// here directly.
//
// The Mac encodings map onto iconv converters as follows:
//   Mac Roman                -> "MACINTOSH" (Mac OS 8.5+ table: 0xDB is the euro sign,
//                               0xF0 the Apple logo U+F8FF).
//   Mac Japanese, Shift_JIS  -> "CP932". Mac Japanese is Shift_JIS with Apple's
//                               additions; CP932 is the Shift_JIS that keeps 0x5C and
//                               0x7E as backslash and tilde, which is what Mac text in
//                               practice holds (plain "SHIFT_JIS" would turn every
//                               backslash into a yen sign). Apple's vertical-form and
//                               one-byte additions (0x80, 0xA0, 0xFD-0xFF) are not mapped.
//   Mac Chinese Simp, EUC-CN -> "GBK". GBK holds all of GB2312 at the same byte values,
//                               so every EUC-CN file reads the same, and text in GB2312
//                               is written as EUC-CN bytes.
//   Mac Chinese Trad, Big5   -> "BIG5".
//   Mac Korean, EUC-KR       -> "CP949" (Unified Hangul Code, the EUC-KR superset, at
//                               the same byte values for every EUC-KR character).
// Each is written with the table it is read with: a character read from a file is
// written back in a form that reads as the same character (writing EUC-CN or EUC-KR
// proper would turn every GBK or UHC character read into "?").
// Apple's one-byte additions of the Chinese and Korean Mac encodings are not mapped either.
//
// Any other encoding the system's iconv knows is a System encoding, converted by
// iconv both ways under its own name.
#include "rbframework/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "TextInternal.h"
#include "rbframework/Text.h"

namespace rb {

namespace {

using Id = TextEncoding::Id;

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
constexpr char32_t kReplacement = 0xFFFD;
// "?" as UCS-4LE, the form the legacy encoders convert from.
constexpr std::string_view kQuestionUcs4{"?\0\0\0", 4};

// glibc reads Mac Roman's 0xF0 as U+E01E; Apple's table, and so every Mac text, has
// U+F8FF for it.
constexpr std::string_view kAppleLogo = "\xEF\xA3\xBF";
constexpr std::string_view kIconvAppleLogo = "\xEE\x80\x9E";

String ReplaceAllB(std::string_view s, std::string_view find, std::string_view with) {
    String out;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(find, from)) != std::string_view::npos;
         from = at + find.size()) {
        out.append(s.substr(from, at - from));
        out.append(with);
    }
    out.append(s.substr(from));
    return out;
}

// The iconv converter of an encoding converted through iconv, both ways.
String IconvFor(const TextEncoding& encoding) {
    switch (encoding.id()) {
    case Id::MacRoman:
        return "MACINTOSH";
    case Id::MacJapanese:
    case Id::ShiftJIS:
        return "CP932";
    case Id::MacChineseSimp:
    case Id::EUC_CN:
        return "GBK";
    case Id::MacChineseTrad:
    case Id::Big5:
        return "BIG5";
    case Id::MacKorean:
    case Id::EUC_KR:
        return "CP949";
    case Id::System:
        return encoding.InternetName();
    default:
        return {};
    }
}

// An iconv converter, kept open for the next conversion between the same two encodings:
// opening one allocates and fills its tables, which costs far more than converting a note
// (under the sanitizers, hundreds of microseconds). A few stay open per thread, the most
// recently used first; each is handed out in its initial state. One is done with before
// the next is made: making another may close it.
//
// glibc's decoders that read the byte order from a leading mark (UNICODE, UTF-16 and
// UTF-32 with no order in the name) keep the order they learnt past a reset, so the next
// text with the other mark would be read in the wrong order. A converter from one of
// those is never kept: each conversion opens its own.
class Iconv {
public:
    Iconv(const char* to, const char* from)
        : owned_(LearnsByteOrder(from)), cd_(owned_ ? iconv_open(to, from) : Kept(to, from)) {}
    ~Iconv() {
        if (owned_ && ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != kNone; }
    iconv_t get() const { return cd_; }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    static constexpr std::size_t kKept = 16;

    // `from` is upper case, as TextEncoding::System leaves every name.
    static bool LearnsByteOrder(std::string_view from) {
        for (const std::string_view name :
             {"UNICODE", "CSUNICODE", "UTF-16", "UTF16", "UTF-32", "UTF32"})
            if (from == name)
                return true;
        return false;
    }

    struct KeptOne {
        std::string to, from;
        iconv_t cd;
    };
    // Closes what is still open when the thread ends.
    struct Cache {
        std::vector<KeptOne> open;
        ~Cache() {
            for (const KeptOne& o : open)
                if (o.cd != kNone)
                    iconv_close(o.cd);
        }
    };

    static iconv_t Kept(std::string_view to, std::string_view from) {
        thread_local Cache cache;
        auto& open = cache.open;
        auto it = std::find_if(open.begin(), open.end(),
                               [&](const KeptOne& o) { return o.to == to && o.from == from; });
        if (it == open.end()) {
            if (open.size() == kKept) {
                if (open.back().cd != kNone)
                    iconv_close(open.back().cd);
                open.pop_back();
            }
            const std::string t(to), f(from);
            open.insert(open.begin(), KeptOne{t, f, iconv_open(t.c_str(), f.c_str())});
        } else {
            std::rotate(open.begin(), it, it + 1);
        }
        const iconv_t cd = open.front().cd;
        if (cd != kNone)
            iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd;
    }

    bool owned_;
    iconv_t cd_;
};

// What RunIconv writes for a sequence the converter cannot take: `text`, either bytes of
// the target, written in its initial state, or (`convert`) the stand-in character in the
// source's form, converted by the same converter in the state the text left it in, so
// that it reads back as that character in a wide or stateful target too (UCS-2, the
// EBCDIC family's shift codes) and the text after it goes on from there.
struct StandIn {
    std::string_view text;
    bool convert = false;
};

// Runs `cd` over `in`; on a sequence it cannot take it writes `standIn` and skips
// `badStep` input bytes (1 for a byte-oriented source, 4 for UCS-4). Returns whether
// every input unit converted.
bool RunIconv(iconv_t cd, std::string_view in, std::string& out, StandIn standIn,
              std::size_t badStep) {
    bool clean = true;
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::string buf(in.size() * 2 + 16, '\0');
    // Writes what takes a stateful target (ISO-2022-JP) back to its initial state.
    const auto unshift = [&] {
        char* outPtr = buf.data();
        std::size_t outLeft = buf.size();
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buf.data(), buf.size() - outLeft);
    };
    const auto writeStandIn = [&] {
        if (standIn.convert) {
            char* from = const_cast<char*>(standIn.text.data());
            std::size_t fromLeft = standIn.text.size();
            char* outPtr = buf.data();
            std::size_t outLeft = buf.size();
            const std::size_t r = iconv(cd, &from, &fromLeft, &outPtr, &outLeft);
            out.append(buf.data(), buf.size() - outLeft);
            if (r != static_cast<std::size_t>(-1))
                return;
            // The target lacks the stand-in too: the character is left out.
            unshift();
            return;
        }
        unshift();
        out.append(standIn.text);
    };
    while (inLeft > 0) {
        char* outPtr = buf.data();
        std::size_t outLeft = buf.size();
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf.data(), buf.size() - outLeft);
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;                        // the buffer is emptied into `out`; go on
        const bool cutOff = errno == EINVAL; // a sequence cut off at the end
        clean = false;
        // Otherwise EILSEQ or anything else: one unit is skipped.
        writeStandIn();
        if (cutOff)
            break;
        const std::size_t step = std::min(badStep, inLeft);
        inPtr += step;
        inLeft -= step;
    }
    unshift();
    return clean;
}

// UTF-8 where valid; each other byte becomes U+FFFD, or with `latin1` the Latin 1
// character of its value. `clean` is cleared when a byte was replaced.
String DecodeUtf8(std::string_view bytes, bool& clean, bool latin1 = false) {
    String out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto d = detail::DecodeAt(bytes, i);
        if (d.valid) {
            out.append(bytes.substr(i, d.len));
        } else if (latin1) {
            detail::AppendUtf8(out, static_cast<unsigned char>(bytes[i]));
        } else {
            out += kReplacementUtf8;
            clean = false;
        }
        i += d.len;
    }
    return out;
}

String DecodeUtf8(std::string_view bytes) {
    bool clean = true;
    return DecodeUtf8(bytes, clean);
}

String DecodeUtf16(std::string_view b, bool bigEndian, bool& clean) {
    if (b.size() >= 2) { // a mark of the other byte order switches to it
        const auto b0 = static_cast<unsigned char>(b[0]), b1 = static_cast<unsigned char>(b[1]);
        if (bigEndian && b0 == 0xFF && b1 == 0xFE)
            bigEndian = false;
        else if (!bigEndian && b0 == 0xFE && b1 == 0xFF)
            bigEndian = true;
    }
    auto unit = [&](std::size_t i) -> char16_t {
        const auto hi = static_cast<unsigned char>(b[bigEndian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(b[bigEndian ? i + 1 : i]);
        return static_cast<char16_t>((hi << 8) | lo);
    };
    String out;
    out.reserve(b.size());
    std::size_t i = 0;
    for (; i + 1 < b.size(); i += 2) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            const char16_t v = unit(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                detail::AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) +
                                            (char32_t(v) - 0xDC00));
                i += 2;
                continue;
            }
        }
        const bool lone = u >= 0xD800 && u <= 0xDFFF;
        detail::AppendUtf8(out, lone ? kReplacement : u);
        clean = clean && !lone;
    }
    if (i < b.size()) { // odd trailing byte
        detail::AppendUtf8(out, kReplacement);
        clean = false;
    }
    return out;
}

String DecodeUcs4(std::string_view b, bool bigEndian, bool& clean) {
    auto unit = [&](std::size_t i) -> char32_t {
        char32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const auto byte =
                static_cast<unsigned char>(b[i + static_cast<std::size_t>(bigEndian ? k : 3 - k)]);
            v = (v << 8) | byte;
        }
        return v;
    };
    if (b.size() >= 4) {
        if (unit(0) == 0xFFFE0000u) // a mark of the other byte order switches to it
            bigEndian = !bigEndian;
    }
    String out;
    out.reserve(b.size());
    std::size_t i = 0;
    for (; i + 3 < b.size(); i += 4) {
        const char32_t v = unit(i);
        const bool invalid = v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF);
        detail::AppendUtf8(out, invalid ? kReplacement : v);
        clean = clean && !invalid;
    }
    if (i < b.size()) {
        detail::AppendUtf8(out, kReplacement);
        clean = false;
    }
    return out;
}

// Code points of UTF-8 text; an ill-formed byte becomes U+FFFD.
std::u32string CodePoints(std::string_view text) { return ToCodePoints(text); }

void PutUnit16(std::string& out, char16_t u, bool be) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += be ? hi : lo;
    out += be ? lo : hi;
}

Bytes EncodeUtf16(std::string_view text, bool be) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t cp : CodePoints(text)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            PutUnit16(out, static_cast<char16_t>(0xD800 + (cp >> 10)), be);
            PutUnit16(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), be);
        } else {
            PutUnit16(out, static_cast<char16_t>(cp), be);
        }
    }
    return Bytes(std::move(out));
}

Bytes EncodeUcs4(std::string_view text, bool be) {
    std::string out;
    out.reserve(text.size() * 4);
    for (char32_t cp : CodePoints(text))
        for (int k = 0; k < 4; ++k)
            out += static_cast<char>((cp >> (8 * (be ? 3 - k : k))) & 0xFF);
    return Bytes(std::move(out));
}

// Encodes into a one-byte or multi-byte legacy encoding; `clean` tells whether every
// character had a form there.
Bytes EncodeLegacy(std::string_view text, const TextEncoding& encoding, bool* clean) {
    std::string out;
    bool ok = true;
    if (encoding.id() == Id::ASCII || encoding.id() == Id::Latin1) {
        const char32_t max = encoding.id() == Id::ASCII ? 0x7F : 0xFF;
        for (std::size_t i = 0; i < text.size();) {
            const auto d = detail::DecodeAt(text, i);
            if (d.valid && d.cp <= max) {
                out += static_cast<char>(d.cp);
            } else {
                out += '?';
                ok = false;
            }
            i += d.len;
        }
    } else {
        const Bytes ucs4 = EncodeUcs4(encoding.id() == Id::MacRoman
                                          ? ReplaceAllB(text, kAppleLogo, kIconvAppleLogo)
                                          : String(text),
                                      false);
        Iconv cd(IconvFor(encoding).c_str(), "UCS-4LE");
        if (!cd.ok()) {
            ok = false;
            out.assign(static_cast<std::size_t>(Len(text)), '?');
        } else {
            ok = RunIconv(cd.get(), ucs4.raw(), out, {kQuestionUcs4, true}, 4);
        }
        if (!IsValidUTF8(text))
            ok = false;
    }
    if (clean)
        *clean = ok;
    return Bytes(std::move(out));
}

struct NameRow {
    const char* name;
    Id id;
};

// Names accepted by GetInternetTextEncoding, compared without case. The first row of
// each encoding is its Internet name.
constexpr NameRow kNames[] = {
    {"UTF-8", Id::UTF8},
    {"UTF8", Id::UTF8},
    {"UTF-16BE", Id::UTF16BE},
    {"UTF-16", Id::UTF16BE},
    {"UTF16", Id::UTF16BE},
    {"UTF-16LE", Id::UTF16LE},
    {"UTF-32BE", Id::UCS4BE},
    {"UTF-32", Id::UCS4BE},
    {"UCS-4", Id::UCS4BE},
    {"UCS-4BE", Id::UCS4BE},
    {"UTF-32LE", Id::UCS4LE},
    {"UCS-4LE", Id::UCS4LE},
    {"US-ASCII", Id::ASCII},
    {"ASCII", Id::ASCII},
    {"ISO-8859-1", Id::Latin1},
    {"ISO_8859-1", Id::Latin1},
    {"Latin1", Id::Latin1},
    {"Latin-1", Id::Latin1},
    {"L1", Id::Latin1},
    {"macintosh", Id::MacRoman},
    {"mac", Id::MacRoman},
    {"x-mac-roman", Id::MacRoman},
    {"MacRoman", Id::MacRoman},
    {"x-mac-japanese", Id::MacJapanese},
    {"x-mac-chinesesimp", Id::MacChineseSimp},
    {"x-mac-chinesetrad", Id::MacChineseTrad},
    {"x-mac-korean", Id::MacKorean},
    {"Shift_JIS", Id::ShiftJIS},
    {"Shift-JIS", Id::ShiftJIS},
    {"SJIS", Id::ShiftJIS},
    {"MS_Kanji", Id::ShiftJIS},
    {"GB2312", Id::EUC_CN},
    {"EUC-CN", Id::EUC_CN},
    {"x-euc-cn", Id::EUC_CN},
    {"Big5", Id::Big5},
    {"CN-Big5", Id::Big5},
    {"EUC-KR", Id::EUC_KR},
};

// A name that iconv takes as an encoding and nothing more: no "//" suffixes (options
// such as TRANSLIT or IGNORE), no paths, no blanks.
bool IsPlainEncodingName(std::string_view name) {
    if (name.empty() || name.size() > 40)
        return false;
    for (const char c : name) {
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && c != '-' && c != '_' && c != '.' && c != ':' && c != '+')
            return false;
    }
    return true;
}

} // namespace

TextEncoding TextEncoding::System(std::string_view name) {
    const String trimmed = Trim(name);
    if (!IsPlainEncodingName(trimmed))
        return {};
    String upper;
    for (const char c : trimmed)
        upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (!Iconv("UTF-8", upper.c_str()).ok() || !Iconv(upper.c_str(), "UCS-4LE").ok())
        return {};
    TextEncoding encoding(Id::System);
    encoding.systemName_ = std::move(upper);
    return encoding;
}

String TextEncoding::InternetName() const {
    if (id_ == Id::System)
        return systemName_;
    for (const auto& row : kNames)
        if (row.id == id_)
            return row.name;
    return {};
}

namespace Encodings {
TextEncoding UTF8() { return TextEncoding(Id::UTF8); }
TextEncoding UTF16() { return TextEncoding(Id::UTF16BE); }
TextEncoding UTF16BE() { return TextEncoding(Id::UTF16BE); }
TextEncoding UTF16LE() { return TextEncoding(Id::UTF16LE); }
TextEncoding UCS4() { return TextEncoding(Id::UCS4BE); }
TextEncoding UCS4BE() { return TextEncoding(Id::UCS4BE); }
TextEncoding UCS4LE() { return TextEncoding(Id::UCS4LE); }
TextEncoding ASCII() { return TextEncoding(Id::ASCII); }
TextEncoding ISOLatin1() { return TextEncoding(Id::Latin1); }
TextEncoding MacRoman() { return TextEncoding(Id::MacRoman); }
TextEncoding MacJapanese() { return TextEncoding(Id::MacJapanese); }
TextEncoding MacChineseSimp() { return TextEncoding(Id::MacChineseSimp); }
TextEncoding MacChineseTrad() { return TextEncoding(Id::MacChineseTrad); }
TextEncoding MacKorean() { return TextEncoding(Id::MacKorean); }
TextEncoding ShiftJIS() { return TextEncoding(Id::ShiftJIS); }
TextEncoding EUC_CN() { return TextEncoding(Id::EUC_CN); }
TextEncoding Big5() { return TextEncoding(Id::Big5); }
TextEncoding EUC_KR() { return TextEncoding(Id::EUC_KR); }
} // namespace Encodings

TextEncoding GetInternetTextEncoding(std::string_view name) {
    const String trimmed = Trim(name);
    for (const auto& row : kNames)
        if (TextEquals(trimmed, row.name))
            return TextEncoding(row.id);
    return TextEncoding::System(trimmed);
}

String DefineEncoding(const Bytes& bytes, TextEncoding encoding, bool* lossless) {
    const std::string_view b = bytes.raw();
    bool clean = true;
    String out;
    switch (encoding.id()) {
    case Id::None:
    case Id::UTF8:
        out = DecodeUtf8(b, clean);
        break;
    case Id::UTF16BE:
        out = DecodeUtf16(b, true, clean);
        break;
    case Id::UTF16LE:
        out = DecodeUtf16(b, false, clean);
        break;
    case Id::UCS4BE:
        out = DecodeUcs4(b, true, clean);
        break;
    case Id::UCS4LE:
        out = DecodeUcs4(b, false, clean);
        break;
    case Id::ASCII:
    case Id::Latin1:
        out.reserve(b.size());
        for (unsigned char c : b) {
            if (encoding.id() == Id::ASCII && c >= 0x80) {
                out += kReplacementUtf8;
                clean = false;
            } else {
                detail::AppendUtf8(out, c);
            }
        }
        break;
    default: {
        Iconv cd("UTF-8", IconvFor(encoding).c_str());
        if (!cd.ok()) { // the converter is missing from this system: read the bytes as UTF-8
            out = DecodeUtf8(b, clean);
            break;
        }
        clean = RunIconv(cd.get(), b, out, {kReplacementUtf8}, 1);
        if (encoding.id() == Id::MacRoman)
            out = ReplaceAllB(out, kIconvAppleLogo, kAppleLogo);
        break;
    }
    }
    if (lossless)
        *lossless = clean;
    return out;
}

String DefineUTF8OrLatin1(const Bytes& bytes) {
    bool clean = true;
    return DecodeUtf8(bytes.raw(), clean, true);
}

Bytes ConvertEncoding(std::string_view text, TextEncoding encoding) {
    switch (encoding.id()) {
    case Id::None:
    case Id::UTF8:
        return Bytes(DecodeUtf8(text));
    case Id::UTF16BE:
        return EncodeUtf16(text, true);
    case Id::UTF16LE:
        return EncodeUtf16(text, false);
    case Id::UCS4BE:
        return EncodeUcs4(text, true);
    case Id::UCS4LE:
        return EncodeUcs4(text, false);
    default:
        return EncodeLegacy(text, encoding, nullptr);
    }
}

bool CanEncode(std::string_view text, TextEncoding encoding) {
    if (!IsValidUTF8(text))
        return false;
    switch (encoding.id()) {
    case Id::None:
    case Id::UTF8:
    case Id::UTF16BE:
    case Id::UTF16LE:
    case Id::UCS4BE:
    case Id::UCS4LE:
        return true;
    default: {
        bool clean = false;
        const Bytes bytes = EncodeLegacy(text, encoding, &clean);
        // Several characters may share one form (Mac Roman's 0xBD is both the Greek
        // capital omega and the ohm sign): only a form that reads back as the same text counts.
        return clean && DefineEncoding(bytes, encoding) == text;
    }
    }
}

} // namespace rb
