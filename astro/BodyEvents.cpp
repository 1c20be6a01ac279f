/*
 * Turns a coarse list of guessed events into refined ones, then builds the spans above the
 * altitude from the starting state and the refined rises and sets. The same place object supplies
 * the starting altitude, the samples and every refinement. Guesses pass through in order: refine,
 * drop if outside the span, drop if a repeat, keep.
 */
#include "astro/BodyEvents.h"

#include <algorithm>
#include <cmath>

#include "astro/Object.h"
#include "astro/PreciseTransitions.h"
#include "astro/PlaceSamples.h"
#include "astro/TopocentricPlace.h"

namespace Astro {

namespace {

// Two refined events of one kind closer than this are one event.
constexpr double kSameEventDays = 60.0 / 86400.0;

} // namespace

std::optional<BodyEvents> findBodyEvents(Object* body, Object* viewer, double startTD, double endTD, double altitude,
                                         const PreciseOptions& options)
{
    TopocentricPlace place(body, viewer, options.clock, options.orientation);
    if (!place.isAvailable()) {
        return std::nullopt;
    }
    BodyEvents result;
    if (!(endTD > startTD)) {
        return result;
    }
    // Strictly above: a centre exactly at the altitude counts as down.
    result.upAtStart = place.at(startTD).altitude > altitude;

    // The documented search's events as guesses (getTransitions2's span and
    // interval), on samples of the apparent place, which its knots make
    // cheap.
    const double interval = std::min(body->getRiseSetSampleInterval(), (endTD - startTD) * 0.25);
    // A span of 0.1 day caps the step at 0.025 day, and the samples then run 0.025 day past endTD.
    ViewingSamples samples;
    Transitions guesses;
    bool searchUpAtStart = false;
    // If sampling fails, the guesses stay empty: the result has no events, and its spans follow
    // from upAtStart alone.
    if (appendPlaceSamples(place, startTD, endTD + interval, interval, samples)) {
        guesses.getFromSamples(samples, altitude, -1, searchUpAtStart, false);
    }

    std::vector<SkyChange> changes;
    for (const Transition& guess : guesses) {
        double eventTD = NAN;
        switch (guess._type) {
        case Rise:
        case Set:
            eventTD = refineAltitudeCrossing(place, guess._julianDateTD, guess._type == Rise, altitude, options).at;
            break;
        case Transit:
            eventTD = refineMeridianPassage(place, guess._julianDateTD, true, options).at;
            break;
        case LowerTransit:
            continue;
        }
        // Negated so that a NaN instant fails the test too. Refining can also move a guess across
        // either end of the span, so the check must follow it.
        if (!(eventTD >= startTD && eventTD < endTD)) {
            continue;
        }
        const bool seen = std::any_of(result.events.begin(), result.events.end(), [&](const Transition& e) {
            return e._type == guess._type && std::fabs(e._julianDateTD - eventTD) < kSameEventDays;
        });
        if (!seen) {
            result.events.push_back({guess._type, eventTD});
            // A transit leaves the body on the same side of the altitude, so it adds no change to
            // the spans.
            if (isRiseOrSet(guess._type)) {
                changes.push_back({eventTD, guess._type == Rise});
            }
        }
    }
    std::sort(result.events.begin(), result.events.end(),
              [](const Transition& a, const Transition& b) { return a._julianDateTD < b._julianDateTD; });
    result.up = spansOf(result.upAtStart, std::move(changes), startTD, endTD);
    return result;
}

} // namespace Astro
