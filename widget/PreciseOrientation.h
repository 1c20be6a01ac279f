// The precise sky's orientation: the IAU's current models (IAU 2006
// precession, IAU 2000B nutation, the Earth rotation angle and the equation
// of the origins; Platform's EarthOrientationModels.h) as the engine's
// Astro::SkyOrientation, one for the process.
#pragma once

#include "astro/SkyOrientation.h"

namespace Widget {

// What Astro::PreciseOptions::orientation and the precise path's other
// entry points take. Lives for the process; safe from any thread.
const Astro::SkyOrientation& preciseOrientation();

} // namespace Widget
