/*
 * Finds when the Sun passes three fixed altitudes below the horizon and labels each passage as
 * dawn or dusk. findTwilight samples the Sun once, solves the same samples for each altitude with
 * Transitions, and passes each rough date to refineAltitudeCrossing for the precise instant.
 * Refined instants are then checked against the span, stripped of duplicates and sorted. The
 * kKinds table ties each altitude to its two event types for both the search and twilightAltitude.
 */
#include "astro/Twilight.h"

#include <algorithm>
#include <cmath>

#include "astro/Object.h"
#include "astro/PreciseTransitions.h"
#include "astro/TopocentricPlace.h"
#include "astro/TransformCache.h"
#include "astro/Transitions.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

using Math::kRadiansPerDegree;
// One minute, in days.
constexpr double kSameEventDays = 60.0 / 86400.0;

struct Kind {
    TwilightType dawn;
    TwilightType dusk;
    double altitudeDegrees;
};

constexpr Kind kKinds[] = {
    {CivilDawn, CivilDusk, -6.0},
    {NauticalDawn, NauticalDusk, -12.0},
    {AstronomicalDawn, AstronomicalDusk, -18.0},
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
                                                       const PreciseOptions& options)
{
    TopocentricPlace place(sun, viewer, options.clock);
    // Checked before the span, so a missing place gives nullopt even when the span is empty.
    if (!place.isAvailable()) {
        return std::nullopt;
    }
    std::vector<TwilightEvent> events;
    // Written as a negation so that a NaN bound also ends here.
    if (!(endTD > startTD)) {
        return events;
    }

    // One sampling for the three altitudes, as the documented search samples
    // (the same step, one step past the end for the last segment's fourth
    // sample, light time toward the observer).
    const double interval = std::min(sun->getRiseSetSampleInterval(), (endTD - startTD) * 0.25);
    TransformCache cache;
    // The free function is the global switch; the member call below sets the observer. It comes
    // before sampling because a changed observer clears the cache.
    if (enableRelativity()) {
        cache.enableRelativity(Retainer<Object>(viewer));
    }
    ViewingSamples samples;
    if (!samples.getSamples(sun, viewer, startTD, endTD + interval, interval, cache, nullptr)) {
        return events;
    }

    for (const Kind& kind : kKinds) {
        const double altitude = kind.altitudeDegrees * kRadiansPerDegree;
        Transitions crossings;
        bool upAtStart = false;
        // The result can be ignored: with too few samples the list is empty and the loop does
        // nothing. Culminations are skipped, so a crossing that is not a Rise is a Set.
        crossings.getFromSamples(samples, altitude, -1, upAtStart, true);
        for (const Transition& crossing : crossings) {
            const bool dawn = crossing._type == Rise;
            const double eventTD =
                refineAltitudeCrossing(place, crossing._julianDateTD, dawn, altitude, options).at;
            const TwilightType type = dawn ? kind.dawn : kind.dusk;
            // Two segments' crossings may lead to one instant.
            const bool seen = std::any_of(events.begin(), events.end(), [&](const TwilightEvent& e) {
                return e._type == type && std::fabs(e._julianDateTD - eventTD) < kSameEventDays;
            });
            // The span is tested on the refined instant, since refinement can move an event across
            // a bound. The half-open test gives an event on a shared bound to the later of two
            // adjoining spans, and a NaN instant fails it. Duplicates are matched within one type
            // only, so a dusk and a dawn less than a minute apart both stay.
            if (eventTD >= startTD && eventTD < endTD && !seen) {
                events.push_back({type, eventTD});
            }
        }
    }
    // Events were collected altitude by altitude, so a civil dawn precedes the earlier
    // astronomical dawn until sorted.
    std::sort(events.begin(), events.end(),
              [](const TwilightEvent& a, const TwilightEvent& b) { return a._julianDateTD < b._julianDateTD; });
    return events;
}

} // namespace Astro
