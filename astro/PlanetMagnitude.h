#pragma once

// The apparent visual magnitude of a planet: the laws of A. Mallama and
// J. L. Hilton, "Computing apparent planetary magnitudes for The
// Astronomical Almanac", Astronomy and Computing 25 (2018) 10–24, equations
// 2 to 17 (the ones the Almanac uses from 2019), for an observer at the
// Earth. What each law leaves out:
// - Mars: the corrections for the longitude the planet turns toward the
//   observer and for its season (up to about 0.06 magnitude either way).
// - Saturn: globe and rings together (equation 10), which holds for phase
//   angles up to 6.5° (every phase angle seen from the Earth) and ring
//   openings up to 27°; the opening is the geometric mean of the Sun's and
//   the Earth's saturnicentric latitudes, 0 when they lie on opposite sides
//   of the ring plane.
// - Uranus: the latitudes are planetocentric, not planetographic as the law
//   has them (a few tenths of a degree apart: 0.0003 magnitude).
// - Neptune: the magnitude at unit distance brightens with time (equation
//   16); beyond a phase angle of 1.9° the law holds from 2000 only.
// NaN where a law has no value (outside those ranges), or for a value that
// is not finite.

#include "astro/Planet.h"

namespace Astro {

struct PlanetIllumination {
    double sunDistance;   // planet to Sun, AU
    double earthDistance; // planet to the observer, AU
    double phaseAngle;    // Sun–planet–observer, radians in [0, π]
    // Saturn and Uranus: the Sun's and the observer's latitudes over the
    // planet's equator (Saturn's ring plane), radians.
    double sunLatitude = 0.0;
    double earthLatitude = 0.0;
    // Neptune: the date as a Julian year (2000.0 at J2000).
    double julianYear = 2000.0;
};

double planetMagnitude(Planet planet, const PlanetIllumination& illumination);

} // namespace Astro
