#include "astro/PreciseTransitions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "astro/TopocentricPlace.h"

namespace Astro {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSecondsPerDay = 86400.0;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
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

struct Root {
    double offsetDays = kNaN; // from the guess
    double slope = kNaN;      // of the increasing function at the root, per day
};

// Finds where g(t) = sign · value(t) crosses zero upward, near guessTD.
// Secant steps from the guess; when they leave the window, stall or meet a
// falling stretch, a scan outward in steps of kBracketStepDays finds the
// nearest upward crossing and the Illinois variant of regula falsi closes in
// on it (Dahlquist and Björck, Numerical Methods, 6.2.3).
template <typename Value>
Root solveNear(Value&& value, double guessTD, double sign, const PreciseOptions& options)
{
    const double tolerance = options.toleranceSeconds / kSecondsPerDay;
    const double window = options.searchWindowDays;
    int budget = options.maxEvaluationsPerEvent;
    auto g = [&](double offset) {
        --budget;
        return sign * value(guessTD + offset);
    };

    double s0 = 0.0;
    double g0 = g(s0);
    if (!std::isfinite(g0)) {
        return {};
    }
    const double atGuess = g0;
    double s1 = g0 < 0.0 ? kFirstStepDays : -kFirstStepDays;
    double g1 = g(s1);
    while (budget > 0 && std::isfinite(g1)) {
        const double rise = g1 - g0;
        if (rise == 0.0) {
            // Both dates round to values the positions cannot tell apart.
            if (std::fabs(s1 - s0) < 4.0 * tolerance && g1 == 0.0) {
                return {s1, kNaN};
            }
            break;
        }
        const double slope = rise / (s1 - s0);
        if (!(slope > 0.0)) {
            break;
        }
        const double s2 = s1 - g1 / slope;
        if (!(std::fabs(s2) <= window)) {
            break;
        }
        if (std::fabs(s2 - s1) < tolerance) {
            return {s2, slope};
        }
        s0 = s1;
        g0 = g1;
        s1 = s2;
        g1 = g(s2);
    }

    // Scan outward, nearer offsets first, for an upward crossing.
    double a = kNaN, ga = kNaN, b = kNaN, gb = kNaN;
    double previousLeft = atGuess, previousRight = atGuess;
    for (int k = 1; k * kBracketStepDays <= window && budget > 0 && std::isnan(a); ++k) {
        const double right = g(k * kBracketStepDays);
        if (previousRight < 0.0 && right >= 0.0) {
            a = (k - 1) * kBracketStepDays, ga = previousRight;
            b = k * kBracketStepDays, gb = right;
            break;
        }
        previousRight = right;
        const double left = g(-k * kBracketStepDays);
        if (left < 0.0 && previousLeft >= 0.0) {
            a = -k * kBracketStepDays, ga = left;
            b = -(k - 1) * kBracketStepDays, gb = previousLeft;
        }
        previousLeft = left;
    }
    if (std::isnan(a)) {
        return {};
    }
    // The bracket itself is the measure here: a step of regula falsi can be
    // small while one end stays far. No slope is reported: the ends are too
    // close for one (a Julian date resolves some 40 µs).
    int side = 0;
    while (budget > 0 && b - a >= tolerance) {
        const double s = (a * gb - b * ga) / (gb - ga);
        const double gs = g(s);
        if (!std::isfinite(gs)) {
            return {};
        }
        if (gs < 0.0) {
            a = s, ga = gs;
            if (side == -1) {
                gb *= 0.5;
            }
            side = -1;
        } else {
            b = s, gb = gs;
            if (side == 1) {
                ga *= 0.5;
            }
            side = 1;
        }
    }
    if (b - a < tolerance) {
        return {(a * gb - b * ga) / (gb - ga), kNaN};
    }
    return {};
}

} // namespace

double refineAltitudeCrossing(TopocentricPlace& place, double guessTD, bool rising, double altitude,
                              const PreciseOptions& options)
{
    const Root root = solveNear([&](double t) { return place.at(t).altitude - altitude; }, guessTD,
                                rising ? 1.0 : -1.0, options);
    return guessTD + root.offsetDays;
}

double refineRiseOrSet(TopocentricPlace& place, double guessTD, bool rising, const PreciseOptions& options)
{
    const double sign = rising ? 1.0 : -1.0;
    const double threshold = place.riseSetAltitude(guessTD);
    const Root root =
        solveNear([&](double t) { return place.at(t).altitude - threshold; }, guessTD, sign, options);
    double eventTD = guessTD + root.offsetDays;
    if (std::isnan(eventTD)) {
        return kNaN;
    }
    // The threshold moves with the body's distance (the Moon's semi-diameter
    // by some 16" between horizon and zenith). Taken again at the event, it
    // usually asks for a step of microseconds, which the slope just found
    // gives to well within the tolerance; a larger step (a guess far off)
    // is solved again from the event.
    const double atEvent = place.riseSetAltitude(eventTD);
    if (std::isfinite(atEvent) && atEvent != threshold) {
        const double step = sign * (atEvent - threshold) / root.slope;
        if (std::fabs(step) < kLinearStepLimitSeconds / kSecondsPerDay) {
            eventTD += step;
        } else {
            eventTD = refineAltitudeCrossing(place, eventTD, rising, atEvent, options);
        }
    }
    return eventTD;
}

double refineMeridianPassage(TopocentricPlace& place, double guessTD, bool upper, const PreciseOptions& options)
{
    const double target = upper ? 0.0 : kPi;
    // The hour angle grows by a turn a day; measured from the target and
    // reduced to (−π, π], it crosses zero upward once a day, at the passage.
    const Root root = solveNear([&](double t) { return std::remainder(place.at(t).hourAngle - target, kTwoPi); },
                                guessTD, 1.0, options);
    return guessTD + root.offsetDays;
}

std::optional<Transitions> refineTransitions(const Transitions& records, Object* body, Object* viewer,
                                             const PreciseOptions& options)
{
    TopocentricPlace place(body, viewer, options.clock);
    if (!place.isAvailable()) {
        return std::nullopt;
    }
    Transitions refined;
    refined.reserve(records.size());
    for (const Transition& event : records) {
        double eventTD = kNaN;
        switch (event._type) {
        case Rise:
        case Set:
            eventTD = refineRiseOrSet(place, event._julianDateTD, event._type == Rise, options);
            break;
        case Transit:
        case LowerTransit:
            eventTD = refineMeridianPassage(place, event._julianDateTD, event._type == Transit, options);
            break;
        }
        if (std::isfinite(eventTD)) {
            refined.push_back({event._type, eventTD});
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
