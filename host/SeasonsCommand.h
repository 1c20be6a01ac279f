#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget seasons: a year's equinoxes and solstices, the Moon's
// principal phases, perigees and apogees.
Command seasonsCommand();

} // namespace Host
