/*
 * Holds a resizable, zero-filled byte buffer and reads or writes integers, floats and strings at
 * byte offsets. The littleEndian_ flag sets the byte order. Every accessor first passes its range
 * through Check, which throws OutOfBoundsException for any range outside the buffer. Multi-byte
 * values go through an unsigned integer of the same width, so floats and signed values keep their
 * exact bit patterns.
 */
#include "rbframework/MemoryBlock.h"

#include <cstring>

#include "rbframework/Exceptions.h"

namespace rb {

namespace {

// Maps each value type to an unsigned integer of the same width for byte shuffling; unsigned types
// map to themselves through the primary template.
template <class T> struct BitsOf { using type = T; };
template <> struct BitsOf<Int8> { using type = UInt8; };
template <> struct BitsOf<Int16> { using type = UInt16; };
template <> struct BitsOf<Int32> { using type = UInt32; };
template <> struct BitsOf<Int64> { using type = UInt64; };
template <> struct BitsOf<float> { using type = UInt32; };
template <> struct BitsOf<double> { using type = UInt64; };

} // namespace

MemoryBlock::MemoryBlock(Int64 size) {
    if (size < 0)
        throw OutOfBoundsException("MemoryBlock size " + std::to_string(size));
    // Every new byte starts as zero, and SetSize below pads with zeros the same way when it grows
    // the block.
    data_.assign(static_cast<std::size_t>(size), '\0');
}

MemoryBlock::MemoryBlock(const Bytes& bytes) : data_(bytes.raw()) {}

void MemoryBlock::SetSize(Int64 size) {
    if (size < 0)
        throw OutOfBoundsException("MemoryBlock size " + std::to_string(size));
    data_.resize(static_cast<std::size_t>(size), '\0');
}

// Compares length against Size() - offset rather than offset + length, so huge values cannot
// overflow. Example: size 8, offset 6, length 4 gives 4 > 2 and throws. Offset == Size() with
// length 0 passes.
void MemoryBlock::Check(Int64 offset, Int64 length) const {
    if (offset < 0 || length < 0 || offset > Size() || length > Size() - offset)
        throw OutOfBoundsException("MemoryBlock offset " + std::to_string(offset) + " length " +
                                   std::to_string(length) + " outside size " +
                                   std::to_string(Size()));
}

// Builds the value most significant byte first. In little-endian order it starts from the last
// byte, so bytes 01 02 read as an Int16 give 0x02, then 0x0201 = 513; in big-endian order they
// give 258.
template <class T> T MemoryBlock::Get(Int64 offset) const {
    using U = typename BitsOf<T>::type;
    Check(offset, sizeof(T));
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + offset);
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t k = littleEndian_ ? sizeof(T) - 1 - i : i;
        // The shift is done in UInt64 because U may be as narrow as UInt8; the cast back to U
        // drops the higher bits.
        bits = static_cast<U>((static_cast<UInt64>(bits) << 8) | p[k]);
    }
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// The mirror of Get: it emits the least significant byte first, to p[0] in little-endian order or
// to the last byte otherwise. Example: 0x0201 in big-endian order writes p[1]=01, then p[0]=02.
template <class T> void MemoryBlock::Put(Int64 offset, T value) {
    using U = typename BitsOf<T>::type;
    Check(offset, sizeof(T));
    U bits;
    std::memcpy(&bits, &value, sizeof(T));
    auto* p = reinterpret_cast<unsigned char*>(data_.data() + offset);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t k = littleEndian_ ? i : sizeof(T) - 1 - i;
        p[k] = static_cast<unsigned char>(bits & 0xFF);
        bits = static_cast<U>(static_cast<UInt64>(bits) >> 8);
    }
}

UInt8 MemoryBlock::Byte(Int64 offset) const { return Get<UInt8>(offset); }
void MemoryBlock::SetByte(Int64 offset, UInt8 value) { Put(offset, value); }
Int8 MemoryBlock::Int8Value(Int64 offset) const { return Get<Int8>(offset); }
Int16 MemoryBlock::Int16Value(Int64 offset) const { return Get<Int16>(offset); }
UInt16 MemoryBlock::UInt16Value(Int64 offset) const { return Get<UInt16>(offset); }
Int32 MemoryBlock::Int32Value(Int64 offset) const { return Get<Int32>(offset); }
UInt32 MemoryBlock::UInt32Value(Int64 offset) const { return Get<UInt32>(offset); }
Int64 MemoryBlock::Int64Value(Int64 offset) const { return Get<Int64>(offset); }
UInt64 MemoryBlock::UInt64Value(Int64 offset) const { return Get<UInt64>(offset); }
float MemoryBlock::SingleValue(Int64 offset) const { return Get<float>(offset); }
double MemoryBlock::DoubleValue(Int64 offset) const { return Get<double>(offset); }

void MemoryBlock::SetInt8Value(Int64 offset, Int8 value) { Put(offset, value); }
void MemoryBlock::SetInt16Value(Int64 offset, Int16 value) { Put(offset, value); }
void MemoryBlock::SetUInt16Value(Int64 offset, UInt16 value) { Put(offset, value); }
void MemoryBlock::SetInt32Value(Int64 offset, Int32 value) { Put(offset, value); }
void MemoryBlock::SetUInt32Value(Int64 offset, UInt32 value) { Put(offset, value); }
void MemoryBlock::SetInt64Value(Int64 offset, Int64 value) { Put(offset, value); }
void MemoryBlock::SetUInt64Value(Int64 offset, UInt64 value) { Put(offset, value); }
void MemoryBlock::SetSingleValue(Int64 offset, float value) { Put(offset, value); }
void MemoryBlock::SetDoubleValue(Int64 offset, double value) { Put(offset, value); }

Bytes MemoryBlock::StringValue(Int64 offset, Int64 length) const {
    Check(offset, length);
    return Bytes(data_.data() + offset, static_cast<std::size_t>(length));
}

void MemoryBlock::SetStringValue(Int64 offset, const Bytes& bytes) {
    Check(offset, static_cast<Int64>(bytes.size()));
    std::memcpy(data_.data() + offset, bytes.data(), bytes.size());
}

// Returns the bytes from offset up to the first NUL, without the NUL. An offset equal to Size()
// passes Check, then finds no NUL and throws.
Bytes MemoryBlock::CString(Int64 offset) const {
    Check(offset, 0);
    const auto end = data_.find('\0', static_cast<std::size_t>(offset));
    if (end == std::string::npos)
        throw OutOfBoundsException("MemoryBlock holds no NUL after offset " +
                                   std::to_string(offset));
    return Bytes(
        data_.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset)));
}

// Reads a length-prefixed string. The first byte gives a length of 0 to 255, and the text follows
// it; if that many bytes do not fit, StringValue throws.
Bytes MemoryBlock::PString(Int64 offset) const {
    const Int64 length = Byte(offset);
    return StringValue(offset + 1, length);
}

} // namespace rb
