/*
 * Supplies the clock the framework reads time from: a real one by default, or an installed
 * replacement such as TestClock. InstallClock swaps a global pointer and hands the Scheduler the
 * uptime read just before and just after the swap. A TestClock installs itself on construction and
 * reinstalls the clock it replaced on destruction, so nested test clocks unwind in reverse order
 * of construction. Ticks and Microseconds always read whichever clock is current.
 */
#include "rbframework/Clock.h"

#include <chrono>
#include <ctime>

#include "Calendar.h"
#include "Scheduler.h"

namespace rb {

namespace {

class RealClock final : public Clock {
public:
    // steady_clock is CLOCK_MONOTONIC on this platform: time since the system started.
    Int64 UptimeMicroseconds() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    double LocalTotalSeconds() const override {
        const auto now = std::chrono::system_clock::now();
        const Int64 micros =
            std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
        // FloorDiv rounds toward minus infinity, so before 1970 the fraction stays in 0..999999:
        // -1500000 µs gives seconds -2 and fraction 500000.
        const std::time_t seconds = static_cast<std::time_t>(detail::FloorDiv(micros, 1000000));
        const Int64 fraction = micros - static_cast<Int64>(seconds) * 1000000;
        std::tm local{};
        localtime_r(&seconds, &local);
        // The local calendar date as a day count, rebased by kEpochDaysFrom1970. With the local
        // clock time added, this gives the wall time counted as if it were seconds since 1970.
        const Int64 days =
            detail::DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) -
            detail::kEpochDaysFrom1970;
        const Int64 whole = days * detail::kSecondsPerDay + local.tm_hour * 3600 +
                            local.tm_min * 60 +
                            std::min(local.tm_sec, 59); // a leap second counts as :59
        return static_cast<double>(whole) + static_cast<double>(fraction) / 1e6;
    }

    bool PassesByItself() const override { return true; }
};

RealClock& Real() {
    static RealClock clock;
    return clock;
}

Clock* g_installed = nullptr; // nullptr: the real clock

} // namespace

Clock::~Clock() = default;

Clock& CurrentClock() { return g_installed ? *g_installed : Real(); }

Clock* InstallClock(Clock* clock) {
    Clock* previous = g_installed;
    // The outgoing clock's uptime must be read before g_installed changes; the incoming one's is
    // read after.
    const Int64 oldUptime = CurrentClock().UptimeMicroseconds();
    // The real clock is never stored, so a non-null g_installed always means a replacement.
    g_installed = clock == &Real() ? nullptr : clock;
    detail::Scheduler::Instance().ClockReplaced(oldUptime, CurrentClock().UptimeMicroseconds());
    return previous;
}

TestClock::TestClock(double localTotalSeconds, Int64 uptimeMicroseconds)
    : uptime_(uptimeMicroseconds), local_(localTotalSeconds), previous_(InstallClock(this)) {}

TestClock::~TestClock() { InstallClock(previous_); }

void TestClock::AdvanceMicroseconds(Int64 microseconds) {
    // Zero or negative steps are ignored, so a test clock's time never goes back.
    if (microseconds <= 0)
        return;
    uptime_ += microseconds;
    local_ += static_cast<double>(microseconds) / 1e6;
    // The Scheduler is armed only while this clock is the current one.
    if (&CurrentClock() == this)
        detail::Scheduler::Instance().Arm(); // due work runs at the next pass, not here
}

UInt32 Ticks() {
    const Int64 uptime = CurrentClock().UptimeMicroseconds();
    // Sixtieths of a second of uptime: 1500000 µs × 60 / 1000000 = 90. The UInt32 wraps after 2^32
    // ticks, about 828 days.
    return static_cast<UInt32>(static_cast<UInt64>(uptime) * 60u / 1000000u);
}

double Microseconds() { return static_cast<double>(CurrentClock().UptimeMicroseconds()); }

} // namespace rb
