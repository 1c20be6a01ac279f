// Which zone the program's local days and clock times are in. First wins:
//   --time-zone IANA
//   TZ (set, even empty: the C library's rule)
//   the zone stored with the location ("viewer_time_zone" in the shared store)
//   the system zone (/etc/localtime)
// The widget's controller applies this order at every update, from the
// snapshot of the store it reads the location from (Widget::resolveTimeZone),
// so a running watch follows a new stored zone; `events` does the same for
// its days; a command that shows one instant (moon) applies it once.
#pragma once

#include <ostream>

#include "host/Options.h"
#include "platform/TimeZone.h"
#include "widget/ObserverSettings.h"

namespace Host {

// The settings key of the zone stored with the location: an IANA
// identifier, written with the location in one transaction.
inline constexpr const char* kLocationTimeZoneKey = Widget::kTimeZoneKey;

// The zone the user gave the program itself: --time-zone's, or the
// default zone when TZ is set; none when neither says anything, and the
// stored zone then decides.
Platform::TimeZone::Ptr hostTimeZone(const GlobalOptions& globals);

// The zone of this order for a snapshot of the store's settings, with its
// notice (a stored zone passed over, ICU's rules) reported on `err`.
Platform::TimeZone::Ptr resolvedTimeZone(const GlobalOptions& globals, const Widget::ObserverSettings& settings,
                                         std::ostream& err);

// The zone of this order for the store as it stands, its notices left to
// the command that shows the times: the zone in which a wall time given
// without an offset (--now, watch --simulate) is read.
Platform::TimeZone::Ptr zoneOfTimesShown(const GlobalOptions& globals);

// For a command that shows local times without the widget: installs the
// zone of this order as the application time zone, from the store as it
// stands. A stored zone that neither the tz database nor ICU knows is never
// taken as UTC: one line on `err` names it and the store, and the system
// zone stays.
void applyLocationTimeZone(const GlobalOptions& globals, std::ostream& err);

} // namespace Host
