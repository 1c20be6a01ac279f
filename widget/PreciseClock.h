// The clock of the precise sky: a leap-second list (Platform::LeapSecondList)
// as a Calendar::LeapSecondClock, and the one of this process, made from the
// list of the system's tz database (Platform::LeapSecondList::systemPath())
// once, on first use, from any thread.
//
// Where the list is missing or refused there is no clock, and the precise
// path takes ΔT from the documented polynomial, as the hourly search does;
// `problem` then says why, for a caller that can tell the user.
#pragma once

#include <optional>
#include <string>

#include "calendar/LeapSecondClock.h"

namespace Widget {

struct PreciseClock {
    std::optional<Calendar::LeapSecondClock> clock;
    // The list's path.
    std::string path;
    // Empty with a clock; otherwise one line: the path and what is wrong.
    std::string problem;

    // What Astro::PreciseOptions::clock takes: null without a clock.
    const Calendar::LeapSecondClock* get() const { return clock ? &*clock : nullptr; }
};

// The clock of the list at `path`.
PreciseClock loadPreciseClock(const std::string& path);

// The clock of the system's list, made once for the life of the process
// (as the zone rules are read once).
const PreciseClock& systemPreciseClock();

} // namespace Widget
