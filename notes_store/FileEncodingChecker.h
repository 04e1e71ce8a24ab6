#pragma once
// Finds the text encoding of a note file from its first four bytes and reads the file
// as text. A byte-order mark (UTF-8, UTF-16 either order, UCS-4 either order) decides;
// without one, a zero byte among the first four bytes means big-endian UTF-16 and
// anything else UTF-8.
//
// A file shorter than four bytes is judged by the bytes it has: positions past its
// end are not taken for zero bytes, so a short ASCII file stays UTF-8 (an empty file
// reads as "").
//
// No byte is lost to a wrong guess: text read as UTF-8 keeps every valid UTF-8
// sequence and takes each byte that is not part of one as ISO Latin 1, so a Latin 1
// note reads right and a UTF-8 note with one stray byte keeps its accents. Bytes that
// are not valid in any other encoding become U+FFFD, and Lossless tells the caller,
// which must then not write the text back over the file.
//
// Make a fresh checker for each file.
#include "rbframework/TextEncoding.h"
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

class FileEncodingChecker {
public:
    // The detected encoding: UTF-8, UTF-16 or UCS-4 (with LittleEndian telling the
    // byte order of the last two); none when the file could not be opened.
    rb::TextEncoding Enc;
    bool LittleEndian = false;
    // Bytes of the byte-order mark at the start of the file; 0 when there is none.
    rb::Int32 BomLen = 0;
    // After EncodedString or DecodedString: false when the text lacks something the
    // bytes held (a byte not valid in the detected encoding, or a character the
    // target cannot hold). Always true for text read into UTF-8 as UTF-8.
    bool Lossless = true;

    // Sets the three fields from the file; a nil file or one that cannot be opened
    // leaves them as none, false and 0.
    void GuessFileEncoding(const rb::Ref<rb::FolderItem>& file);
    // Sets the three fields from the first four bytes of `head`.
    void GuessEncoding(const rb::Bytes& head);
    // The file's text after its byte-order mark, decoded from the detected encoding
    // (see above) and converted to `target` (none means UTF-8): the result is UTF-8
    // text holding what `target` can hold, any other character as "?". Runs
    // GuessFileEncoding itself. A nil file or one that cannot be opened raises
    // rb::NilObjectException.
    rb::String EncodedString(const rb::Ref<rb::FolderItem>& file, rb::TextEncoding target = {});
    // EncodedString of a file whose whole content is `bytes` (the mark is taken off
    // them in place).
    rb::String DecodedString(rb::Bytes bytes, rb::TextEncoding target = {});
    bool HasBOM() const { return BomLen > 0; }

    // `bytes` taken whole as text of `encoding` (a byte-order mark stays as U+FEFF),
    // by the rule above: UTF-8 (or none) keeps stray bytes as Latin 1; in any other
    // encoding an invalid byte becomes U+FFFD and clears `lossless`.
    static rb::String Decode(const rb::Bytes& bytes, rb::TextEncoding encoding, bool& lossless);
};
