// What the host says when the widget's records or its stores let it down:
// the reason an update failed, the zone's notice, a store that cannot be
// written or read, a settings directory in the way, a precise path without
// its leap-second clock.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/ExtensionRunner.h"
#include "widget/DayRecords.h"
#include "widget/PreciseClock.h"

namespace Host {

// A reason the widget's records could not be had, as one line without the
// program name, with what the user can do about it where the host knows
// (a settings directory in the way rather than no location stored).
std::string failureText(const Widget::DayRecordsFailure& failure);

// What failureText says when no location was ever stored.
inline constexpr const char* kNoLocationMessage
    = "No location set. Store one with: corvala-widget set-location --place CITY (or --auto, or --latitude and "
      "--longitude)";

// failureText on `err`; after kNoLocationMessage a second line names the
// settings store.
void reportFailure(std::ostream& err, const Widget::DayRecordsFailure& failure);

// "update failed: " and the reason of the last update's failure of the
// runner's widget on `err`, or, when no location was ever stored,
// reportFailure's two lines.
void reportUpdateFailure(std::ostream& err, const Platform::ExtensionRunner& runner);

// Why the last update of the runner's widget controller failed, as the
// controller tells it (failureText): no longitude stored, the coefficient
// file missing or invalid, or the settings store unusable.
std::string updateFailureReason(const Platform::ExtensionRunner& runner);

// What the last update of the runner's widget controller had to say about
// its zone (a stored zone passed over, ICU's rules), as one line.
std::optional<std::string> timeZoneNotice(const Platform::ExtensionRunner& runner);

// The failure of the shared store's last write, if any, as one line.
std::optional<std::string> settingsWriteFailure();

// Why the settings directory cannot hold the stores, when something is in
// the way: it is a file, or a part of its path is ("settings directory
// X is not a directory"). None when it is a directory or can be created.
// The stores themselves would read such a place as empty.
std::optional<std::string> settingsDirectoryProblem();

// Why the widget text stored by the last update cannot be shown, when it
// is there but damaged or the store cannot be read; none when it is fine
// or was never stored.
std::optional<std::string> storedTextProblem();

// One warning line on `err` when the precise path has no leap-second
// clock (`clock`'s list missing or refused) and takes ΔT from the
// polynomial.
void warnWithoutPreciseClock(const Widget::PreciseClock& clock, std::ostream& err);

} // namespace Host
