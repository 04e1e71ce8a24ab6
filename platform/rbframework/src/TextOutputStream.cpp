/*
 * Writes text to an owned BinaryStream. The text goes through as is when no encoding or UTF-8 is
 * set, and is converted to the chosen encoding otherwise. Writes, WriteBytes and Flush all go
 * through stream(), which throws once the byte stream is missing or closed. The error queries and
 * Close accept a missing stream.
 */
#include "rbframework/TextOutputStream.h"

#include "rbframework/BinaryStream.h"
#include "rbframework/Exceptions.h"

namespace rb {

TextOutputStream::TextOutputStream(std::unique_ptr<BinaryStream> bytes)
    : bytes_(std::move(bytes)) {}

TextOutputStream::~TextOutputStream() = default;

BinaryStream& TextOutputStream::stream() const {
    if (!bytes_ || bytes_->IsClosed())
        throw NilObjectException("The text stream is closed");
    return *bytes_;
}

void TextOutputStream::Write(std::string_view text) {
    // This check comes before the empty test, so an empty write to a closed stream still throws.
    auto& s = stream();
    if (text.empty())
        return;
    if (encoding_.IsNone() || encoding_ == Encodings::UTF8())
        s.Write(Bytes(std::string(text)));
    else
        s.Write(ConvertEncoding(text, encoding_));
}

void TextOutputStream::WriteLine(std::string_view text) {
    String line(text);
    line += delimiter_;
    Write(line);
}

void TextOutputStream::WriteBytes(const Bytes& bytes) { stream().Write(bytes); }

bool TextOutputStream::WriteError() const { return bytes_ && bytes_->WriteError(); }

Int32 TextOutputStream::LastErrorCode() const { return bytes_ ? bytes_->LastErrorCode() : 0; }

void TextOutputStream::Flush() { stream().Flush(); }

void TextOutputStream::Close() {
    if (bytes_)
        bytes_->Close();
}

} // namespace rb
