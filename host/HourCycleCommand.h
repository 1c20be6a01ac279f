#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget set-hour-cycle: stores the clock's hours (12, 24, or the
// locale's) in the shared settings, as the main application's switch does.
Command setHourCycleCommand();

} // namespace Host
