// The precise Moon: the full ELP 2000-82B lunar theory (Platform's
// LunarTheory.h) as the engine's Astro::PreciseMoon, one for the process.
#pragma once

#include "astro/PreciseMoon.h"

namespace Widget {

// What the Moon's apsides and principal phases take on the precise path
// (SeasonsOfYear.h): 0.02" and 0.03 km from the whole theory. Lives for
// the process; safe from any thread.
const Astro::PreciseMoon& preciseMoon();

// What the eclipses' contacts take (EclipsesOfYears.h): 0.1" and 0.13 km
// from the whole theory for a third of the cost, 0.2 s at a contact; the
// distance's kilometres would move a flat apsis by seconds.
const Astro::PreciseMoon& preciseMoonForContacts();

} // namespace Widget
