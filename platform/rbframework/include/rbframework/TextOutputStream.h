#pragma once
// A text file opened for writing (FolderItem::CreateTextFile, AppendToTextFile).
//
// Write takes UTF-8 text and writes it as `Encoding` (UTF-8 unless set; no
// byte-order mark is added). Every write goes to the file at once, so a failure
// shows in WriteError and LastErrorCode (FolderItem's kError... codes) right after
// the call that met it; later writes are still tried. Flush and Close push the data
// to the disk (fsync), which a removable player needs before it is unplugged.
// Use after Close raises NilObjectException.
#include "rbframework/TextEncoding.h"
#include "rbframework/Types.h"

namespace rb {

class BinaryStream;

class RB_EXPORT TextOutputStream {
public:
    // Writes through the stream from its position; the TextOutputStream owns it.
    explicit TextOutputStream(std::unique_ptr<BinaryStream> bytes);
    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    TextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }
    // Written after each WriteLine; the platform's line end ("\n") unless set.
    const String& Delimiter() const { return delimiter_; }
    void SetDelimiter(String delimiter) { delimiter_ = std::move(delimiter); }

    void Write(std::string_view text);
    void WriteLine(std::string_view text = {});
    // Raw bytes, not converted.
    void WriteBytes(const Bytes& bytes);
    bool WriteError() const;
    Int32 LastErrorCode() const;
    void Flush();
    void Close();

private:
    BinaryStream& stream() const;

    std::unique_ptr<BinaryStream> bytes_;
    TextEncoding encoding_{TextEncoding::Id::UTF8};
    String delimiter_ = "\n";
};

} // namespace rb
