#pragma once
// A block of bytes read and written in place by byte offset, as the framework's
// MemoryBlock is.
//
// Byte order: little-endian by default (the order of the machines the program was
// made for); set LittleEndian false for big-endian values.
// Bounds: every access that would touch a byte outside 0..Size-1 (a negative offset
// or length among them) raises OutOfBoundsException and changes nothing.
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT MemoryBlock {
public:
    // `size` zero bytes; a negative size raises OutOfBoundsException.
    explicit MemoryBlock(Int64 size = 0);
    explicit MemoryBlock(const Bytes& bytes);

    Int64 Size() const { return static_cast<Int64>(data_.size()); }
    // Cuts or extends (with zeros).
    void SetSize(Int64 size);
    bool LittleEndian() const { return littleEndian_; }
    void SetLittleEndian(bool littleEndian) { littleEndian_ = littleEndian; }

    UInt8 Byte(Int64 offset) const;
    void SetByte(Int64 offset, UInt8 value);
    Int8 Int8Value(Int64 offset) const;
    UInt8 UInt8Value(Int64 offset) const { return Byte(offset); }
    Int16 Int16Value(Int64 offset) const;
    UInt16 UInt16Value(Int64 offset) const;
    Int32 Int32Value(Int64 offset) const;
    UInt32 UInt32Value(Int64 offset) const;
    Int64 Int64Value(Int64 offset) const;
    UInt64 UInt64Value(Int64 offset) const;
    float SingleValue(Int64 offset) const;
    double DoubleValue(Int64 offset) const;
    // The framework's names: Short is Int16, Long is Int32.
    Int16 Short(Int64 offset) const { return Int16Value(offset); }
    Int32 Long(Int64 offset) const { return Int32Value(offset); }

    void SetInt8Value(Int64 offset, Int8 value);
    void SetUInt8Value(Int64 offset, UInt8 value) { SetByte(offset, value); }
    void SetInt16Value(Int64 offset, Int16 value);
    void SetUInt16Value(Int64 offset, UInt16 value);
    void SetInt32Value(Int64 offset, Int32 value);
    void SetUInt32Value(Int64 offset, UInt32 value);
    void SetInt64Value(Int64 offset, Int64 value);
    void SetUInt64Value(Int64 offset, UInt64 value);
    void SetSingleValue(Int64 offset, float value);
    void SetDoubleValue(Int64 offset, double value);

    // `length` raw bytes from `offset`.
    Bytes StringValue(Int64 offset, Int64 length) const;
    // Puts `bytes` at `offset`; the block does not grow.
    void SetStringValue(Int64 offset, const Bytes& bytes);
    // The bytes from `offset` up to the first NUL; OutOfBoundsException when the
    // block holds no NUL from there.
    Bytes CString(Int64 offset) const;
    // A length byte at `offset` and that many bytes after it.
    Bytes PString(Int64 offset) const;

    // The whole block.
    Bytes ToBytes() const { return Bytes(data_); }
    const char* data() const { return data_.data(); }
    char* data() { return data_.data(); }

private:
    void Check(Int64 offset, Int64 length) const;
    template <class T> T Get(Int64 offset) const;
    template <class T> void Put(Int64 offset, T value);

    std::string data_;
    bool littleEndian_ = true;
};

} // namespace rb
