// The time zone stored with the observer's location, and which zone the
// program uses. First wins:
//   --time-zone IANA
//   TZ (set, even empty: the C library's rule)
//   the zone stored with the location ("viewer_time_zone" in the shared store)
//   the system zone (/etc/localtime)
#pragma once

#include <ostream>

#include "host/Options.h"

namespace Host {

// The settings key of the zone stored with the location: an IANA
// identifier, written with the location in one transaction.
inline constexpr const char* kLocationTimeZoneKey = "viewer_time_zone";

// Installs the stored zone as the application time zone when neither
// --time-zone nor TZ says otherwise. A stored zone that neither the tz
// database nor ICU knows is never taken as UTC: one line on `err` names
// it and the store, and the system zone stays.
void applyLocationTimeZone(const GlobalOptions& globals, std::ostream& err);

}  // namespace Host
