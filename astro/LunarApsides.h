#pragma once

// The Moon's perigees and apogees: the instants at which the distance
// between the Earth's and the Moon's centres (the lunar theory of Luna.h,
// Meeus ch. 47) passes through a minimum or a maximum, with that distance.
// The theory's distance is good to a few kilometres; at an extreme the
// distance changes slowly, so the instant is good to some minutes and the
// distance to the theory's kilometres (Meeus ch. 50's own series for the
// apsides is coarser: up to 31 minutes).
//
// With a PreciseMoon (the precise path's fuller lunar theory), each
// extreme found so is found again on the engine's distance carried to the
// fuller theory's by their difference, a few kilometres that change slowly:
// a parabola through three of its values within a quarter of an hour of
// the extreme (three places of the fuller theory), and its distance given:
// some 0.4 s and 0.02 km from a JPL ephemeris's extremes.
//
// Dates are Julian dates TT. Pure; safe from any thread.

#include <vector>

namespace Astro {

class PreciseMoon;

struct LunarApsis {
    bool perigee;        // else apogee
    double julianDateTT;
    double distanceKm;
};

// Every perigee and apogee in [startTT, endTT), ascending.
std::vector<LunarApsis> lunarApsides(double startTT, double endTT, const PreciseMoon* precise = nullptr);

} // namespace Astro
