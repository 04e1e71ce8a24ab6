// Dates: total seconds since 1904-01-01 00:00 local time, fields and texts.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "rbframework/Clock.h"
#include "rbframework/Date.h"

namespace {

// Each row is checked both ways: its fields must build its total, and its total must read back as
// its fields.
struct Known {
    const char* name;
    int year, month, day, hour, minute, second;
    double total;
};

// The rows cover zero, a negative total, a leap day and exactly 2^32 seconds, so conversions must
// not wrap at 32 bits.
const Known kKnown[] = {
    {"the epoch", 1904, 1, 1, 0, 0, 0, 0.0},
    {"one second before the epoch", 1903, 12, 31, 23, 59, 59, -1.0},
    {"the Unix epoch", 1970, 1, 1, 0, 0, 0, 2082844800.0},
    {"a leap day", 2000, 2, 29, 12, 0, 0, 3034670400.0},
    {"the test clock's default", 2001, 2, 3, 4, 5, 6, 3064017906.0},
    {"past the 32-bit range", 2040, 2, 6, 6, 28, 16, 4294967296.0},
};

TEST(DateTest, FieldsAndTotalSecondsAgree) {
    for (const Known& k : kKnown) {
        SCOPED_TRACE(k.name);
        const rb::Date built(k.year, k.month, k.day, k.hour, k.minute, k.second);
        EXPECT_EQ(built.TotalSeconds(), k.total);
        const rb::Date read = rb::Date::FromTotalSeconds(k.total);
        EXPECT_EQ(read.Year(), k.year);
        EXPECT_EQ(read.Month(), k.month);
        EXPECT_EQ(read.Day(), k.day);
        EXPECT_EQ(read.Hour(), k.hour);
        EXPECT_EQ(read.Minute(), k.minute);
        EXPECT_EQ(read.Second(), k.second);
    }
}

// The values include negative zero, fractions below a microsecond and totals beyond 32 bits, and
// each must survive a set and get unchanged.
TEST(DateTest, TotalSecondsRoundTripBitForBit) {
    const double values[] = {0.0,           -0.0, 1.5,        3064017906.123456,   -86400.75,
                             4294967296.25, 1e-9, 1e12 + 0.5, 3034670399.999999999};
    for (double v : values) {
        rb::Date d;
        d.SetTotalSeconds(v);
        const double back = d.TotalSeconds();
        // memcmp is used instead of == so that -0.0 differs from 0.0 and every bit of the double
        // is compared, not just its numeric value.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
    }
}

TEST(DateTest, SettingAFieldKeepsTheOthersAndTheFraction) {
    rb::Date d = rb::Date::FromTotalSeconds(3064017906.25); // 2001-02-03 04:05:06.25
    d.SetHour(23);
    // Moving from hour 4 to hour 23 adds 19 hours, which is 68400 seconds, and the .25 second
    // fraction is kept.
    EXPECT_EQ(d.TotalSeconds(), 3064017906.25 + 19 * 3600);
    d.SetYear(2004);
    EXPECT_EQ(d.Year(), 2004);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 3);
    EXPECT_EQ(d.Hour(), 23);
    // floor strips the whole seconds, so the quarter second must survive both the hour change and
    // the year change.
    EXPECT_EQ(d.TotalSeconds() - std::floor(d.TotalSeconds()), 0.25);
}

