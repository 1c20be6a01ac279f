// What the listings say of an event whose precise search gave up (its
// evaluations spent, or a value that is not finite): no instant, and not
// the same as a day without the event.
#pragma once

#include <string>

#include "astro/UpwardCrossing.h"
#include "astro/WindowSearch.h"
#include "host/Json.h"

namespace Host {

// The text line's words for an event's type as the listings write it:
// "civilDusk" gives "the search for civil dusk gave up".
std::string searchGaveUpText(const std::string& type);

// What next, is, wait and the reminders say of an event whose search gave
// up over a stretch from an instant (Julian date UTC) on, by the event's
// way's name: "the search for sunset gave up after 2026-01-05T15:42:00Z
// (its evaluations ran out)".
std::string eventSearchGaveUpText(const std::string& wayName, Astro::UpwardCrossing::Status status,
                                  double fromJulianDateUTC);

// What the listings say of a result that a window's search gave up on
// (astro/WindowSearch.h), `what` naming the result: "a lunar eclipse"
// gives "the search for a lunar eclipse gave up (its evaluations ran
// out)".
std::string windowSearchGaveUpText(const std::string& what, Astro::SearchStatus status);

// The JSON entry: {"type": "civilDusk", "status": "budgetSpent"} (the
// status as Astro::upwardCrossingStatusName names it).
void writeSearchGaveUpJson(JsonWriter& json, const std::string& type, Astro::UpwardCrossing::Status status);

} // namespace Host
