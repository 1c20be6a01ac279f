#pragma once

// Solar eclipses as one observer sees them: the local contacts of the
// Moon's disc with the Sun's, the greatest eclipse, how much of the Sun's
// diameter and of its disc the Moon covers then, and the Sun's altitude.
//
// Both bodies are taken at their apparent topocentric places
// (TopocentricPlace.h: light time, aberration, nutation, the observer on
// the ellipsoid), so the Moon's parallax, some 57′, is the observer's own;
// their semi-diameters from their radii (SolObject's 696342 km, Luna.h's
// 1737.5 km) at their topocentric distances. With d the angular distance
// between the centres and s_S, s_M the semi-diameters:
//   first and fourth contacts   d = s_S + s_M
//   second and third contacts   d = |s_S − s_M| (total when the Moon is
//                               the larger, annular when the smaller)
//   maximum                     the least d
//   magnitude                   (s_S + s_M − d) / 2 s_S, the fraction of
//                               the Sun's diameter covered
//   obscuration                 the fraction of the Sun's disc covered
// Candidates are the new moons (Meeus's series, MoonPhase.h) at which the
// Moon's geocentric latitude is small enough for its disc, shifted by at
// most its parallax, to reach the Sun's.
//
// Dates are Julian dates TD on the engine's scale (the place's clock maps
// them to the sky's instants, see TopocentricPlace.h). The coefficient file
// must be open.

#include <cstdint>
#include <optional>
#include <vector>

#include "astro/PreciseOptions.h"
#include "astro/WindowSearch.h"

namespace Astro {

class Object;

enum class SolarEclipseType : std::int32_t { Partial, Annular, Total };

// "partial", "annular", "total".
const char* solarEclipseTypeName(SolarEclipseType type);

struct LocalSolarEclipse {
    SolarEclipseType type; // as seen from the place
    double firstContactTD;
    double secondContactTD; // NaN for a partial eclipse
    double maximumTD;
    double thirdContactTD; // NaN for a partial eclipse
    double fourthContactTD;
    double magnitude;            // at the maximum
    double obscuration;          // at the maximum, 0 to 1
    double sunAltitudeAtMaximum; // radians, geometric, topocentric
    // Whether the Sun's upper limb is above the horizon (the rise/set
    // altitude) at the maximum, and at some instant from the first contact
    // to the fourth.
    bool maximumVisible;
    bool visible;
};

// Every solar eclipse that the observer can see (`visible`) with its
// maximum in [startTD, endTD), ascending. nullopt when the graph offers no
// apparent places. An eclipse whose search gave up (its maximum, a
// contact, or their refinement on the fuller lunar theory) is not among
// them, seen or not: it goes to `gaveUp` when that is given, near the new
// moon or the maximum found (TD), ascending.
std::optional<std::vector<LocalSolarEclipse>> findLocalSolarEclipses(Object* sun, Object* moon, Object* viewer,
                                                                     double startTD, double endTD,
                                                                     const PreciseOptions& options = {},
                                                                     std::vector<WindowSearchGaveUp>* gaveUp = nullptr);

} // namespace Astro
