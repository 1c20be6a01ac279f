#pragma once

// The equinoxes and solstices: the instants at which the Sun's apparent
// geocentric ecliptic longitude is 0°, 90°, 180° and 270° (Meeus,
// Astronomical Algorithms, 2nd ed., ch. 27, by its "higher accuracy"
// method: the longitude from the full VSOP87 series, solved for the
// instant). The apparent longitude is that of the Sun's geometric place at
// the light time before (which holds the annual aberration, ch. 25 and 33),
// converted from VSOP87's dynamical equinox to FK5 (−0.09033", eq. 32.3)
// and corrected for the nutation in longitude (IAU 1980). Good to about a
// second against a JPL ephemeris.
//
// With a SkyOrientation (SkyOrientation.h), the precise path's: the same
// geometric place at the light time before, taken from VSOP87's ecliptic
// of date to the GCRS (theoryEclipticToGCRS) and onto the true ecliptic
// and equinox of date of the orientation's models (IAU 2006/2000B), whose
// precession rate the seconds of a century's seasons hang on.
//
// Dates are Julian dates TT. The coefficient file must be open and hold the
// Earth. Keeps no state; safe from any thread.

#include <cstdint>

#include "astro/vsop/VSOPBinaryFile.h"

namespace Astro {

class SkyOrientation;

enum class Season : std::int32_t { MarchEquinox, JuneSolstice, SeptemberEquinox, DecemberSolstice };

// "marchEquinox", "juneSolstice", "septemberEquinox", "decemberSolstice".
const char* seasonName(Season season);

// The Sun's apparent geocentric longitude, radians in [0, 2π); NaN when the
// file gives no position.
double apparentSolarLongitude(const VSOP::VSOPBinaryFile& file, double julianDateTT,
                              const SkyOrientation* orientation = nullptr);

// The season's instant in the Gregorian year `year` (1 to 9999), Julian
// date TT; NaN when the file gives no position.
double seasonJulianDateTT(const VSOP::VSOPBinaryFile& file, int year, Season season,
                          const SkyOrientation* orientation = nullptr);

} // namespace Astro
