#include "astro/PreciseTransitions.h"

#include <algorithm>
#include <cmath>

#include "astro/TopocentricPlace.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// The secant's second point: close to the guess (the search is seconds off
// for rises and sets), far enough for the difference of two altitudes to be
// exact to many digits.
constexpr double kFirstStepDays = 10.0 / kSecondsPerDay;
// The bracketing search's step: shorter than the time between a grazing
// rise and set that are both real.
constexpr double kBracketStepDays = 10.0 / 1440.0;
// A correction for the threshold's motion up to this size is taken along the
// secant's slope: that slope is good to a few per cent, so the step's error
// stays below 0.1 ms.
constexpr double kLinearStepLimitSeconds = 2e-3;
// Two refined events of one kind closer than this are one event.
constexpr double kSameEventDays = 60.0 / kSecondsPerDay;

CrossingSearch searchNear(double guessTD, const PreciseOptions& options)
{
    return {.guess = guessTD,
            .window = options.searchWindowDays,
            .tolerance = options.toleranceSeconds / kSecondsPerDay,
            .firstStep = kFirstStepDays,
            .scanStep = kBracketStepDays};
}

UpwardCrossing crossAltitude(TopocentricPlace& place, double guessTD, bool rising, double altitude,
                             const PreciseOptions& options, int& budget)
{
    const double sign = rising ? 1.0 : -1.0;
    return findUpwardCrossing([&](double t) { return sign * (place.at(t).altitude - altitude); },
                              searchNear(guessTD, options), budget);
}

} // namespace

UpwardCrossing refineAltitudeCrossing(TopocentricPlace& place, double guessTD, bool rising, double altitude,
                                      const PreciseOptions& options)
{
    int budget = options.maxEvaluationsPerEvent;
    return crossAltitude(place, guessTD, rising, altitude, options, budget);
}

UpwardCrossing refineRiseOrSet(TopocentricPlace& place, double guessTD, bool rising, const PreciseOptions& options)
{
    int budget = options.maxEvaluationsPerEvent;
    const double threshold = place.riseSetAltitude(guessTD);
    UpwardCrossing event = crossAltitude(place, guessTD, rising, threshold, options, budget);
    if (!event) {
        return event;
    }
    // The threshold moves with the body's distance (the Moon's semi-diameter
    // by some 16" between horizon and zenith). Taken again at the event, it
    // usually asks for a step of microseconds, which the slope just found
    // gives to well within the tolerance; a larger step (a guess far off)
    // is solved again from the event, on what is left of the budget.
    const double atEvent = place.riseSetAltitude(event.at);
    if (std::isfinite(atEvent) && atEvent != threshold) {
        const double sign = rising ? 1.0 : -1.0;
        const double step = sign * (atEvent - threshold) / event.slope;
        if (std::fabs(step) < kLinearStepLimitSeconds / kSecondsPerDay) {
            event.at += step;
        } else {
            const int spent = event.evaluations;
            event = crossAltitude(place, event.at, rising, atEvent, options, budget);
            event.evaluations += spent;
        }
    }
    return event;
}

UpwardCrossing refineMeridianPassage(TopocentricPlace& place, double guessTD, bool upper,
                                     const PreciseOptions& options)
{
    int budget = options.maxEvaluationsPerEvent;
    const double target = upper ? 0.0 : Math::kPi;
    // The hour angle grows by a turn a day; measured from the target and
    // reduced to (−π, π], it crosses zero upward once a day, at the passage.
    return findUpwardCrossing([&](double t) { return std::remainder(place.at(t).hourAngle - target, Math::kTwoPi); },
                              searchNear(guessTD, options), budget);
}

std::optional<Transitions> refineTransitions(const Transitions& records, Object* body, Object* viewer,
                                             const PreciseOptions& options)
{
    TopocentricPlace place(body, viewer, options.clock, options.orientation);
    if (!place.isAvailable()) {
        return std::nullopt;
    }
    Transitions refined;
    refined.reserve(records.size());
    for (const Transition& event : records) {
        UpwardCrossing crossing;
        switch (event._type) {
        case Rise:
        case Set:
            crossing = refineRiseOrSet(place, event._julianDateTD, event._type == Rise, options);
            break;
        case Transit:
        case LowerTransit:
            crossing = refineMeridianPassage(place, event._julianDateTD, event._type == Transit, options);
            break;
        }
        if (crossing) {
            refined.push_back({event._type, crossing.at});
        }
    }
    std::stable_sort(refined.begin(), refined.end(),
                     [](const Transition& a, const Transition& b) { return a._julianDateTD < b._julianDateTD; });
    // Two guesses can lead to one event (a search that split one crossing in
    // two at a sample); it is reported once.
    Transitions unique;
    unique.reserve(refined.size());
    for (const Transition& event : refined) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const Transition& other) {
            return other._type == event._type && std::fabs(other._julianDateTD - event._julianDateTD) < kSameEventDays;
        });
        if (!seen) {
            unique.push_back(event);
        }
    }
    return unique;
}

} // namespace Astro
