#pragma once
// A positioned byte stream over an open file (FolderItem::OpenAsBinaryFile,
// CreateBinaryFile), a MemoryBlock or bytes in memory.
//
// Byte order: numbers are big-endian unless LittleEndian is set (the framework's
// default for streams; a MemoryBlock defaults to little-endian).
//
// Reading past the end never blocks or loops: a read returns what exists (a number
// read short gives 0), the position stops at the end, EndOfFile turns true and ReadError
// stays set until ClearErrors. Writing past the end extends the file, the bytes or
// the MemoryBlock.
// A failed write sets WriteError and LastErrorCode (FolderItem's kError... codes);
// nothing raises an exception, except an operation on a closed stream, which raises
// NilObjectException, as the framework's nil stream would.
#include "rbframework/Types.h"

namespace rb {

class MemoryBlock;

class RB_EXPORT BinaryStream {
public:
    // A read/write stream over a copy of `bytes`; Data gives the current contents.
    explicit BinaryStream(Bytes bytes = {});
    // A read/write stream over the block itself: writes change the block.
    explicit BinaryStream(Ref<MemoryBlock> block);
    ~BinaryStream();
    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;

    bool LittleEndian() const { return littleEndian_; }
    void SetLittleEndian(bool littleEndian) { littleEndian_ = littleEndian; }

    // Byte offset of the next read or write. Setting it past the end is allowed (a
    // later write fills the gap with zeros); a negative position is taken as 0.
    Int64 Position() const;
    void SetPosition(Int64 position);
    Int64 Length() const;
    // Cuts or extends (with zeros) the stream's contents; the position is kept,
    // except that it moves back to the new end when it lay beyond it.
    void SetLength(Int64 length);
    // The framework's EOF (a name the C library keeps as a macro).
    bool EndOfFile() const;
    bool ReadError() const { return readError_; }
    bool WriteError() const { return writeError_; }
    Int32 LastErrorCode() const { return lastError_; }
    void ClearErrors();

    // Up to `count` bytes from the position.
    Bytes Read(Int64 count);
    // The same into `into` (room for `count` bytes), for a large file read piece by
    // piece into one buffer; gives the number of bytes read.
    Int64 ReadInto(char* into, Int64 count);
    Int8 ReadInt8();
    Int16 ReadInt16();
    Int32 ReadInt32();
    Int64 ReadInt64();
    UInt8 ReadUInt8();
    UInt16 ReadUInt16();
    UInt32 ReadUInt32();
    UInt64 ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    // One byte; any value but 0 is true.
    bool ReadBoolean();
    // The framework's names for the 8-, 16- and 32-bit reads.
    UInt8 ReadByte() { return ReadUInt8(); }
    Int16 ReadShort() { return ReadInt16(); }
    Int32 ReadLong() { return ReadInt32(); }
    // A length byte (0..255) and that many bytes.
    Bytes ReadPString();

    void Write(const Bytes& bytes);
    void WriteInt8(Int8 value);
    void WriteInt16(Int16 value);
    void WriteInt32(Int32 value);
    void WriteInt64(Int64 value);
    void WriteUInt8(UInt8 value);
    void WriteUInt16(UInt16 value);
    void WriteUInt32(UInt32 value);
    void WriteUInt64(UInt64 value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteBoolean(bool value);
    void WriteByte(UInt8 value) { WriteUInt8(value); }
    void WriteShort(Int16 value) { WriteInt16(value); }
    void WriteLong(Int32 value) { WriteInt32(value); }
    // A length byte and the bytes. A Pascal string holds at most 255 bytes: longer
    // bytes are cut to their first 255, as the framework does.
    void WritePString(const Bytes& bytes);

    // Pushes written data to the disk (fsync for a file).
    void Flush();
    // Flushes and releases the file; later calls raise NilObjectException. Also done
    // by the destructor.
    void Close();
    bool IsClosed() const;

    // The whole contents of a stream over bytes or a block (a file's are read from
    // the disk without moving the position).
    Bytes Data() const;

    // Internal: the framework's file openers build file streams through this.
    struct Backend;
    explicit BinaryStream(std::unique_ptr<Backend> backend);

private:
    template <class T> T ReadNumber();
    template <class T> void WriteNumber(T value);
    Backend& backend() const;
    // Reads `available` of the `count` bytes asked for into `into`; a short read sets
    // the read error.
    Int64 ReadAvailable(char* into, Int64 count, Int64 available);

    std::unique_ptr<Backend> backend_;
    Int64 position_ = 0;
    bool littleEndian_ = false;
    bool readError_ = false;
    bool writeError_ = false;
    Int32 lastError_ = 0;
};

} // namespace rb
