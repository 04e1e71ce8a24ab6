#pragma once
// Proleptic Gregorian calendar arithmetic shared by Date and the real clock. Days are
// counted from the framework's date epoch, 1904-01-01 (day 0).
#include "rbframework/Types.h"

namespace rb::detail {

inline Int64 FloorDiv(Int64 a, Int64 b) {
    Int64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days from 1970-01-01 to the given civil date (H. Hinnant's algorithm).
inline Int64 DaysFromCivil(Int64 y, Int64 m, Int64 d) {
    y -= m <= 2;
    const Int64 era = FloorDiv(y, 400);
    const Int64 yoe = y - era * 400;
    const Int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const Int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline void CivilFromDays(Int64 z, Int64& y, Int64& m, Int64& d) {
    z += 719468;
    const Int64 era = FloorDiv(z, 146097);
    const Int64 doe = z - era * 146097;
    const Int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const Int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const Int64 mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// 1904-01-01 counted from 1970-01-01.
inline constexpr Int64 kEpochDaysFrom1970 = -24107;
inline constexpr Int64 kSecondsPerDay = 86400;

} // namespace rb::detail
