#pragma once

// The Moon's principal phases on the precise path: the instants at which
// the Moon's apparent geocentric longitude less the Sun's is 0°, 90°, 180°
// or 270°, the Moon from a full lunar theory (PreciseMoon.h) a light time
// before, the Sun from the Earth's VSOP87 series at the light time before
// (which holds the aberration), both on the mean ecliptic and equinox of
// date: the nutation in longitude moves both alike and drops out of the
// difference. Meeus's series (MoonPhase.h) gives the first guess, within
// some 15 s; secant steps on the engine's own theory (Luna.h, 3.6 s median,
// 15 s worst against a JPL ephemeris, but cheap) find its phase and the
// elongation's rate, and one Newton step on the full theory ends within a
// millisecond of that theory's own zero: one place of the full theory a
// phase.
//
// Dates are Julian dates TT. The coefficient file must be open and hold the
// Earth. Keeps no state; safe from any thread.

#include "astro/vsop/VSOPBinaryFile.h"

namespace Astro {

class PreciseMoon;

// The phase `quarter` (0 new, 1 first quarter, 2 full, 3 last quarter)
// nearest guessTT (within a day or so); NaN when the file gives no
// position.
double principalPhaseJulianDateTT(const VSOP::VSOPBinaryFile& file, const PreciseMoon& moon, int quarter,
                                  double guessTT);

} // namespace Astro
