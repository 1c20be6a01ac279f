#pragma once

// The Moon's geocentric place from the ELP 2000-82B lunar theory
// (Chapront-Touzé and Chapront) as libnova sums it, its terms below 1e-8
// (radians; km in distance) left out, with the mean longitude that
// Chapront, Chapront-Touzé and Francou (2002) fitted to JPL's DE405: the
// theory's own drifts from a JPL ephemeris by 1.4" in 2100 and 0.65" in
// 1900 (its tidal acceleration of the 1980s), some 0.2" with the fitted
// one. Good to some 0.1 km in distance and 0.3" in longitude from 1900 to
// 2100. Costly (some 0.16 ms a place): for refining a few instants, not
// for searching. Safe from any thread (calls are serialised: libnova keeps
// its last answer in static storage).

#include <array>

namespace Platform {

// Geometric, km, rectangular on the inertial mean ecliptic and equinox of
// J2000 (X to the equinox, Z to the ecliptic's pole), at julianDateTT.
std::array<double, 3> moonGeocentricJ2000Km(double julianDateTT);

} // namespace Platform
