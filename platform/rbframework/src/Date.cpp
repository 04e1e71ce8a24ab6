/*
 * Represents a moment as a floating count of seconds from the 1970 epoch, taken from the clock's
 * local time, and derives every calendar field from it on demand. Split turns the count into
 * year-to-second fields through the day-number helpers, and Assign does the reverse. Getters and
 * formatters each split again, and setters split, change one field and reassign. Because Assign
 * accepts fields outside their usual ranges, overflowing values carry into the larger ones instead
 * of being rejected.
 */
#include "rbframework/Date.h"

#include <cmath>
#include <cstdio>

#include "Calendar.h"
#include "rbframework/Clock.h"

namespace rb {

using detail::CivilFromDays;
using detail::DaysFromCivil;
using detail::FloorDiv;
using detail::kEpochDaysFrom1970;
using detail::kSecondsPerDay;

// Calendar fields as Split fills them, with hour 0 to 23 and minute and second 0 to 59; Assign
// also takes values beyond those ranges.
struct Date::Fields {
    Int64 year, month, day, hour, minute, second;
    double fraction; // of a second, 0 <= fraction < 1
};

namespace {

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// Whole seconds of a total that can be split into fields (the calendar is exact far
// beyond any date a program keeps; values outside, NaN and infinities, are clamped).
constexpr double kLimit = 1e15;

// Formats into a fixed buffer; snprintf cuts any output past 95 characters.
String Printf(const char* format, auto... args) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

} // namespace

Date::Date() : totalSeconds_(CurrentClock().LocalTotalSeconds()) {}

Date::Date(Int32 year, Int32 month, Int32 day, Int32 hour, Int32 minute, Int32 second) {
    Assign({year, month, day, hour, minute, second, 0.0});
}

Date Date::FromTotalSeconds(double totalSeconds) {
    Date d;
    d.totalSeconds_ = totalSeconds;
    return d;
}

Date::Fields Date::Split() const {
    double total = totalSeconds_;
    // The comparisons are negated so that NaN, which fails both tests, is clamped too, to the
    // lower bound.
    if (!(total > -kLimit))
        total = -kLimit;
    if (!(total < kLimit))
        total = kLimit;
    // Floor, not truncation, keeps the time of day non-negative before the epoch: -0.5 gives whole
    // -1, day -1, ofDay 86399 (23:59:59) and fraction 0.5.
    const double whole = std::floor(total);
    const Int64 seconds = static_cast<Int64>(whole);
    const Int64 days = FloorDiv(seconds, kSecondsPerDay);
    const Int64 ofDay = seconds - days * kSecondsPerDay;
    Fields f{};
    CivilFromDays(days + kEpochDaysFrom1970, f.year, f.month, f.day);
    f.hour = ofDay / 3600;
    f.minute = ofDay / 60 % 60;
    f.second = ofDay % 60;
    f.fraction = total - whole;
    return f;
}

void Date::Assign(const Fields& f) {
    // Month is normalised into 1..12 first, carrying whole years: year 5 month 13 becomes year 6
    // month 1, and month 0 becomes month 12 of the year before. Day, hour, minute and second are
    // then added as offsets, so day 32 of a month lands in the next one.
    const Int64 year = f.year + FloorDiv(f.month - 1, 12);
    const Int64 month = f.month - 1 - FloorDiv(f.month - 1, 12) * 12 + 1;
    const Int64 days = DaysFromCivil(year, month, 1) - kEpochDaysFrom1970 + (f.day - 1);
    const Int64 seconds = days * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second;
    totalSeconds_ = static_cast<double>(seconds) + f.fraction;
}

Int32 Date::Year() const { return static_cast<Int32>(Split().year); }
Int32 Date::Month() const { return static_cast<Int32>(Split().month); }
Int32 Date::Day() const { return static_cast<Int32>(Split().day); }
Int32 Date::Hour() const { return static_cast<Int32>(Split().hour); }
Int32 Date::Minute() const { return static_cast<Int32>(Split().minute); }
Int32 Date::Second() const { return static_cast<Int32>(Split().second); }

// The fraction of a second and every other field are kept, so SetMonth(14) moves to February of
// the next year and SetDay(0) to the last day of the month before.
void Date::SetField(Int64 Fields::*field, Int32 value) {
    Fields f = Split();
    f.*field = value;
    Assign(f);
}
void Date::SetYear(Int32 year) { SetField(&Fields::year, year); }
void Date::SetMonth(Int32 month) { SetField(&Fields::month, month); }
void Date::SetDay(Int32 day) { SetField(&Fields::day, day); }
void Date::SetHour(Int32 hour) { SetField(&Fields::hour, hour); }
void Date::SetMinute(Int32 minute) { SetField(&Fields::minute, minute); }
void Date::SetSecond(Int32 second) { SetField(&Fields::second, second); }

Int32 Date::DayOfWeek() const {
    const Fields f = Split();
    const Int64 sinceSunday =
        DaysFromCivil(f.year, f.month, f.day) + 4; // 1970-01-01 was a Thursday
    // FloorDiv keeps the remainder in 0..6 even for days before the zero day, giving 1 for Sunday
    // through 7 for Saturday, the order of kDayNames.
    return static_cast<Int32>(sinceSunday - FloorDiv(sinceSunday, 7) * 7) + 1;
}

Int32 Date::DayOfYear() const {
    const Fields f = Split();
    // Days since the first of January, plus one: the first of February gives 32.
    return static_cast<Int32>(DaysFromCivil(f.year, f.month, f.day) - DaysFromCivil(f.year, 1, 1) +
                              1);
}

String Date::ShortTime() const {
    const Fields f = Split();
    // Hours 0 and 12 both show as 12: hour 0 minute 5 prints "12:05 AM", and hour 13 minute 5
    // prints "1:05 PM".
    const long hour12 = f.hour % 12 == 0 ? 12 : static_cast<long>(f.hour % 12);
    return Printf("%ld:%02ld %s", hour12, static_cast<long>(f.minute), f.hour < 12 ? "AM" : "PM");
}

String Date::LongTime() const {
    const Fields f = Split();
    const long hour12 = f.hour % 12 == 0 ? 12 : static_cast<long>(f.hour % 12);
    return Printf("%ld:%02ld:%02ld %s", hour12, static_cast<long>(f.minute),
                  static_cast<long>(f.second), f.hour < 12 ? "AM" : "PM");
}

String Date::ShortDate() const {
    const Fields f = Split();
    return Printf("%ld/%ld/%ld", static_cast<long>(f.month), static_cast<long>(f.day),
                  static_cast<long>(f.year));
}

String Date::LongDate() const {
    const Fields f = Split();
    return Printf("%s, %s %ld, %ld", kDayNames[DayOfWeek() - 1], kMonthNames[f.month - 1],
                  static_cast<long>(f.day), static_cast<long>(f.year));
}

String Date::AbbreviatedDate() const {
    const Fields f = Split();
    // %.3s keeps the first three letters of each name, so Wednesday becomes Wed.
    return Printf("%.3s, %.3s %ld, %ld", kDayNames[DayOfWeek() - 1], kMonthNames[f.month - 1],
                  static_cast<long>(f.day), static_cast<long>(f.year));
}

String Date::SQLDate() const {
    const Fields f = Split();
    // The fields are zero-padded to four, two and two digits: year 5, month 3, day 7 gives
    // 0005-03-07.
    return Printf("%04ld-%02ld-%02ld", static_cast<long>(f.year), static_cast<long>(f.month),
                  static_cast<long>(f.day));
}

String Date::SQLDateTime() const {
    const Fields f = Split();
    // The time part is in 24-hour form, unlike ShortTime and LongTime.
    return SQLDate() + Printf(" %02ld:%02ld:%02ld", static_cast<long>(f.hour),
                              static_cast<long>(f.minute), static_cast<long>(f.second));
}

} // namespace rb
