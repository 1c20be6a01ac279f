#pragma once

// The IAU's models of the Earth's orientation in space, from ERFA (the free
// implementation of the IAU's SOFA routines): IAU 2006 precession with the
// IAU 2000B nutation (77 luni-solar terms and a fixed offset for the
// planetary ones, within 1 mas of IAU 2000A from 1995 to 2050 and a few mas
// over 1900-2100), the frame bias, the Earth rotation angle and the
// sidereal time.
//
// Matrices are rotations in the conventional form: 3 × 3, row-major,
// acting on column vectors of the frame's (X, Y, Z), X to the equinox or
// origin, Z to the pole (r_to = M · r_from). Dates are Julian dates, TT or
// UT1 as named. Pure functions; safe from any thread.

#include <array>

namespace Platform {

using Rotation3 = std::array<double, 9>;

struct EarthOrientationAt {
    // GCRS to the true equator and equinox of date: frame bias, IAU 2006
    // precession, IAU 2000B nutation.
    Rotation3 trueEquatorFromGCRS;
    // Greenwich apparent sidereal time, radians in [0, 2π): the Earth
    // rotation angle less the equation of the origins, here as the IAU
    // 2006 mean sidereal time plus the equation of the equinoxes.
    double apparentSiderealTime;
};

// The orientation at the instant whose TT and UT1 are given.
EarthOrientationAt earthOrientationAt(double julianDateTT, double julianDateUT1);

// The Earth rotation angle (IAU 2000), radians in [0, 2π): the IAU 2006
// mean sidereal time less a polynomial in TT.
double earthRotationAngle(double julianDateUT1);

// GCRS to the true ecliptic and equinox of date: the IAU 2006 mean
// ecliptic and equinox of date, the equinox moved by the nutation in
// longitude (IAU 2000B).
Rotation3 trueEclipticFromGCRS(double julianDateTT);

} // namespace Platform
