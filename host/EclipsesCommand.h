#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget eclipses: the lunar eclipses of a span of years, and the
// solar eclipses seen from the observer's place.
Command eclipsesCommand();

} // namespace Host
