#pragma once
// A text file opened for reading (FolderItem::OpenAsTextFile).
//
// The file's bytes are text of `Encoding` (UTF-8 unless set): ReadAll and ReadLine
// decode them into UTF-8 Strings (TextEncoding.h: invalid bytes become U+FFFD, a
// byte-order mark stays as U+FEFF). ReadAllBytes gives the bytes undecoded.
// Line ends: ReadLine ends a line at LF, CR or CR LF (in the encoding's code units,
// so UTF-16 and UCS-4 files split correctly) and drops the line end.
// A read error leaves what was read, sets ReadError and LastErrorCode (FolderItem's
// kError... codes); nothing raises, except use after Close (NilObjectException).
#include "rbframework/TextEncoding.h"
#include "rbframework/Types.h"

namespace rb {

class BinaryStream;

class RB_EXPORT TextInputStream {
public:
    // Reads the stream from its position; the TextInputStream owns it.
    explicit TextInputStream(std::unique_ptr<BinaryStream> bytes);
    ~TextInputStream();
    TextInputStream(const TextInputStream&) = delete;
    TextInputStream& operator=(const TextInputStream&) = delete;

    TextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

    // The rest of the file as text of `encoding` (none: the stream's Encoding).
    String ReadAll(TextEncoding encoding = {});
    Bytes ReadAllBytes();
    // The next line without its line end; "" at the end of the file.
    String ReadLine(TextEncoding encoding = {});
    // The framework's EOF (a name the C library keeps as a macro).
    bool EndOfFile() const;
    // Byte offset in the file.
    Int64 Position() const;
    void SetPosition(Int64 position);
    bool ReadError() const;
    Int32 LastErrorCode() const;
    void Close();

private:
    BinaryStream& stream() const;

    std::unique_ptr<BinaryStream> bytes_;
    TextEncoding encoding_{TextEncoding::Id::UTF8};
};

} // namespace rb
