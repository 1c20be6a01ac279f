// What a day's night is when the Sun misses one of the twilights'
// altitudes: "civil twilight all night (the Sun stays between −6° and
// −0°50′)" on a white night, "no astronomical night (the Sun stays above
// −18°)" on a summer night of the middle latitudes, "astronomical night
// all day" in a deep polar night. The altitude the Sun does not cross is
// on one side of the Sun all day: the side of its altitude at any one
// instant of the day.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/Twilight.h"

namespace Host {

struct TwilightState {
    const char* name; // "civilTwilightAllNight", as the JSON names it
    std::string text; // in the user's language
};

// The state of a day with the twilight events found in it, whether the
// Sun stays above its rise/set altitude all day, and its altitude
// (degrees, its centre, geometric) at one instant of the day. None when
// every twilight altitude is crossed.
std::optional<TwilightState> twilightState(const std::vector<Astro::TwilightEvent>& events, bool upAllDay,
                                           double altitudeDegrees);

} // namespace Host
