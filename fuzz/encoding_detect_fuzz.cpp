// Feeds arbitrary bytes, as a note file would hold them, to the note's encoding
// detection and decoding, and checks what the notes store relies on so that no
// read-then-write loses a character:
//  - detection is deterministic, and every text is valid UTF-8;
//  - text read as UTF-8 keeps every byte: each valid UTF-8 sequence stands as itself
//    and each other byte as the Latin 1 character of its value, so the bytes can be
//    rebuilt from the text;
//  - UTF-16 or UCS-4 text reported lossless is the bytes' exact content;
//  - text that an encoding of the note format's table reads without loss, or the
//    encoding the note declares, is written back by that encoding so that it reads
//    as the same text (each encoding reads and writes with one table).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "notes_store/FileEncodingChecker.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Text.h"
#include "rbframework/TextEncoding.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The length of the well-formed UTF-8 sequence at `i` (the Unicode standard's table
// of well-formed byte sequences), 0 when none starts there.
std::size_t WellFormedAt(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0x100u;
    };
    const auto in = [](unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; };
    const unsigned b0 = at(0);
    if (b0 < 0x80)
        return 1;
    if (in(b0, 0xC2, 0xDF))
        return in(at(1), 0x80, 0xBF) ? 2 : 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (b0 == 0xE0)
        lo = 0xA0;
    else if (b0 == 0xED)
        hi = 0x9F;
    else if (b0 == 0xF0)
        lo = 0x90;
    else if (b0 == 0xF4)
        hi = 0x8F;
    if (in(b0, 0xE0, 0xEF))
        return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
    if (in(b0, 0xF0, 0xF4))
        return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
    return 0;
}

// `text` is `bytes` read as UTF-8 with Latin 1 for every byte outside a valid sequence.
void CheckKeepsEveryByte(std::string_view bytes, std::string_view text) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = WellFormedAt(bytes, i);
        if (n > 0) {
            Check(text.substr(j, n) == bytes.substr(i, n));
            i += n;
            j += n;
        } else {
            const auto b = static_cast<unsigned char>(bytes[i]);
            const char latin1[] = {static_cast<char>(0xC0 | (b >> 6)),
                                   static_cast<char>(0x80 | (b & 0x3F))};
            Check(text.substr(j, 2) == std::string_view(latin1, 2));
            i += 1;
            j += 2;
        }
    }
    Check(j == text.size());
}

// Text that `encoding` read without loss is written back so that it reads the same.
void CheckWritesBack(const rb::String& text, rb::TextEncoding encoding) {
    Check(rb::CanEncode(text, encoding));
    Check(rb::DefineEncoding(rb::ConvertEncoding(text, encoding), encoding) == text);
}

void CheckDetection(const rb::Bytes& file) {
    FileEncodingChecker checker;
    const rb::String text = checker.DecodedString(file);
    Check(rb::IsValidUTF8(text));

    FileEncodingChecker again;
    Check(again.DecodedString(file) == text);
    Check(again.Enc == checker.Enc && again.LittleEndian == checker.LittleEndian &&
          again.BomLen == checker.BomLen && again.Lossless == checker.Lossless);

    const std::string_view rest =
        std::string_view(file.raw()).substr(static_cast<std::size_t>(checker.BomLen));
    if (checker.Enc == rb::Encodings::UTF8()) {
        Check(checker.Lossless);
        CheckKeepsEveryByte(rest, text);
        return;
    }
    Check(checker.Enc == rb::Encodings::UTF16() || checker.Enc == rb::Encodings::UCS4());
    if (!checker.Lossless)
        return;
    // A mark of the other byte order after the first one switches the rest to it.
    const bool utf16 = checker.Enc == rb::Encodings::UTF16();
    const rb::TextEncoding big = utf16 ? rb::Encodings::UTF16BE() : rb::Encodings::UCS4BE();
    const rb::TextEncoding little = utf16 ? rb::Encodings::UTF16LE() : rb::Encodings::UCS4LE();
    Check(rb::ConvertEncoding(text, big).raw() == rest ||
          rb::ConvertEncoding(text, little).raw() == rest);
}

// The declaration as the note finds it: first in the file, after a byte-order mark.
void CheckDeclared(const rb::Bytes& file) {
    std::string_view afterMark = file.raw();
    if (afterMark.starts_with("\xEF\xBB\xBF"))
        afterMark.remove_prefix(3);
    const rb::String name = iPodNote::GetEncodingTag(
        rb::DefineEncoding(rb::Bytes(std::string(afterMark)), rb::Encodings::ISOLatin1()));
    const rb::TextEncoding declared = iPodNote::DeclaredEncoding(name);
    if (!declared)
        return;
    bool lossless = false;
    const rb::String text = FileEncodingChecker::Decode(file, declared, lossless);
    Check(rb::IsValidUTF8(text));
    if (lossless)
        CheckWritesBack(text, declared);
}

void CheckTable(const rb::Bytes& file) {
    const rb::TextEncoding table[] = {
        rb::Encodings::ISOLatin1(),      rb::Encodings::MacRoman(),
        rb::Encodings::MacJapanese(),    rb::Encodings::MacChineseSimp(),
        rb::Encodings::MacChineseTrad(), rb::Encodings::MacKorean(),
        rb::Encodings::UTF8(),           rb::Encodings::UTF16(),
    };
    for (const rb::TextEncoding& encoding : table) {
        bool lossless = false;
        const rb::String text = FileEncodingChecker::Decode(file, encoding, lossless);
        Check(rb::IsValidUTF8(text));
        if (encoding == rb::Encodings::UTF8())
            CheckKeepsEveryByte(file.raw(), text);
        else if (lossless)
            CheckWritesBack(text, encoding);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rb::Bytes file(data, size);
    CheckDetection(file);
    CheckDeclared(file);
    CheckTable(file);
    return 0;
}
