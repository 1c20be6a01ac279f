// How the sky commands (planets, seasons, eclipses) show an instant: in
// JSON as an object of the instant's Julian date TD (the engine's scale,
// UTC plus the documented ΔT, as `events` prints it), UTC to the
// millisecond, the widget's short local time and local ISO 8601 with the
// zone's offset; in text as the local short time and the UTC instant.
#pragma once

#include <string>

#include "host/Json.h"

namespace Host {

// {"julianDateTD":…, "utc":"…Z", "local":"…", "localISO":"…"}
void writeInstantJson(JsonWriter& json, double julianDateTD);

// "6:41 AM GMT (2025-03-14T06:41:12Z)"
std::string instantText(double julianDateTD);

// "YYYY-MM-DD": the local date of the day that begins at a local midnight
// (Julian date TD), in the application time zone.
std::string localDateText(double localMidnightTD);

// The value rounded to `decimals` decimals, for figures that are not worth
// more (a magnitude, an angle in degrees).
double rounded(double value, int decimals);

}  // namespace Host
