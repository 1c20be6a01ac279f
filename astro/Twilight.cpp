/*
 * Turns crossings of three fixed altitudes into typed dawn and dusk events. One table ties each
 * altitude to its pair of types, and lookups in both directions go through it. A single search
 * covers all three altitudes, so events and failed searches are translated in the order it returns
 * them.
 */
#include "astro/Twilight.h"

#include <algorithm>
#include <cmath>

#include "astro/AltitudeCrossings.h"
#include "astro/SkyBands.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

using Math::kRadiansPerDegree;

struct Kind {
    TwilightType dawn;
    TwilightType dusk;
    double altitudeDegrees;
};

constexpr Kind kKinds[] = {
    {CivilDawn, CivilDusk, kCivilTwilightDegrees},
    {NauticalDawn, NauticalDusk, kNauticalTwilightDegrees},
    {AstronomicalDawn, AstronomicalDusk, kAstronomicalTwilightDegrees},
};

} // namespace

const char* twilightTypeName(TwilightType type)
{
    switch (type) {
    case CivilDawn:
        return "civilDawn";
    case CivilDusk:
        return "civilDusk";
    case NauticalDawn:
        return "nauticalDawn";
    case NauticalDusk:
        return "nauticalDusk";
    case AstronomicalDawn:
        return "astronomicalDawn";
    case AstronomicalDusk:
        return "astronomicalDusk";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

double twilightAltitude(TwilightType type)
{
    for (const Kind& kind : kKinds) {
        if (type == kind.dawn || type == kind.dusk) {
            return kind.altitudeDegrees * kRadiansPerDegree;
        }
    }
    return Math::kNaN;
}

std::optional<std::vector<TwilightEvent>> findTwilight(Object* sun, Object* viewer, double startTD, double endTD,
                                                       const PreciseOptions& options,
                                                       std::vector<TwilightGaveUp>* gaveUp)
{
    std::vector<double> altitudes;
    for (const Kind& kind : kKinds) {
        altitudes.push_back(kind.altitudeDegrees * kRadiansPerDegree);
    }
    std::vector<AltitudeCrossingGaveUp> crossingsGaveUp;
    const std::optional<std::vector<AltitudeCrossing>> crossings
        = findAltitudeCrossings(sun, viewer, altitudes, startTD, endTD, options, &crossingsGaveUp);
    // Returning here leaves gaveUp as the caller passed it, since it is filled only further down.
    if (!crossings) {
        return std::nullopt;
    }
    const auto kindOf = [&](double altitude) -> const Kind& {
        // Position i in altitudes is row i of kKinds, because the loop above filled it in table
        // order. The comparison is exact, so the search has to hand back each altitude bit for bit
        // as it was passed.
        return kKinds[std::find(altitudes.begin(), altitudes.end(), altitude) - altitudes.begin()];
    };
    std::vector<TwilightEvent> events;
    for (const AltitudeCrossing& crossing : *crossings) {
        const Kind& kind = kindOf(crossing._altitude);
        events.push_back({crossing._rising ? kind.dawn : kind.dusk, crossing._julianDateTD});
    }
    if (gaveUp) {
        for (const AltitudeCrossingGaveUp& search : crossingsGaveUp) {
            const Kind& kind = kindOf(search._altitude);
            // Appended without clearing, so one list can collect the failures of several calls.
            gaveUp->push_back(
                {search._rising ? kind.dawn : kind.dusk, search._status, search._afterTD, search._beforeTD});
        }
    }
    return events;
}

} // namespace Astro
