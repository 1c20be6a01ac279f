// How every command shows an instant. In JSON one object of the same
// fields everywhere: `utc` (ISO 8601, to the millisecond), `local` (the
// widget's short clock time, to the minute), `localISO` (ISO 8601 with the
// zone's offset, to the second) and `julianDateTD` (the engine's scale, UTC
// plus the documented ΔT). In text as the local clock time, after its date
// where that is not the listing's, and the UTC instant to the second. Each
// text comes from the instant rounded once to what it shows.
#pragma once

#include <string>

#include "calendar/Instant.h"
#include "host/Json.h"
#include "platform/TimeZone.h"

namespace Host {

// {"utc":"…Z", "local":"…", "localISO":"…", "julianDateTD":…}, the local
// times in the application time zone; a record's instant is given as its
// Julian date TD.
void writeInstantJson(JsonWriter& json, const Calendar::Instant& instant);
void writeInstantJson(JsonWriter& json, double julianDateTD);

// "6:41 AM GMT (2025-03-14T06:41:12Z)" under a heading of the instant's
// local date `listingDate` ("YYYY-MM-DD"), "Fri, Mar 14 6:41 AM GMT
// (2025-03-14T06:41:12Z)" under another's or none (an empty one).
std::string instantText(const Calendar::Instant& instant, const std::string& listingDate);
std::string instantText(double julianDateTD, const std::string& listingDate);

// "YYYY-MM-DD": the local date of an instant in `zone`.
std::string localDateText(const Calendar::Instant& instant, const Platform::TimeZone& zone);
std::string localDateText(double julianDateTD, const Platform::TimeZone& zone);

// The value rounded to `decimals` decimals, for figures that are not worth
// more (a magnitude, an angle in degrees).
double rounded(double value, int decimals);

} // namespace Host
