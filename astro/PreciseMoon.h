#pragma once

// A fuller lunar theory than the engine's own (Luna.h, 120 terms: some 2"
// and a few km), for the precise path's calendar of the Moon: the instants
// of its apsides and principal phases hang on the distance's kilometres and
// the longitude's arcseconds, where a culmination of rise and set does not.
// The engine knows only this interface; a host supplies the theory.
//
// Dates are Julian dates TT; safe from any thread.

#include "astro/CVector3.h"

namespace Astro {

class PreciseMoon {
public:
    virtual ~PreciseMoon() = default;
    // Geometric geocentric place, km, in conventional axes (X, Y, Z) of the
    // mean ecliptic and equinox of J2000.
    virtual CVector3<double> geocentricJ2000Km(double julianDateTT) const = 0;
};

} // namespace Astro

namespace Astro {

// The fuller theory's geometric place at julianDateTT on the engine's
// theories' mean ecliptic and equinox of date (J2000's ecliptic precessed
// by IAU 1976, as theirs are), km, conventional axes (X to the equinox, Z
// to the ecliptic's pole).
CVector3<double> moonOnEclipticOfDateKm(const PreciseMoon& moon, double julianDateTT);

} // namespace Astro
