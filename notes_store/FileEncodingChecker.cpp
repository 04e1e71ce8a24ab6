/*
 * Detects a note file's encoding from its leading bytes and decodes the file to text.
 * GuessFileEncoding reads at most four bytes for GuessEncoding, which sets Enc, LittleEndian and
 * BomLen. EncodedString reads the whole file and hands it to DecodedString, which guesses again
 * from the same bytes, strips the mark, picks the byte-order form through DecodingEncoding and
 * decodes. Every call overwrites the fields, so they describe the last input checked.
 */
#include "notes_store/FileEncodingChecker.h"

#include "rbframework/BinaryStream.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"

namespace {

// The encoding that decodes the detected one in its byte order.
rb::TextEncoding DecodingEncoding(const FileEncodingChecker& checker) {
    // Only UTF-16 and UCS-4 need a byte-ordered variant: a UTF-16 guess made from a zero byte has
    // LittleEndian false, so it decodes as UTF-16BE.
    if (checker.Enc == rb::Encodings::UTF16())
        return checker.LittleEndian ? rb::Encodings::UTF16LE() : rb::Encodings::UTF16BE();
    if (checker.Enc == rb::Encodings::UCS4())
        return checker.LittleEndian ? rb::Encodings::UCS4LE() : rb::Encodings::UCS4BE();
    return checker.Enc ? checker.Enc : rb::Encodings::UTF8();
}

} // namespace

void FileEncodingChecker::GuessFileEncoding(const rb::Ref<rb::FolderItem>& file) {
    LittleEndian = false;
    BomLen = 0;
    Enc = rb::TextEncoding();
    if (!file)
        return;
    const auto stream = file->OpenAsBinaryFile(false);
    if (!stream)
        return;
    const rb::Bytes head = stream->Read(4);
    stream->Close();
    GuessEncoding(head);
}

void FileEncodingChecker::GuessEncoding(const rb::Bytes& head) {
    // Past the end, or past index 3, the lambda gives -1, which matches no byte: a two-byte head
    // "hi" has at(2) == -1, not 0, so it stays UTF-8.
    const auto at = [&head](std::size_t i) { return i < head.size() && i < 4 ? int(head[i]) : -1; };
    const auto starts = [&](std::initializer_list<int> bytes) {
        std::size_t i = 0;
        for (const int b : bytes)
            if (at(i++) != b)
                return false;
        return true;
    };
    LittleEndian = false;
    BomLen = 0;
    if (starts({0xEF, 0xBB, 0xBF})) {
        Enc = rb::Encodings::UTF8();
        BomLen = 3;
    } else if (starts({0xFE, 0xFF})) {
        Enc = rb::Encodings::UTF16();
        BomLen = 2;
    } else if (starts({0xFF, 0xFE, 0x00, 0x00})) {
        Enc = rb::Encodings::UCS4();
        LittleEndian = true;
        BomLen = 4;
    } else if (starts({0xFF, 0xFE})) {
        Enc = rb::Encodings::UTF16();
        LittleEndian = true;
        BomLen = 2;
    } else if (starts({0x00, 0x00, 0xFE, 0xFF})) {
        Enc = rb::Encodings::UCS4();
        BomLen = 4;
    } else if (at(0) == 0 || at(1) == 0 || at(2) == 0 || at(3) == 0) {
        Enc = rb::Encodings::UTF16();
    } else {
        Enc = rb::Encodings::UTF8();
    }
}

rb::String FileEncodingChecker::EncodedString(const rb::Ref<rb::FolderItem>& file,
                                              rb::TextEncoding target) {
    GuessFileEncoding(file);
    Lossless = true;
    const auto stream = file ? file->OpenAsBinaryFile(false) : nullptr;
    if (!stream)
        throw rb::NilObjectException("The file cannot be opened for reading");
    rb::Bytes bytes = stream->Read(stream->Length());
    stream->Close();
    return DecodedString(std::move(bytes), target);
}

rb::String FileEncodingChecker::DecodedString(rb::Bytes bytes, rb::TextEncoding target) {
    if (!target)
        target = rb::Encodings::UTF8();
    GuessEncoding(bytes);
    // Erasing BomLen bytes from the raw buffer keeps the mark out of the text; with no mark BomLen
    // is 0 and nothing is removed.
    bytes.raw().erase(0, static_cast<std::size_t>(BomLen));
    const rb::TextEncoding encoding = DecodingEncoding(*this);
    rb::String text;
    if (encoding == rb::Encodings::UTF8() && rb::IsValidUTF8(bytes.raw())) {
        // Valid UTF-8 reads as it is: the bytes become the text, with no copy of them.
        Lossless = true;
        text = std::move(bytes.raw());
    } else {
        text = Decode(bytes, encoding, Lossless);
    }
    // CanEncode is asked of the decoded text before conversion, so Lossless also turns false when
    // the target cannot hold a character.
    if (target != rb::Encodings::UTF8()) {
        Lossless = Lossless && rb::CanEncode(text, target);
        text = rb::DefineEncoding(rb::ConvertEncoding(text, target), target);
    }
    return text;
}

rb::String FileEncodingChecker::Decode(const rb::Bytes& bytes, rb::TextEncoding encoding,
                                       bool& lossless) {
    if (!encoding || encoding == rb::Encodings::UTF8()) {
        lossless = true;
        return rb::DefineUTF8OrLatin1(bytes);
    }
    return rb::DefineEncoding(bytes, encoding, &lossless);
}
