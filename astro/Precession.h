#pragma once

// Rotations between the ecliptic and equatorial frames of a date and the
// J2000 mean equator, and the constant galactic-to-ecliptic rotation.
//
// All results are rigid rotations in the engine's conventions: row vectors
// (p' = p · M), engine axes (x, y, z) = (−Y, Z, X) so z points to the equinox
// and y to the pole. A transform named "A to B" maps coordinates in frame A to
// coordinates in frame B.
//
// Pure functions of the date, computed afresh on every call and safe from any
// thread: repeated requests for one date within a search are answered by the
// transform cache of that search, not here.

#include "astro/CMatrix.h"

namespace Astro {

// Galactic coordinates (engine axes: z toward the galactic centre, y toward
// the north galactic pole) to ecliptic coordinates of J2000. The galactic
// centre comes out at ecliptic longitude 266.84°, latitude −5.54°.
inline constexpr CMatrix<double> GalacticToEclipticTransform64
    = {{-0.11099061255394976, -0.8622859059174379, -0.4941094012271396, 0.0, 0.00035175101018097366,
        0.49714721109544074, -0.8676661378498369, 0.0, 0.9938213875606369, -0.0964766511502029, -0.054875362503517155,
        0.0, 0.0, 0.0, 0.0, 1.0}};

// J2000 mean equator and equinox to the mean equator and equinox of date.
//   julianDateTD  Julian date, dynamical time (days)
// IAU 1976 precession angles (Lieske), Meeus eq. 21.2.
CMatrix<double> calcEquatorialFromJ2K(double julianDateTD);

// Mean equator and equinox of date to J2000; the rigid inverse (transposed
// rotation) of calcEquatorialFromJ2K.
CMatrix<double> calcEquatorialToJ2K(double julianDateTD);

// Ecliptic of date to the mean equator of date: a rotation by the mean
// obliquity about the equinox axis.
CMatrix<double> calcEclipticToMeanEquatorial(double julianDateTD);

// Ecliptic of date to the true equator of date: as above with the obliquity
// corrected by the nutation in obliquity. The nutation in longitude is
// deliberately not applied.
CMatrix<double> calcEclipticToTrueEquatorial(double julianDateTD);

// A copy of GalacticToEclipticTransform64.
CMatrix<double> getGalacticToEclipticTransform();

} // namespace Astro
