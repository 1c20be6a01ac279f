#pragma once

// Rotations between the ecliptic and equatorial frames of a date and the
// J2000 mean equator, and the constant galactic-to-ecliptic rotation.
//
// All results are rigid rotations in the engine's conventions: row vectors
// (p' = p · M), engine axes (x, y, z) = (−Y, Z, X) so z points to the equinox
// and y to the pole. A transform named "A to B" maps coordinates in frame A to
// coordinates in frame B.
//
// Each of the four date-dependent functions keeps a single-entry cache of its
// last date (exact comparison). The cache is a shared pointer to an immutable
// record, read and replaced atomically (SharedRecordSlot), so the functions
// may be called from any thread; two threads asking for different dates both
// compute and the last store wins. The true-equator rotation, which every chain to an
// observer on the Earth asks for, also answers from a per-thread memo of its
// last 64 dates before it looks at the shared record.

#include <memory>

#include "astro/CMatrix.h"

namespace Astro {

// An immutable (date, value) record shared between the readers of a cache.
template <typename T>
struct CachedData {
  CachedData(double date, const T& v) : julianDate(date), value(v) {}
  const double julianDate;
  const T value;
};

// Galactic coordinates (engine axes: z toward the galactic centre, y toward
// the north galactic pole) to ecliptic coordinates of J2000. The galactic
// centre comes out at ecliptic longitude 266.84°, latitude −5.54°.
inline constexpr CMatrix<double> GalacticToEclipticTransform64 = {{
    -0.11099061255394976, -0.8622859059174379, -0.4941094012271396, 0.0,
    0.00035175101018097366, 0.49714721109544074, -0.8676661378498369, 0.0,
    0.9938213875606369, -0.0964766511502029, -0.054875362503517155, 0.0,
    0.0, 0.0, 0.0, 1.0}};

// J2000 mean equator and equinox to the mean equator and equinox of date.
//   julianDateTD  Julian date, dynamical time (days)
// IAU 1976 precession angles (Lieske), Meeus eq. 21.2.
CMatrix<double> calcEquatorialFromJ2K(double julianDateTD);

// Mean equator and equinox of date to J2000; the rigid inverse of
// calcEquatorialFromJ2K (taken through that function's cache).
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

}  // namespace Astro
