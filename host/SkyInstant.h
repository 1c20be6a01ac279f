// How the sky commands (planets, seasons, eclipses) show an instant: in
// JSON as an object of the instant's Julian date TD (the engine's scale,
// UTC plus the documented ΔT, as `events` prints it), UTC to the
// millisecond, the widget's short local time and local ISO 8601 with the
// zone's offset; in text as the local short time and the UTC instant.
#pragma once

#include <string>

#include "host/Json.h"
#include "platform/TimeZone.h"

namespace Host {

// {"julianDateTD":…, "utc":"…Z", "local":"…", "localISO":"…"}, the local
// times in `zone` (the application time zone's short time).
void writeInstantJson(JsonWriter& json, double julianDateTD, const Platform::TimeZone& zone);

// "6:41 AM GMT (2025-03-14T06:41:12Z)"
std::string instantText(double julianDateTD);

// "YYYY-MM-DD": the local date of an instant in `zone`.
std::string localDateText(double julianDateTD, const Platform::TimeZone& zone);

// The value rounded to `decimals` decimals, for figures that are not worth
// more (a magnitude, an angle in degrees).
double rounded(double value, int decimals);

}  // namespace Host
