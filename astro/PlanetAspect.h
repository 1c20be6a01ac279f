#pragma once

// How a planet appears from the Earth's centre at an instant: its apparent
// magnitude (PlanetMagnitude.h), its elongation from the Sun and on which
// side of the Sun it stands, its phase, and its distances. Geometric
// places with light time (the planet where it was when the light left it,
// the Earth where it is), from the coefficient file's full series: to a
// few thousandths of a degree, far below what a magnitude or an elongation
// is read to. Aberration and nutation, which shift planet and Sun alike by
// nearly the same arcseconds, are left out.
//
// The coefficient file must be open and hold the Earth and the planet.
// Keeps no state; safe from any thread.

#include "astro/Planet.h"

namespace Astro {

struct PlanetAspect {
    double magnitude;           // NaN where the law has none
    double elongation;          // Sun–Earth–planet, radians in [0, π]
    bool eastOfSun;             // a greater ecliptic longitude than the Sun's: in the evening sky
    double phaseAngle;          // Sun–planet–Earth, radians in [0, π]
    double illuminatedFraction; // of the disc, (1 + cos phase angle) / 2
    double sunDistance;         // AU
    double earthDistance;       // AU
};

// All NaN (eastOfSun false) when the file gives no position.
//   julianDateTT  the instant, Julian date of dynamical time
PlanetAspect planetAspect(const VSOP::VSOPBinaryFile& file, Planet planet, double julianDateTT);

} // namespace Astro
