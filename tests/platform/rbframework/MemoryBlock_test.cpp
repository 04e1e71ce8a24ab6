/*
 * Exercises MemoryBlock's typed reads and writes in both byte orders and its bounds checks. Any
 * access reaching past the block, or using a negative offset or length, throws
 * OutOfBoundsException. Resizing is covered too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rbframework/Exceptions.h"
#include "rbframework/MemoryBlock.h"

namespace {

using namespace rb;

TEST(MemoryBlock, NumbersInEitherByteOrder) {
    MemoryBlock block(8);
    // A new block starts little-endian. So 0x11223344 is stored low byte first, and the first two
    // bytes read back as 0x3344.
    EXPECT_TRUE(block.LittleEndian());
    block.SetUInt32Value(0, 0x11223344);
    EXPECT_EQ(block.StringValue(0, 4), Bytes("\x44\x33\x22\x11", 4));
    EXPECT_EQ(block.UInt16Value(0), 0x3344);
    // Switching the order rewrites nothing. The same four bytes, 44 33 22 11, are now read high
    // byte first.
    block.SetLittleEndian(false);
    EXPECT_EQ(block.UInt32Value(0), 0x44332211u);
    block.SetInt16Value(4, -2);
    EXPECT_EQ(block.StringValue(4, 2), Bytes("\xFF\xFE", 2));
    EXPECT_EQ(block.Int16Value(4), -2);
    // Int8Value reads the single byte 0xFF as signed, giving -1.
    EXPECT_EQ(block.Int8Value(4), -1);
    block.SetDoubleValue(0, 1.5);
    EXPECT_EQ(block.DoubleValue(0), 1.5);
    EXPECT_EQ(block.Byte(0), 0x3F); // big-endian 1.5 is 3F F8 00 ...
    block.SetInt64Value(0, -3);
    EXPECT_EQ(block.Int64Value(0), -3);
    block.SetSingleValue(4, 0.25f);
    EXPECT_EQ(block.SingleValue(4), 0.25f);
}

TEST(MemoryBlock, EveryAccessOutsideTheBlockRaises) {
    MemoryBlock block(Bytes::FromText("abcdef"));
    // The block holds six bytes, offsets 0 to 5. A two-byte read at 5 or a four-byte read at 3
    // ends one byte past the end, and any eight-byte read needs more than six.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Byte at size", [&] { block.Byte(6); }},
        {"Byte negative", [&] { block.Byte(-1); }},
        {"UInt16 over the end", [&] { block.UInt16Value(5); }},
        {"Int32 over the end", [&] { block.Int32Value(3); }},
        {"UInt32 far away", [&] { block.UInt32Value(1 << 30); }},
        {"Int64 over the end", [&] { block.Int64Value(0); }},
        {"Double over the end", [&] { block.DoubleValue(0); }},
        {"StringValue over the end", [&] { block.StringValue(4, 3); }},
        {"StringValue negative length", [&] { block.StringValue(0, -1); }},
        {"StringValue huge length", [&] { block.StringValue(1, INT64_MAX); }},
        {"SetByte at size", [&] { block.SetByte(6, 1); }},
        {"SetUInt32 over the end", [&] { block.SetUInt32Value(4, 1); }},
        {"SetStringValue over the end", [&] { block.SetStringValue(5, Bytes::FromText("xy")); }},
        {"CString without NUL", [&] { block.CString(0); }},
        {"PString longer than the block", [&] { block.PString(0); }}, // 'a' = 97 bytes
        {"negative size", [] { MemoryBlock(-1); }},
    };
    for (const auto& [name, access] : cases)
        EXPECT_THROW(access(), OutOfBoundsException) << name;
    EXPECT_EQ(block.ToBytes(), Bytes::FromText("abcdef")); // nothing was changed
}

TEST(MemoryBlock, AccessUpToTheLastByte) {
    MemoryBlock block(6);
    block.SetUInt16Value(4, 0xBEEF);
    EXPECT_EQ(block.UInt16Value(4), 0xBEEF);
    // A zero-length read starting exactly at the size is allowed and gives empty bytes.
    EXPECT_EQ(block.StringValue(6, 0), Bytes());
    block.SetStringValue(0, Bytes("\x03"
                                  "abc\0",
                                  5));
    EXPECT_EQ(block.PString(0), Bytes::FromText("abc"));
    EXPECT_EQ(block.CString(1), Bytes::FromText("abc"));
    // Growing to 8 makes offsets 6 and 7 readable as zero. Shrinking to 2 then makes offset 2 out
    // of bounds.
    block.SetSize(8);
    EXPECT_EQ(block.Size(), 8);
    EXPECT_EQ(block.UInt16Value(6), 0);
    block.SetSize(2);
    EXPECT_THROW(block.Byte(2), OutOfBoundsException);
}

} // namespace
