/*
 * Turns a leap-second list into a clock by converting its Unix-second dates to Julian dates, and
 * keeps the system list's result for the whole process.
 */
#include "widget/PreciseClock.h"

#include <vector>

#include "calendar/Instant.h"
#include "platform/LeapSecondList.h"

namespace Widget {

namespace {

double julianDateOfUnixSeconds(std::int64_t seconds)
{
    // Unix time counts 86400 seconds in every day, so 43200 gives the epoch's Julian date plus
    // 0.5.
    return Calendar::kUnixEpochJulianDate + static_cast<double>(seconds) / 86400.0;
}

} // namespace

PreciseClock loadPreciseClock(const std::string& path)
{
    PreciseClock result;
    result.path = path;
    const Platform::LeapSecondList::Result read = Platform::LeapSecondList::load(path);
    if (!read.list) {
        // The clock stays empty on this path, so get() returns null.
        result.problem = "the leap-second list " + path + " is not usable (" + read.error
            + "), so precise times take ΔT from the polynomial";
        return result;
    }
    std::vector<Calendar::LeapSecondClock::Step> steps;
    steps.reserve(read.list->steps().size());
    for (const Platform::LeapSecondList::Step& step : read.list->steps())
        steps.push_back({julianDateOfUnixSeconds(step.unixSeconds), static_cast<double>(step.taiMinusUTC)});
    result.clock.emplace(std::move(steps), julianDateOfUnixSeconds(read.list->expiresUnixSeconds()));
    return result;
}

const PreciseClock& systemPreciseClock()
{
    // A failed load is kept too: a list replaced later is not read until the process restarts.
    static const PreciseClock clock = loadPreciseClock(Platform::LeapSecondList::systemPath());
    return clock;
}

} // namespace Widget
