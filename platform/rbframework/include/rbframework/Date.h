#pragma once
// The framework's date: a moment in local time, held as its total seconds since the
// framework's epoch, 1904-01-01 00:00 local time (proleptic Gregorian calendar, no
// time zone: the fields are the local wall-clock fields).
//
// `TotalSeconds` is stored as given, so a value set is the value read back, bit for
// bit (the preferences file stores dates as that double). The fields are derived
// from it; a fraction of a second survives changes to the fields.
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT Date {
public:
    // The current local date and time, from the installed clock (Clock.h).
    Date();
    // A given local date and time. Out-of-range fields carry over as the framework's
    // do: month 13 is January of the next year, day 0 the last day of the month before.
    Date(Int32 year, Int32 month, Int32 day, Int32 hour = 0, Int32 minute = 0, Int32 second = 0);
    static Date FromTotalSeconds(double totalSeconds);

    double TotalSeconds() const { return totalSeconds_; }
    void SetTotalSeconds(double seconds) { totalSeconds_ = seconds; }

    Int32 Year() const;
    Int32 Month() const;  // 1..12
    Int32 Day() const;    // 1..31
    Int32 Hour() const;   // 0..23
    Int32 Minute() const; // 0..59
    Int32 Second() const; // 0..59
    // Setting a field keeps the others; out-of-range values carry over (see above).
    void SetYear(Int32 year);
    void SetMonth(Int32 month);
    void SetDay(Int32 day);
    void SetHour(Int32 hour);
    void SetMinute(Int32 minute);
    void SetSecond(Int32 second);

    Int32 DayOfWeek() const; // 1 Sunday .. 7 Saturday
    Int32 DayOfYear() const; // 1..366

    // Texts in the English (United States) forms, whatever the user's locale:
    //   ShortTime        "1:05 PM"
    //   LongTime         "1:05:09 PM"
    //   ShortDate        "3/7/2024"
    //   LongDate         "Thursday, March 7, 2024"
    //   AbbreviatedDate  "Thu, Mar 7, 2024"
    //   SQLDate          "2024-03-07"
    //   SQLDateTime      "2024-03-07 13:05:09"
    String ShortTime() const;
    String LongTime() const;
    String ShortDate() const;
    String LongDate() const;
    String AbbreviatedDate() const;
    String SQLDate() const;
    String SQLDateTime() const;

    bool operator==(const Date& other) const { return totalSeconds_ == other.totalSeconds_; }
    auto operator<=>(const Date& other) const { return totalSeconds_ <=> other.totalSeconds_; }

private:
    struct Fields;
    Fields Split() const;
    void Assign(const Fields& fields);
    // Sets one calendar field, keeping the others (out-of-range values carry over).
    void SetField(Int64 Fields::*field, Int32 value);

    double totalSeconds_ = 0;
};

} // namespace rb
