#pragma once
// The one clock of the framework. `Date`, the tick count, `Microseconds`, timers and
// `Thread::Sleep` all read time through the installed `Clock`, so a test installs a
// `TestClock` and advances time instead of waiting for it.
//
// Two kinds of time:
// - uptime: microseconds since the system started, monotonic; ticks, timers and
//   sleeping threads count in it;
// - local time: the wall clock as seconds since 1904-01-01 00:00 local time (the
//   framework's date epoch, see Date.h); only `Date` reads it.
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT Clock {
public:
    virtual ~Clock();
    // Microseconds since the system started; never goes back.
    virtual Int64 UptimeMicroseconds() const = 0;
    // Seconds (with fraction) since 1904-01-01 00:00 local time.
    virtual double LocalTotalSeconds() const = 0;
    // True for the real clock. Under a clock whose time does not pass by itself the
    // run loop never waits for a deadline: timers fall due only when the clock is
    // advanced, and fire the next time the run loop is driven.
    virtual bool PassesByItself() const = 0;
};

// The installed clock (the real one unless a test installed another).
RB_EXPORT Clock& CurrentClock();
// Installs `clock` (nullptr: the real clock) and returns the clock it replaces
// (nullptr when that was the real one). Running timers and sleeping threads keep the
// time they still had to wait. The caller keeps ownership of `clock`.
RB_EXPORT Clock* InstallClock(Clock* clock);

// A clock that stands still until advanced. It installs itself for its lifetime and
// puts back the clock it replaced when it goes (create and destroy them in LIFO
// order). Advancing makes due timers and sleepers ready; they run when the run loop
// is next driven (never from inside Advance).
class RB_EXPORT TestClock : public Clock {
public:
    // Default start: uptime of one hour, local time 2001-02-03 04:05:06.
    static constexpr Int64 kDefaultUptimeMicroseconds = 3600LL * 1000000LL;
    static constexpr double kDefaultLocalTotalSeconds = 3064017906.0;

    explicit TestClock(double localTotalSeconds = kDefaultLocalTotalSeconds,
                       Int64 uptimeMicroseconds = kDefaultUptimeMicroseconds);
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    Int64 UptimeMicroseconds() const override { return uptime_; }
    double LocalTotalSeconds() const override { return local_; }
    bool PassesByItself() const override { return false; }

    // Moves uptime and local time forward together (negative amounts are ignored).
    void Advance(Int64 milliseconds) { AdvanceMicroseconds(milliseconds * 1000); }
    void AdvanceMicroseconds(Int64 microseconds);
    // Sets the wall clock alone (a clock change); uptime, timers and sleepers are not
    // affected.
    void SetLocalTotalSeconds(double seconds) { local_ = seconds; }

private:
    Int64 uptime_;
    double local_;
    Clock* previous_;
};

// 1/60 s since the system started, as the framework counts it: a 32-bit count that
// wraps around (after about 828 days). Differences of two counts taken as UInt32
// are right across the wrap.
RB_EXPORT UInt32 Ticks();
// Microseconds since the system started.
RB_EXPORT double Microseconds();

} // namespace rb
