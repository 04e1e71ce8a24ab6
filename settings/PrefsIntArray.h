#pragma once
// An array of 32-bit integers as the preferences store keeps it: the one value kind of
// the store besides the plain ones. It reads and writes itself on the store's stream.
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class BinaryStream;
}

class PrefsIntArray {
public:
    PrefsIntArray() = default;
    explicit PrefsIntArray(std::vector<rb::Int32> values) : arr(std::move(values)) {}
    ~PrefsIntArray();

    // Layout: the upper bound U (Int32, -1 when empty), then U + 1 Int32 elements, in
    // the stream's byte order.
    //
    // Reads an array written by `write`. An upper bound below -1, or one whose
    // elements would run past the end of the stream, raises OutOfBoundsException
    // before anything is allocated, so a damaged file never makes the array larger
    // than the file; `arr` is then left as it was.
    void read(rb::BinaryStream& stream);
    void write(rb::BinaryStream& stream) const;
    rb::Ref<PrefsIntArray> clone() const;

    bool operator==(const PrefsIntArray& other) const { return arr == other.arr; }

    std::vector<rb::Int32> arr;
};
