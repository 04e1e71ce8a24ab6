#pragma once
// Text encodings: defining raw bytes as text of an encoding and converting text to
// the bytes of an encoding. Conversion never fails: bytes that are not valid in the
// source encoding decode to U+FFFD, characters the target cannot hold become its own
// "?" (left out in the few encodings that have no "?").
// Each encoding is written with the same table it is read with, so text read from an
// encoding and written back to it reads as the same text again.
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT TextEncoding {
public:
    enum class Id {
        None,
        UTF8,
        UTF16BE,
        UTF16LE,
        UCS4BE,
        UCS4LE,
        ASCII,
        Latin1,
        MacRoman,
        MacJapanese,
        MacChineseSimp,
        MacChineseTrad,
        MacKorean,
        ShiftJIS,
        EUC_CN,
        Big5,
        EUC_KR,
        System, // any other encoding the system's converters (iconv) know, by name
    };

    TextEncoding() = default; // none
    explicit TextEncoding(Id id) : id_(id) {}
    // The system's converter of this name (case ignored), e.g. "KOI8-R", "CP1252"; none
    // when the system has no converter both ways for it. Only plain encoding names
    // are taken: up to 40 letters, digits and "-_.:+", nothing that would pass options
    // to the converter.
    static TextEncoding System(std::string_view name);

    Id id() const { return id_; }
    bool IsNone() const { return id_ == Id::None; }
    explicit operator bool() const { return !IsNone(); }
    // The encoding's Internet (IANA) name, e.g. "UTF-8", "macintosh", "Shift_JIS"; a
    // System encoding's converter name in capitals.
    String InternetName() const;
    bool operator==(const TextEncoding&) const = default;

private:
    Id id_ = Id::None;
    String systemName_; // Id::System only
};

// The framework's `Encodings` module.
namespace Encodings {
RB_EXPORT TextEncoding UTF8();
RB_EXPORT TextEncoding UTF16(); // big-endian
RB_EXPORT TextEncoding UTF16BE();
RB_EXPORT TextEncoding UTF16LE();
RB_EXPORT TextEncoding UCS4(); // big-endian
RB_EXPORT TextEncoding UCS4BE();
RB_EXPORT TextEncoding UCS4LE();
RB_EXPORT TextEncoding ASCII();
RB_EXPORT TextEncoding ISOLatin1();
RB_EXPORT TextEncoding MacRoman();
RB_EXPORT TextEncoding MacJapanese();
RB_EXPORT TextEncoding MacChineseSimp();
RB_EXPORT TextEncoding MacChineseTrad();
RB_EXPORT TextEncoding MacKorean();
RB_EXPORT TextEncoding ShiftJIS();
RB_EXPORT TextEncoding EUC_CN();
RB_EXPORT TextEncoding Big5();
RB_EXPORT TextEncoding EUC_KR();
} // namespace Encodings

// The encoding with this Internet name (case ignored): one of the framework's own,
// else the system's converter of that name (TextEncoding::System); none when neither.
RB_EXPORT TextEncoding GetInternetTextEncoding(std::string_view name);

// Decodes `bytes` as text of `encoding` into a UTF-8 String. A byte-order mark in
// the bytes is kept as the character U+FEFF; for UTF-16 and UCS-4 a leading mark of
// the other byte order switches the rest to that order. `None` is taken as UTF-8.
// The Mac encodings' converters are told in TextEncoding.cpp. When `lossless` is
// given it tells whether every byte was valid in the encoding (false: some became
// U+FFFD, and the text lacks what they meant).
RB_EXPORT String DefineEncoding(const Bytes& bytes, TextEncoding encoding,
                                bool* lossless = nullptr);
// Decodes `bytes` as UTF-8 where they are valid UTF-8 and takes each byte that is not
// part of a valid sequence as the ISO Latin 1 character of that value. Loses no byte:
// valid UTF-8 comes back unchanged, Latin 1 text reads right, and text that mixes
// the two (a UTF-8 note with one Latin 1 byte) keeps every character of both.
RB_EXPORT String DefineUTF8OrLatin1(const Bytes& bytes);
// Encodes UTF-8 text as the bytes of `encoding` (no byte-order mark is added).
RB_EXPORT Bytes ConvertEncoding(std::string_view text, TextEncoding encoding);
// Whether every character of `text` can be written in `encoding` and read back.
RB_EXPORT bool CanEncode(std::string_view text, TextEncoding encoding);

} // namespace rb
