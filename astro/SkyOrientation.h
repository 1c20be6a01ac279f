#pragma once

// The orientation of the equator, the equinox and the rotating Earth in
// space that the precise path can take from outside the engine (the IAU's
// current models), in place of the engine's own IAU 1976 precession, IAU
// 1980 nutation and sidereal time (Precession.h, Nutation.h,
// JulianCalendar.h). The engine knows only this interface; a host
// supplies the models, as it supplies the precise clock.
//
// The inertial frame in between is the GCRS (the ICRS's axes). The engine's
// theories give their places on their own mean ecliptic and equinox of date
// (VSOP87's dynamical ecliptic, the lunar theory's, both precessed by the
// IAU 1976 rate); theoryEclipticToGCRS takes them back to J2000 the way
// they were precessed, so that the new precession replaces the old one
// instead of adding to it.
//
// Matrices are in the engine's form (row vectors, engine axes; see
// Precession.h). Dates are Julian dates, TT or UT1 as named.

#include <array>

#include "astro/CMatrix.h"

namespace Astro {

class SkyOrientation {
public:
    struct EarthAt {
        // GCRS to the true equator and equinox of date.
        CMatrix<double> trueEquatorFromGCRS;
        // Greenwich apparent sidereal time, radians: the true equator's
        // frame to the Earth-fixed one turns by it.
        double apparentSiderealTime;
    };

    virtual ~SkyOrientation() = default;

    // At the instant whose TT and UT1 are given; safe from any thread.
    virtual EarthAt earthAt(double julianDateTT, double julianDateUT1) const = 0;
    // The Earth rotation angle at UT1, radians: the part of the apparent
    // sidereal time that turns once a day. The rest (the sidereal time
    // less this) depends on TT alone and changes by milliarcseconds in an
    // hour, so that a caller may take it between instants.
    virtual double earthRotationAngle(double julianDateUT1) const = 0;
    // GCRS to the true ecliptic and equinox of date.
    virtual CMatrix<double> trueEclipticFromGCRS(double julianDateTT) const = 0;
};

// The engine form of a conventional rotation: 3 × 3, row-major, acting on
// column vectors of (X, Y, Z) (r_to = M · r_from).
CMatrix<double> engineRotation(const std::array<double, 9>& conventional);

// The engine's theories' mean ecliptic and equinox of date to the GCRS:
// their dynamical equinox to FK5's (−0.09033" in longitude, Meeus eq.
// 32.3), the mean obliquity (Nutation.h), IAU 1976 precession back to
// J2000 (Precession.h). FK5 is taken as the ICRS: they differ by some
// 20 mas, the FK5 catalogue's own errors, and the FK5-to-Hipparcos
// rotation, tried, puts the seasons 0.6 s farther from a JPL ephemeris
// (VSOP87's equinox was fitted to one, not to the catalogue).
CMatrix<double> theoryEclipticToGCRS(double julianDateTT);

} // namespace Astro
