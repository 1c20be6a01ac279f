#pragma once

// Day length: how long the Sun is up on a local day, by the same rises and
// sets that the day's Sun record holds (the upper limb at the rise/set
// altitude), and its change from the day before. Seconds; dates Julian dates
// TD.

#include <optional>

#include "astro/PreciseOptions.h"
#include "astro/Transitions.h"

namespace Astro {

class Object;
class RiseSetData;

// Seconds of [startTD, endTD) during which the Sun is up, from the rises and
// sets in `sunEvents` (other events are ignored, as are those outside the
// span). Whether the Sun is up at startTD follows from the first rise or set
// in the span (a set: it was up), and from `upAtStart` when the span has
// none. On an ordinary day this is sunset − sunrise; 0 on a polar night; the
// whole span on a polar day; on a day where the Sun sets shortly after
// midnight and rises again, the two stretches of daylight together.
double daylightSeconds(const Transitions& sunEvents, bool upAtStart, double startTD, double endTD);

// The same for a Sun record over its span (refined or not). A record's span
// is one day from local midnight, so a polar day gives 86400.
double daylightSeconds(const RiseSetData& sunRecord);

struct DayLength {
    double daylightSeconds;            // the local day containing dateTD
    double changeFromDayBeforeSeconds; // that less the day before's
};

// Day length of the local day (application time zone) that contains dateTD,
// and its change from the day before, from fresh Sun records of both days
// (RiseSetData::updateFromMidnightOfDate), refined when `precise` is given.
// The coefficient file must be open. NaN fields when the Sun's events could
// not be refined (see RiseSetData::refineEvents).
DayLength dayLengthOfLocalDay(Object* sun, Object* viewer, double dateTD, const std::optional<PreciseOptions>& precise);

} // namespace Astro
