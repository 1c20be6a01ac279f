// The sky events as the user names them on the command line (next, wait,
// is, watch --notify-events) and the durations of --offset: the words
// parsed into sky/SkyEvents.h's events, each problem a UsageError.
#pragma once

#include <string>

#include "sky/SkyEvents.h"

namespace Host {

// The event of a name that sky/SkyEvents.h lists; throws UsageError naming the problem and the
// names there are.
SkyEvent skyEventNamed(const std::string& name);

// "DURATION" of --offset: an optional sign and one or more numbers with a
// unit (d, h, m, s), such as -30m, +1h30m, 90s, -0.5h; seconds. Throws
// UsageError naming `option`.
double parseOffsetSeconds(const std::string& option, const std::string& text);

} // namespace Host
