// Colours of the Sun and the sky around it by the Sun's altitude.
//
// Entry i (0 … 18) is the colour (red, green, blue, alpha in 0 … 1) at an
// altitude of i × 5 degrees; entry 19 (95 degrees) and entry 20 (below the
// horizon) are transparent black, so that an interpolation fades the colour
// in over −5 … 0 degrees and out over 90 … 95.
#pragma once

namespace Toolbox {

inline constexpr int numSunColors = 21;
inline constexpr int sunColorAboveIndex = 19;
inline constexpr int sunColorBelowIndex = 20;

extern const float sunColors[numSunColors][4];

} // namespace Toolbox
