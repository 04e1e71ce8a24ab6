#pragma once
// Text encodings: defining raw bytes as text of an encoding and converting text to
// the bytes of an encoding. Conversion never fails: bytes that are not valid in the
// source encoding decode to U+FFFD, characters the target cannot hold become "?".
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
    };

    TextEncoding() = default; // none
    explicit TextEncoding(Id id) : id_(id) {}

    Id id() const { return id_; }
    bool IsNone() const { return id_ == Id::None; }
    explicit operator bool() const { return !IsNone(); }
    // The encoding's Internet (IANA) name, e.g. "UTF-8", "macintosh", "Shift_JIS".
    String InternetName() const;
    bool operator==(const TextEncoding&) const = default;

private:
    Id id_ = Id::None;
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

// The encoding with this Internet name (case ignored); none when unknown.
RB_EXPORT TextEncoding GetInternetTextEncoding(std::string_view name);

// Decodes `bytes` as text of `encoding` into a UTF-8 String. A byte-order mark in
// the bytes is kept as the character U+FEFF; for UTF-16 and UCS-4 a leading mark of
// the other byte order switches the rest to that order. `None` is taken as UTF-8.
// The Mac encodings' converters are told in TextEncoding.cpp.
RB_EXPORT String DefineEncoding(const Bytes& bytes, TextEncoding encoding);
// Encodes UTF-8 text as the bytes of `encoding` (no byte-order mark is added).
RB_EXPORT Bytes ConvertEncoding(std::string_view text, TextEncoding encoding);
// Whether every character of `text` can be written in `encoding` and read back.
RB_EXPORT bool CanEncode(std::string_view text, TextEncoding encoding);

} // namespace rb
