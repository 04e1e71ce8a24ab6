/*
 * Reads text from an owned BinaryStream, decoding bytes with DefineEncoding in the encoding passed
 * to a call or, when that argument is empty, the stream's own encoding_. ReadLine scans in code
 * units of the encoding's width, so a CR or LF it finds is a whole unit and never a byte inside a
 * UTF-16 or UCS-4 character. Every access goes through stream(), which throws once the stream is
 * closed or missing; ReadError, LastErrorCode and Close check bytes_ themselves and do not throw.
 */
#include "rbframework/TextInputStream.h"

#include <algorithm>

#include "rbframework/BinaryStream.h"
#include "rbframework/Exceptions.h"

namespace rb {

namespace {

// Width in bytes and byte order of one code unit; any encoding UnitsOf does not list is scanned
// byte by byte.
struct CodeUnits {
    std::size_t size = 1;
    bool littleEndian = false;
};

CodeUnits UnitsOf(TextEncoding encoding) {
    switch (encoding.id()) {
    case TextEncoding::Id::UTF16BE:
        return {2, false};
    case TextEncoding::Id::UTF16LE:
        return {2, true};
    case TextEncoding::Id::UCS4BE:
        return {4, false};
    case TextEncoding::Id::UCS4LE:
        return {4, true};
    default:
        return {1, false};
    }
}

// Builds the unit's value most significant byte first: UTF-16LE bytes 0A 00 at i read i+1 then i,
// giving 0x000A.
UInt32 UnitAt(const std::string& data, std::size_t i, CodeUnits units) {
    UInt32 value = 0;
    for (std::size_t k = 0; k < units.size; ++k) {
        const std::size_t at = units.littleEndian ? i + units.size - 1 - k : i + k;
        value = (value << 8) | static_cast<unsigned char>(data[at]);
    }
    return value;
}

} // namespace

TextInputStream::TextInputStream(std::unique_ptr<BinaryStream> bytes) : bytes_(std::move(bytes)) {}

TextInputStream::~TextInputStream() = default;

BinaryStream& TextInputStream::stream() const {
    if (!bytes_ || bytes_->IsClosed())
        throw NilObjectException("The text stream is closed");
    return *bytes_;
}

Bytes TextInputStream::ReadAllBytes() {
    auto& s = stream();
    const Int64 rest = s.Length() - s.Position();
    if (rest <= 0)
        return {};
    return s.Read(rest);
}

String TextInputStream::ReadAll(TextEncoding encoding) {
    return DefineEncoding(ReadAllBytes(), encoding ? encoding : encoding_);
}

String TextInputStream::ReadLine(TextEncoding encoding) {
    auto& s = stream();
    const TextEncoding enc = encoding ? encoding : encoding_;
    const CodeUnits units = UnitsOf(enc);
    constexpr Int64 kChunk = 4096;
    std::string line;
    for (;;) {
        const Int64 start = s.Position();
        const Int64 rest = s.Length() - start;
        if (rest <= 0)
            break;
        // Reading no further than the end keeps ReadError for real failures.
        std::string chunk = s.Read(std::min(kChunk, rest)).raw();
        if (chunk.empty())
            break;
        // Whole code units only: a cut-off unit at the end of the file is text too.
        const std::size_t whole = chunk.size() - chunk.size() % units.size;
        for (std::size_t i = 0; i < whole; i += units.size) {
            const UInt32 unit = UnitAt(chunk, i, units);
            if (unit != '\n' && unit != '\r')
                continue;
            // Only the bytes before the terminator are kept; the CR or LF itself is dropped.
            line.append(chunk, 0, i);
            Int64 next = start + static_cast<Int64>(i + units.size);
            // CR then LF ends one line: the next unit is read, and if it is not LF the position is
            // set back to just after the CR. In UTF-16BE "a\r\n", CR is at i=2, next is start+4,
            // and 00 0A moves it to start+6.
            if (unit == '\r' && next + static_cast<Int64>(units.size) <= s.Length()) {
                s.SetPosition(next);
                const std::string after = s.Read(static_cast<Int64>(units.size)).raw();
                if (after.size() == units.size && UnitAt(after, 0, units) == '\n')
                    next += static_cast<Int64>(units.size);
            }
            s.SetPosition(next);
            return DefineEncoding(Bytes(std::move(line)), enc);
        }
        // With no terminator in this chunk, the whole chunk joins the line and the next pass reads
        // on from where Read left the stream.
        line += chunk;
    }
    // At the end of the stream the unterminated rest is returned, empty when nothing was left.
    return DefineEncoding(Bytes(std::move(line)), enc);
}

bool TextInputStream::EndOfFile() const { return stream().EndOfFile(); }

Int64 TextInputStream::Position() const { return stream().Position(); }

void TextInputStream::SetPosition(Int64 position) { stream().SetPosition(position); }

bool TextInputStream::ReadError() const { return bytes_ && bytes_->ReadError(); }

Int32 TextInputStream::LastErrorCode() const { return bytes_ ? bytes_->LastErrorCode() : 0; }

void TextInputStream::Close() {
    if (bytes_)
        bytes_->Close();
}

} // namespace rb
