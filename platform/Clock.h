#pragma once
// The platform's absolute-time clock: the current instant in seconds since
// 2001-01-01 00:00:00 UTC. Everything in the system that asks for "now"
// goes through Clock::now(), so replacing its source runs the whole system
// at another instant (tests, the host program's --now option).

#include <functional>

namespace Platform {

class Clock {
public:
    // Seconds since 2001-01-01 00:00:00 UTC, from the installed source.
    static double now();
    // Seconds since 2001-01-01 00:00:00 UTC from the system clock, whatever
    // source is installed.
    static double systemNow();

    // Installs a source for now(); an empty function restores the system
    // clock. Safe to call from any thread.
    static void setSource(std::function<double()> source);
    // A clock standing still at `secondsSinceReferenceDate`.
    static void setFixedTime(double secondsSinceReferenceDate);
    // A clock that starts at `secondsSinceReferenceDate` now and runs on
    // with the system clock.
    static void setStartTime(double secondsSinceReferenceDate);
    // Back to the system clock.
    static void useSystemClock();

    // Seconds between the Unix epoch 1970-01-01 and 2001-01-01 (UTC).
    static constexpr double unixTimeOfReferenceDate = 978307200.0;
};

} // namespace Platform
