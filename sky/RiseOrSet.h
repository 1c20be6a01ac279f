// The rises and sets in the widget's records, as the bar and the reminders
// of `watch` use them: one list of both bodies' events, in time order.
#pragma once

#include <vector>

#include "astro/RiseSetData.h"

namespace Host {

struct RiseOrSet {
    enum class Body { sun, moon };
    Body body;
    Astro::TransitionType type; // Astro::Rise or Astro::Set
    double julianDateTD;

    // "SUNRISE", "SUNSET", "MOONRISE" or "MOONSET": the widget's title key.
    const char* titleKey() const;
};

// Every rise and set of both records (the hour after the day's end
// included), ascending by date; the Sun's first at equal dates.
std::vector<RiseOrSet> risesAndSets(const Astro::RiseSetData& sun, const Astro::RiseSetData& moon);

} // namespace Host
