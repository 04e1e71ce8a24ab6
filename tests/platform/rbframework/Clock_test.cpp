// The clock seam: the real clock, the test clock, ticks and microseconds.
#include <ctime>

#include <gtest/gtest.h>

#include "rbframework/Clock.h"
#include "rbframework/Date.h"

namespace {

// A TestClock installs itself as the current clock for as long as it lives, and nested ones stack.
// The inner one's end restores the outer one, and the outer one's end restores the real clock,
// which reports PassesByItself.
TEST(ClockTest, TheRealClockIsInstalledUnlessATestClockIs) {
    ASSERT_TRUE(rb::CurrentClock().PassesByItself());
    {
        rb::TestClock clock;
        EXPECT_EQ(&rb::CurrentClock(), &clock);
        {
            // The arguments are local total seconds and then uptime in microseconds, as the check
            // of Microseconds() == 5 below shows.
            rb::TestClock inner(0, 5);
            EXPECT_EQ(&rb::CurrentClock(), &inner);
            EXPECT_EQ(rb::Microseconds(), 5.0);
        }
        EXPECT_EQ(&rb::CurrentClock(), &clock);
    }
    EXPECT_TRUE(rb::CurrentClock().PassesByItself());
}

TEST(ClockTest, TheRealClockGivesLocalTimeAndUptime) {
    const double before = rb::Microseconds();
    const double local = rb::CurrentClock().LocalTotalSeconds();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // struct tm counts years from 1900 and months from 0, so both are shifted before building the
    // Date.
    const rb::Date expected(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                            tm.tm_sec);
    // The two-second margin lets the clock's reading and std::time fall in different seconds.
    EXPECT_NEAR(local, expected.TotalSeconds(), 2.0);
    EXPECT_GT(before, 0.0);
    EXPECT_GE(rb::Microseconds(), before);
}

TEST(ClockTest, AdvanceMovesUptimeAndLocalTimeTogether) {
    rb::TestClock clock(1000.5, 2000000);
    EXPECT_EQ(rb::Microseconds(), 2000000.0);
    EXPECT_EQ(rb::Date().TotalSeconds(), 1000.5);
    // Advance takes milliseconds and moves both readings. Uptime goes from 2,000,000 to 3,500,000
    // microseconds, and local time from 1000.5 to 1002.0 seconds.
    clock.Advance(1500);
    EXPECT_EQ(rb::Microseconds(), 3500000.0);
    EXPECT_EQ(rb::Date().TotalSeconds(), 1002.0);
    clock.Advance(-100); // time does not go back
    EXPECT_EQ(rb::Microseconds(), 3500000.0);
    clock.SetLocalTotalSeconds(50); // a clock change moves the date alone
    EXPECT_EQ(rb::Date().TotalSeconds(), 50.0);
    EXPECT_EQ(rb::Microseconds(), 3500000.0);
}

// A tick is 1,000,000 / 60 ≈ 16,666.67 microseconds, and the count is truncated. For example,
// 16,666 µs × 60 = 999,960, under a second, which gives 0 ticks; 16,667 µs gives 1,000,020, which
// gives 1 tick. One hour gives 3600 × 60 = 216,000 ticks.
TEST(ClockTest, TicksCountSixtiethsOfASecondSinceStart) {
    struct Case {
        const char* name;
        rb::Int64 uptimeMicroseconds;
        rb::UInt32 ticks;
    };
    const Case cases[] = {
        {"start", 0, 0},
        {"just before the first tick", 16666, 0},
        {"first tick", 16667, 1},
        {"one second", 1000000, 60},
        {"one hour", 3600LL * 1000000, 216000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rb::TestClock clock(0, c.uptimeMicroseconds);
        EXPECT_EQ(rb::Ticks(), c.ticks);
    }
}

TEST(ClockTest, TicksWrapAroundAndDifferencesStayRight) {
    // The last tick before the 32-bit count wraps: 2^32 - 1 ticks after start.
    const rb::Int64 lastTick = ((1LL << 32) - 1) * 1000000 / 60 + 1;
    rb::TestClock clock(0, lastTick);
    const rb::UInt32 before = rb::Ticks();
    EXPECT_EQ(before, 0xFFFFFFFFu);
    // 50 ms is 50,000 µs, exactly three ticks. The count becomes 2^32 + 2, which wraps to 2, and
    // the unsigned difference 2 - 0xFFFFFFFF taken modulo 2^32 is 3.
    clock.Advance(50); // three ticks later
    const rb::UInt32 after = rb::Ticks();
    EXPECT_EQ(after, 2u);
    EXPECT_EQ(static_cast<rb::UInt32>(after - before), 3u);
}

} // namespace
