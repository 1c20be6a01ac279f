#pragma once

#include <cstdint>
#include <vector>

#include "host/Command.h"

namespace Host {

// corvala-widget chart day|year: the day's light and the Sun's and the
// Moon's altitudes, or the light of a whole year, as PNG, SVG or PDF.
Command chartCommand();

// The chart of today (the context's --now, or the clock) at the context's
// observer, as PNG at `scale` in the context's style: the picture that
// `chart day --png` writes. Empty when it cannot be made, with the reason
// said on context.err.
std::vector<std::uint8_t> todaysChartPicture(const CommandContext& context, double scale);

} // namespace Host