// Fields outside their range are normalised by carrying into the next larger field, as each
// expected SQLDateTime shows.
TEST(DateTest, OutOfRangeFieldsCarryOver) {
    struct Case {
        const char* name;
        rb::Date date;
        const char* expected; // SQLDateTime
    };
    const Case cases[] = {
        {"month 13", rb::Date(2001, 13, 1), "2002-01-01 00:00:00"},
        {"month 0", rb::Date(2001, 0, 15), "2000-12-15 00:00:00"},
        {"day 0", rb::Date(2001, 3, 0), "2001-02-28 00:00:00"},
        {"day 29 of a common February", rb::Date(2001, 2, 29), "2001-03-01 00:00:00"},
        {"hour 24", rb::Date(2001, 12, 31, 24), "2002-01-01 00:00:00"},
        {"negative seconds", rb::Date(2001, 1, 1, 0, 0, -1), "2000-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.date.SQLDateTime(), c.expected);
    }
    // Changing only the month keeps day 31, which February lacks; in 2001 the three surplus days
    // roll into March.
    rb::Date d(2001, 1, 31);
    d.SetMonth(2); // February 31st is March 3rd in a common year
    EXPECT_EQ(d.SQLDate(), "2001-03-03");
}

TEST(DateTest, Texts) {
    struct Case {
        const char* name;
        rb::Date date;
        const char *shortTime, *longTime, *shortDate, *longDate, *abbreviated;
    };
    const Case cases[] = {
        {"afternoon", rb::Date(2024, 3, 7, 13, 5, 9), "1:05 PM", "1:05:09 PM", "3/7/2024",
         "Thursday, March 7, 2024", "Thu, Mar 7, 2024"},
        {"midnight", rb::Date(1999, 12, 31, 0, 0, 0), "12:00 AM", "12:00:00 AM", "12/31/1999",
         "Friday, December 31, 1999", "Fri, Dec 31, 1999"},
        {"noon", rb::Date(1904, 1, 1, 12, 30, 0), "12:30 PM", "12:30:00 PM", "1/1/1904",
         "Friday, January 1, 1904", "Fri, Jan 1, 1904"},
        {"before midnight", rb::Date(2023, 1, 1, 23, 59, 59), "11:59 PM", "11:59:59 PM", "1/1/2023",
         "Sunday, January 1, 2023", "Sun, Jan 1, 2023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.date.ShortTime(), c.shortTime);
        EXPECT_EQ(c.date.LongTime(), c.longTime);
        EXPECT_EQ(c.date.ShortDate(), c.shortDate);
        EXPECT_EQ(c.date.LongDate(), c.longDate);
        EXPECT_EQ(c.date.AbbreviatedDate(), c.abbreviated);
    }
    EXPECT_EQ(rb::Date(2024, 3, 7, 13, 5, 9).SQLDateTime(), "2024-03-07 13:05:09");
}

TEST(DateTest, DayOfWeekAndDayOfYear) {
    // DayOfWeek numbers Sunday as 1 through Saturday as 7.
    EXPECT_EQ(rb::Date(2023, 1, 1).DayOfWeek(), 1);   // Sunday
    EXPECT_EQ(rb::Date(2024, 3, 9).DayOfWeek(), 7);   // Saturday
    EXPECT_EQ(rb::Date(1903, 12, 31).DayOfWeek(), 5); // Thursday, before the epoch
    // 2024 is a leap year, so its last day is 366. 2023 is not, so 1 March is day 31+28+1 = 60.
    EXPECT_EQ(rb::Date(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(rb::Date(2023, 3, 1).DayOfYear(), 60);
}

TEST(DateTest, NowComesFromTheClock) {
    // While this TestClock exists, a default-constructed Date reads its time and starts at
    // 2001-02-03 04:05:06.
    rb::TestClock clock;
    EXPECT_EQ(rb::Date().TotalSeconds(), rb::TestClock::kDefaultLocalTotalSeconds);
    EXPECT_EQ(rb::Date().SQLDateTime(), "2001-02-03 04:05:06");
    // Advance takes milliseconds: 604800 times 1000 is one week, and 1000 more is one second, so
    // 604801 seconds in all.
    clock.Advance(604800LL * 1000 + 1000); // a week and a second later
    EXPECT_EQ(rb::Date().TotalSeconds() - rb::TestClock::kDefaultLocalTotalSeconds, 604801.0);
}

// NaN and infinite totals must still produce non-empty texts, and an infinite total must still
// read back as infinite.
TEST(DateTest, UnreasonableTotalsDoNotBreakTheFields) {
    rb::Date d = rb::Date::FromTotalSeconds(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(d.SQLDateTime().empty());
    d.SetTotalSeconds(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(d.LongDate().empty());
    EXPECT_TRUE(std::isinf(d.TotalSeconds()));
}

} // namespace
