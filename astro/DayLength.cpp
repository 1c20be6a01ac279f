/*
 * Adds up the Sun's time above the horizon from a list of rise and set events, and compares one
 * local day with the day before. The two-day function builds a fresh record for each day and
 * passes both through the same summation, so their difference compares like with like.
 */
#include "astro/DayLength.h"

#include "astro/RiseSetData.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

constexpr double kSecondsPerDay = 86400.0;
using Math::kNaN;

} // namespace

double daylightSeconds(const Transitions& sunEvents, bool upAtStart, double startTD, double endTD)
{
    // Written as a negation so that a NaN bound also gives 0.
    if (!(endTD > startTD)) {
        return 0.0;
    }
    bool up = upAtStart;
    for (const Transition& event : sunEvents) {
        // The first rise or set in the span overrides upAtStart: a set means the Sun was up before
        // it.
        if (isRiseOrSet(event._type) && event._julianDateTD >= startTD && event._julianDateTD < endTD) {
            up = event._type == Set;
            break;
        }
    }
    double days = 0.0;
    double since = startTD;
    for (const Transition& event : sunEvents) {
        if (!isRiseOrSet(event._type) || event._julianDateTD < startTD || event._julianDateTD >= endTD) {
            continue;
        }
        // A repeated rise is ignored, so the earlier start stands. With a set at 0.01 and a rise
        // at 0.10 of a one-day span, 0.01 + 0.90 days give 78624 s.
        if (event._type == Rise && !up) {
            since = event._julianDateTD;
            up = true;
        } else if (event._type == Set && up) {
            days += event._julianDateTD - since;
            up = false;
        }
    }
    if (up) {
        days += endTD - since;
    }
    return days * kSecondsPerDay;
}

double daylightSeconds(const RiseSetData& sunRecord)
{
    return daylightSeconds(sunRecord.getTransitions(), sunRecord.isUpAtStartDate(),
                           sunRecord.getTransitionsStartDateTD(), sunRecord.getTransitionsEndDateTD());
}

DayLength dayLengthOfLocalDay(Object* sun, Object* viewer, double dateTD, const std::optional<PreciseOptions>& precise)
{
    RiseSetData today;
    today.updateFromMidnightOfDate(sun, viewer, dateTD, false, 24);
    RiseSetData dayBefore;
    // Half a day before this day's midnight lies in the day before, whatever
    // the zone's offset did in between.
    dayBefore.updateFromMidnightOfDate(sun, viewer, today.getTransitionsStartDateTD() - 0.5, false, 24);
    if (precise && !(today.refineEvents(sun, viewer, *precise) && dayBefore.refineEvents(sun, viewer, *precise))) {
        return {kNaN, kNaN};
    }
    const double seconds = daylightSeconds(today);
    return {seconds, seconds - daylightSeconds(dayBefore)};
}

} // namespace Astro
