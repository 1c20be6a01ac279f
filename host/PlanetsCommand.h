#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget planets: Mercury to Neptune on a local day, and which of
// them can be seen tonight.
Command planetsCommand();

} // namespace Host
