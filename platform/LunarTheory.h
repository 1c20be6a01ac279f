#pragma once

// The Moon's geocentric place from the full ELP 2000-82B lunar theory
// (Chapront-Touzé and Chapront), as libnova sums it: every term of its 36
// series, good to some 0.02 km in distance and a few hundredths of an
// arcsecond in longitude against a JPL ephemeris near the present. Costly
// (some 1.3 ms a place): for refining a few instants, not for searching.
// Safe from any thread (calls are serialised: libnova keeps its last
// answer in static storage).

#include <array>

namespace Platform {

// Geometric, km, rectangular on the inertial mean ecliptic and equinox of
// J2000 (X to the equinox, Z to the ecliptic's pole), at julianDateTT.
std::array<double, 3> moonGeocentricJ2000Km(double julianDateTT);

} // namespace Platform
