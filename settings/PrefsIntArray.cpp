/*
 * Reads and writes an integer array on a caller's stream as an upper bound followed by its
 * elements, in the stream's byte order, and makes independent copies of it for the store.
 */
#include "settings/PrefsIntArray.h"

#include "rbframework/BinaryStream.h"
#include "rbframework/Exceptions.h"

PrefsIntArray::~PrefsIntArray() { arr.clear(); }

void PrefsIntArray::read(rb::BinaryStream& stream) {
    const rb::Int64 available = stream.Length() - stream.Position();
    if (available < 4)
        throw rb::OutOfBoundsException("The array's upper bound runs past the end of the stream.");
    const rb::Int64 upperBound = stream.ReadInt32();
    // Computed in Int64 so an upper bound at the Int32 maximum cannot overflow. With 12 bytes
    // available, U = 1 needs 8 bytes after the bound and fits, while U = 2 needs 12 and is
    // refused.
    const rb::Int64 count = upperBound + 1;
    if (count < 0 || count * 4 > available - 4)
        throw rb::OutOfBoundsException("The array's elements run past the end of the stream.");
    std::vector<rb::Int32> values(static_cast<std::size_t>(count));
    for (auto& value : values)
        value = stream.ReadInt32();
    arr = std::move(values);
}

void PrefsIntArray::write(rb::BinaryStream& stream) const {
    stream.WriteInt32(static_cast<rb::Int32>(arr.size()) - 1);
    for (rb::Int32 value : arr)
        stream.WriteInt32(value);
}

rb::Ref<PrefsIntArray> PrefsIntArray::clone() const { return rb::New<PrefsIntArray>(arr); }
