#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget chart day|year: the day's light and the Sun's and the
// Moon's altitudes, or the light of a whole year, as PNG, SVG or PDF.
Command chartCommand();

}  // namespace Host
