#pragma once

// The Moon's geocentric place from the ELP 2000-82B lunar theory
// (Chapront-Touzé and Chapront) as libnova sums it, with the mean
// longitude that Chapront, Chapront-Touzé and Francou (2002) fitted to
// JPL's DE405: the theory's own drifts from a JPL ephemeris by 1.4" in
// 2100 and 0.65" in 1900 (its tidal acceleration of the 1980s), some 0.2"
// with the fitted one. Costly: for refining a few instants, not for
// searching. Safe from any thread (calls are serialised: libnova keeps its
// last answer in static storage).

#include <array>

namespace Platform {

// How much of the theory is summed: libnova leaves out each term smaller
// than the truncation (radians in the angles, km in the distance).
enum class LunarTruncation {
    // 1e-9: 0.02" and 0.03 km at worst from every term, some 0.45 ms a
    // place, a quarter of every term's cost.
    finest,
    // 1e-8: 0.1" and 0.13 km, some 0.16 ms.
    tenthOfAnArcsecond,
};

// Geometric, km, rectangular on the inertial mean ecliptic and equinox of
// J2000 (X to the equinox, Z to the ecliptic's pole), at julianDateTT.
std::array<double, 3> moonGeocentricJ2000Km(double julianDateTT, LunarTruncation truncation);

} // namespace Platform
