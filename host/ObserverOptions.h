// Where a command computes for: the observer of --latitude, --longitude and
// --elevation, else the location stored in the shared settings as the
// widget reads it.
#pragma once

#include <optional>
#include <vector>

#include "host/Options.h"
#include "widget/DayRecords.h"

namespace Host {

// The location of --latitude, --longitude and --elevation; none when none
// of them is given. Throws UsageError for a half-given or bad location.
std::optional<Widget::ObserverLocation> locationFromOptions(const ParsedOptions& options);

// The location of the options, else the stored one (Widget::storedLocation
// of the shared settings), or why there is none.
Widget::Outcome<Widget::ObserverLocation> observerLocation(const ParsedOptions& options);

// The three options, for a command's table.
std::vector<OptionSpec> observerOptionSpecs();

}  // namespace Host
