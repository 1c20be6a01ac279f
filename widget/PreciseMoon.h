// The precise Moon: the full ELP 2000-82B lunar theory (Platform's
// LunarTheory.h) as the engine's Astro::PreciseMoon, one for the process.
#pragma once

#include "astro/PreciseMoon.h"

namespace Widget {

// What the Moon's apsides and principal phases take on the precise path
// (SeasonsOfYear.h). Lives for the process; safe from any thread.
const Astro::PreciseMoon& preciseMoon();

} // namespace Widget
