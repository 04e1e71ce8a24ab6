/*
 * Blocks the calling thread for a time measured on the framework's clock. It also converts
 * four-character codes to and from a 32-bit number, with the first byte highest.
 */
#include "mbs/SystemMBS.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

#include "rbframework/Clock.h"
#include "rbframework/System.h"

namespace mbs {

void DelayMBS(double seconds) {
    // The test is negated so that NaN, which compares false, also returns at once.
    if (!(seconds > 0))
        return;
    rb::Clock& clock = rb::CurrentClock();
    // The clamp to 1e9 s keeps the microsecond count near 1e15, well inside Int64. For example,
    // 0.25 s rounds to 250000.
    const auto microseconds = static_cast<rb::Int64>(std::llround(std::min(seconds, 1e9) * 1e6));
    if (!clock.PassesByItself()) {
        if (auto* testClock = dynamic_cast<rb::TestClock*>(&clock))
            testClock->AdvanceMicroseconds(microseconds);
        return;
    }
    const rb::Int64 until = clock.UptimeMicroseconds() + microseconds;
    // The clock, not the sleep, decides when the wait is over: a sleep cut short by a
    // signal sleeps again for what is left.
    for (rb::Int64 now = clock.UptimeMicroseconds(); now < until;
         now = clock.UptimeMicroseconds()) {
        const rb::Int64 left = until - now;
        // With 1500000 microseconds left, the request is 1 s and 500000000 ns.
        timespec wait{static_cast<time_t>(left / 1000000),
                      static_cast<long>((left % 1000000) * 1000)};
        ::nanosleep(&wait, nullptr);
    }
}

rb::Int32 DoubleClickTimeMBS() { return rb::System::DoubleClickTime(); }

rb::Int32 OSTypeFromStringMBS(std::string_view code) {
    rb::UInt32 value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte =
            i < code.size() ? static_cast<unsigned char>(code[i]) : static_cast<unsigned char>(' ');
        value = (value << 8) | byte;
    }
    return static_cast<rb::Int32>(value);
}

rb::String OSTypeToStringMBS(rb::Int32 code) {
    const auto value = static_cast<rb::UInt32>(code);
    rb::String text(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        text[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return text;
}

} // namespace mbs
