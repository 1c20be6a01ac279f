#include "astro/PreciseTransitions.h"

#include <algorithm>
#include <cmath>

#include "astro/AltitudeCrossings.h"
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
// The altitude's extreme lies within this of the meridian passage: minutes
// for the Moon, whose declination moves fastest, but within some 0.1° of a
// pole.
constexpr double kExtremeWindowDays = 1.0 / 24.0;
// A culmination this far short of the rise/set altitude, or nearer, may
// still reach it at the altitude's extreme: the extreme stands within
// (dδ/dt)²/(2ω² cos φ cos δ)-ish of the passage's altitude, arcminutes for
// the Moon at 70°, and this leaves a wide margin.
constexpr double kExtremeMargin = 0.5 * Math::kRadiansPerDegree;
// Where no neighbouring culmination is listed, the other side of the
// extreme's monotonic stretch is taken this far away: short of the next
// culmination of either kind (some twelve hours for any body).
constexpr double kStretchDays = 0.45;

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

// The lost pair around one culmination (see addGrazingRisesAndSets): a rise
// and a set around a maximum above the horizon, a set and a rise around a
// minimum below it, each closed in on within the extreme's monotonic
// stretch.
void addPairAround(const std::function<double(double)>& overHorizon, const Transitions& events, std::size_t index,
                   const PreciseOptions& options, Transitions& added)
{
    const Transition& culmination = events[index];
    const bool maximum = culmination._type == Transit;
    const double side = maximum ? 1.0 : -1.0; // the sign of the extreme's side
    // A maximum's rise comes before it, its set after; a minimum's set
    // before, its rise after. Either found already: nothing is lost, and
    // nothing need be computed (the extreme lies within the window of the
    // passage, so this errs only toward looking no further).
    const TransitionType first = maximum ? Rise : Set;
    const TransitionType second = maximum ? Set : Rise;
    const double passage = culmination._julianDateTD;
    // The stretch: to the neighbouring culminations, else kStretchDays.
    double previous = passage - kStretchDays, next = passage + kStretchDays;
    for (std::size_t i = index; i-- > 0;) {
        if (events[i]._type == Transit || events[i]._type == LowerTransit) {
            previous = std::max(previous, events[i]._julianDateTD);
            break;
        }
    }
    for (std::size_t i = index + 1; i < events.size(); ++i) {
        if (events[i]._type == Transit || events[i]._type == LowerTransit) {
            next = std::min(next, events[i]._julianDateTD);
            break;
        }
    }
    if (std::any_of(events.begin(), events.end(), [&](const Transition& t) {
            return (t._type == first && t._julianDateTD > previous && t._julianDateTD < passage + kExtremeWindowDays)
                || (t._type == second && t._julianDateTD > passage - kExtremeWindowDays && t._julianDateTD < next);
        })) {
        return;
    }
    const double atPassage = overHorizon(culmination._julianDateTD);
    if (!std::isfinite(atPassage)) {
        return;
    }
    FunctionExtreme extreme{culmination._julianDateTD, atPassage, maximum};
    if (side * atPassage <= 0.0) {
        if (-side * atPassage > kExtremeMargin) {
            return;
        }
        extreme = findExtremeNear(overHorizon, culmination._julianDateTD, maximum, kExtremeWindowDays);
        if (!(side * extreme._value > 0.0)) {
            return;
        }
    }
    const double before = std::max(previous, extreme._julianDateTD - kStretchDays);
    const double after = std::min(next, extreme._julianDateTD + kStretchDays);
    const bool listed = std::any_of(events.begin(), events.end(), [&](const Transition& t) {
        return (t._type == first && t._julianDateTD > before && t._julianDateTD < extreme._julianDateTD)
            || (t._type == second && t._julianDateTD > extreme._julianDateTD && t._julianDateTD < after);
    });
    if (listed) {
        return;
    }
    const double valueBefore = overHorizon(before);
    const double valueAfter = overHorizon(after);
    // The body on the other side at both ends, or the stretch holds no pair.
    if (!(side * valueBefore < 0.0 && side * valueAfter < 0.0)) {
        return;
    }
    const double tolerance = options.toleranceSeconds / kSecondsPerDay;
    // Toward the extreme, the side's sign rises through zero; away from it,
    // it falls.
    int budget = options.maxEvaluationsPerEvent;
    const UpwardCrossing into = closeInOnUpwardCrossing(
        [&](double offset) { return side * overHorizon(before + offset); }, 0.0, side * valueBefore,
        extreme._julianDateTD - before, side * extreme._value, tolerance, budget);
    budget = options.maxEvaluationsPerEvent;
    const UpwardCrossing outOf = closeInOnUpwardCrossing(
        [&](double offset) { return -side * overHorizon(extreme._julianDateTD + offset); }, 0.0, -side * extreme._value,
        after - extreme._julianDateTD, -side * valueAfter, tolerance, budget);
    if (into && outOf) {
        added.push_back({first, before + into.at});
        added.push_back({second, extreme._julianDateTD + outOf.at});
    }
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
    // is solved again from the event, on what is left of the budget. Its
    // move from the guess is the place's own distance's: the graph's
    // position, light time and all, would cost more than the search.
    const double atEvent = threshold + (place.riseSetAltitudeByPlace(event.at) - place.riseSetAltitudeByPlace(guessTD));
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

UpwardCrossing refineMeridianPassage(TopocentricPlace& place, double guessTD, bool upper, const PreciseOptions& options)
{
    int budget = options.maxEvaluationsPerEvent;
    const double target = upper ? 0.0 : Math::kPi;
    // The hour angle grows by a turn a day; measured from the target and
    // reduced to (−π, π], it crosses zero upward once a day, at the passage.
    return findUpwardCrossing([&](double t) { return std::remainder(place.at(t).hourAngle - target, Math::kTwoPi); },
                              searchNear(guessTD, options), budget);
}

std::optional<Transitions> refineTransitions(const Transitions& records, Object* body, Object* viewer,
                                             const PreciseOptions& options, std::vector<TransitionGaveUp>* gaveUp)
{
    TopocentricPlace place(body, viewer, options.clock, options.orientation);
    return refineTransitions(records, place, options, gaveUp);
}

std::optional<Transitions> refineTransitions(const Transitions& records, TopocentricPlace& place,
                                             const PreciseOptions& options, std::vector<TransitionGaveUp>* gaveUp)
{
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
        } else if (gaveUp && crossing.status != UpwardCrossing::Status::noCrossing) {
            gaveUp->push_back({event._type, crossing.status, event._julianDateTD});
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

bool addGrazingRisesAndSets(Transitions& events, Object* body, Object* viewer, const PreciseOptions& options)
{
    TopocentricPlace place(body, viewer, options.clock, options.orientation);
    return addGrazingRisesAndSets(events, place, options);
}

bool addGrazingRisesAndSets(Transitions& events, TopocentricPlace& place, const PreciseOptions& options)
{
    if (!place.isAvailable()) {
        return false;
    }
    const auto overHorizon = [&](double t) { return place.at(t).altitude - place.riseSetAltitude(t); };
    Transitions added;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i]._type == Transit || events[i]._type == LowerTransit) {
            addPairAround(overHorizon, events, i, options, added);
        }
    }
    if (!added.empty()) {
        events.insert(events.end(), added.begin(), added.end());
        std::stable_sort(events.begin(), events.end(),
                         [](const Transition& a, const Transition& b) { return a._julianDateTD < b._julianDateTD; });
    }
    return true;
}

} // namespace Astro
