// Colours of a black body by temperature, for tinting stars.
//
// Entry i is the colour of a black body at 1000 K + 200 K × i (1000 K to
// 29800 K), red, green and blue scaled so that the brightest channel is
// 255; alpha is always 255. The table is written by
// tools/generate_blackbody_colors from Planck's law and the CIE 1931 2°
// colour-matching functions, anchored on nine fixed rows (see there).
#pragma once

#include "toolbox/RGBAColor8.h"

namespace Toolbox {

inline constexpr int numBlackbodyColors = 145;
inline constexpr int blackbodyFirstTemperature = 1000; // kelvin, entry 0
inline constexpr int blackbodyTemperatureStep = 200;   // kelvin per entry

extern const RGBAColor8 blackbodyColors[numBlackbodyColors];

// The entry for a temperature in kelvin: ((int)T − 1000) × 145 / 28800 in
// integer arithmetic, clamped to 0 … 144 (so 800 K gives 0, 5800 K 24 and
// 40000 K 144).
int blackbodyIndexForTemperature(float kelvin);

} // namespace Toolbox
