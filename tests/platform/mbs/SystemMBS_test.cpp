// Waiting, the double-click interval and four-character codes.
#include <cmath>

#include <gtest/gtest.h>

#include "mbs/SystemMBS.h"
#include "rbframework/Clock.h"

namespace {

TEST(FourCharCodes, PackTheFirstFourBytesFirstByteHighest) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        rb::UInt32 code;
        std::string back; // OSTypeToStringMBS of the code
    };
    // Each row gives the text, the packed code and the text read back. Shorter text gains trailing
    // spaces, and longer text keeps only its first four bytes. Bytes outside ASCII, NUL included,
    // survive both directions.
    const Case cases[] = {
        {"TEXT", 0x54455854u, "TEXT"},
        {"NtRw", 0x4E745277u, "NtRw"},
        {"PDF", 0x50444620u, "PDF "}, // padded with a space
        {"", 0x20202020u, "    "},
        {"ttxtEXTRA", 0x74747874u, "ttxt"},
        {"\xFF\x80\x01\x00"s, 0xFF800100u, "\xFF\x80\x01\x00"s}, // bytes, NUL kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back);
        EXPECT_EQ(static_cast<rb::UInt32>(mbs::OSTypeFromStringMBS(c.text)), c.code);
        EXPECT_EQ(mbs::OSTypeToStringMBS(static_cast<rb::Int32>(c.code)), c.back);
    }
}

TEST(DelayMBS, PassesAtOnceUnderATestClockAndMovesItForward) {
    rb::TestClock clock;
    // Under a TestClock, DelayMBS returns at once but moves the clock on by the delay: 0.1 s is
    // 100000 microseconds. Zero, negative and NaN delays leave the clock where it was.
    const rb::Int64 start = clock.UptimeMicroseconds();
    mbs::DelayMBS(0.1);
    EXPECT_EQ(clock.UptimeMicroseconds() - start, 100000);
    for (const double nothing : {0.0, -1.0, std::nan("")})
        mbs::DelayMBS(nothing);
    EXPECT_EQ(clock.UptimeMicroseconds() - start, 100000);
}

TEST(DoubleClickTimeMBS, WithoutTheGraphicalApplicationIsTheUsual400Milliseconds) {
    EXPECT_EQ(mbs::DoubleClickTimeMBS(), 24);
}

} // namespace
