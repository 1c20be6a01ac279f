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

#include "astro/WindowSearch.h"

namespace Astro {

class PreciseMoon;

struct LunarApsis {
    bool perigee; // else apogee
    double julianDateTT;
    double distanceKm;
};

// An apsis whose search gave up (its evaluations spent, a distance that
// is not finite): which, near which instant (TT), and why.
struct LunarApsisGaveUp {
    bool perigee;
    double nearTT;
    SearchStatus status;
};

// Every perigee and apogee in [startTT, endTT), ascending. One whose
// search or refinement gave up is not among them: it goes to `gaveUp` when
// that is given, ascending.
std::vector<LunarApsis> lunarApsides(double startTT, double endTT, const PreciseMoon* precise = nullptr,
                                     std::vector<LunarApsisGaveUp>* gaveUp = nullptr);

} // namespace Astro
