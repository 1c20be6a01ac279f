/*
 * Finds an upward zero in up to three stages: secant steps, an outward scan when those break off,
 * and a bracketing method that closes in on the sign change the scan found. The stages share the
 * caller's budget by reference, and it is tested before each evaluation, so the counter is not
 * driven below zero. The closing stage knows nothing of the guess: it is handed a wrapped function
 * and works purely on offsets.
 */
#include "astro/UpwardCrossing.h"

#include <algorithm>
#include <cmath>

#include "toolbox/MathConstants.h"

namespace Astro {

const char* upwardCrossingStatusName(UpwardCrossing::Status status)
{
    switch (status) {
    case UpwardCrossing::Status::found:
        return "found";
    case UpwardCrossing::Status::noCrossing:
        return "noCrossing";
    case UpwardCrossing::Status::budgetSpent:
        return "budgetSpent";
    case UpwardCrossing::Status::notFinite:
        return "notFinite";
    }
    return "";
}

UpwardCrossing findUpwardCrossing(const std::function<double(double)>& function, const CrossingSearch& search,
                                  int& budget)
{
    using Status = UpwardCrossing::Status;
    const double tolerance = search.tolerance;
    const double window = search.window;
    int evaluations = 0;
    // The iteration runs on offsets from the guess, which keep their
    // precision where the variable itself (a Julian date) has few digits to
    // spare.
    auto g = [&](double offset) {
        --budget;
        ++evaluations;
        return function(search.guess + offset);
    };
    // Only a found status carries a place, and this is where the offset is turned back into the
    // function's own variable.
    auto answer = [&](Status status, double offset = Math::kNaN, double slope = Math::kNaN) {
        return UpwardCrossing{status, status == Status::found ? search.guess + offset : Math::kNaN, slope, evaluations};
    };

    if (budget <= 0) {
        return answer(Status::budgetSpent);
    }
    double s0 = 0.0;
    double g0 = g(s0);
    if (!std::isfinite(g0)) {
        return answer(Status::notFinite);
    }
    if (budget <= 0) {
        return answer(Status::budgetSpent);
    }
    // Kept apart because the secant steps overwrite g0, while the scan needs the value at offset 0
    // as the first neighbour on both sides.
    const double atGuess = g0;
    double s1 = g0 < 0.0 ? search.firstStep : -search.firstStep;
    double g1 = g(s1);
    bool metNonFinite = false;
    for (;;) {
        if (!std::isfinite(g1)) {
            metNonFinite = true;
            break;
        }
        const double rise = g1 - g0;
        // Tested before the division below, where a zero rise would give a zero slope. Two exact
        // zeros close together count as the root; any other flat pair goes on to the scan.
        if (rise == 0.0) {
            // Both points round to values the function cannot tell apart.
            if (std::fabs(s1 - s0) < 4.0 * tolerance && g1 == 0.0) {
                return answer(Status::found, s1);
            }
            break;
        }
        const double slope = rise / (s1 - s0);
        if (!(slope > 0.0)) {
            break;
        }
        // With s0 = 0, g0 = -0.2, s1 = 0.1 and g1 = -0.1 the slope is 1 and the next point is 0.1
        // + 0.1 = 0.2.
        const double s2 = s1 - g1 / slope;
        // The negated form also leaves the loop when s2 is NaN. As s2 is an offset, its size is
        // the distance from the guess.
        if (!(std::fabs(s2) <= window)) {
            break;
        }
        // The last point is returned without being evaluated; the slope belongs to the two points
        // before it.
        if (std::fabs(s2 - s1) < tolerance) {
            return answer(Status::found, s2, slope);
        }
        if (budget <= 0) {
            return answer(Status::budgetSpent);
        }
        s0 = s1;
        g0 = g1;
        s1 = s2;
        g1 = g(s2);
    }

    // Scan outward, nearer offsets first, for an upward sign change.
    double a = Math::kNaN, ga = Math::kNaN, b = Math::kNaN, gb = Math::kNaN;
    double previousLeft = atGuess, previousRight = atGuess;
    // Separates a scan cut short by the budget from one that ran to its end, which alone may
    // report noCrossing.
    bool covered = true;
    for (int k = 1; k * search.scanStep <= window && std::isnan(a); ++k) {
        if (budget <= 0) {
            covered = false;
            break;
        }
        const double right = g(k * search.scanStep);
        metNonFinite = metNonFinite || !std::isfinite(right);
        // A NaN at either end fails its comparison, so it cannot form a bracket.
        if (previousRight < 0.0 && right >= 0.0) {
            a = (k - 1) * search.scanStep, ga = previousRight;
            b = k * search.scanStep, gb = right;
            break;
        }
        previousRight = right;
        if (budget <= 0) {
            covered = false;
            break;
        }
        const double left = g(-k * search.scanStep);
        metNonFinite = metNonFinite || !std::isfinite(left);
        // On this side the farther point is the lower end: with k = 2 and a scanStep of 0.5 the
        // bracket runs from -1 to -0.5.
        if (left < 0.0 && previousLeft >= 0.0) {
            a = -k * search.scanStep, ga = left;
            b = -(k - 1) * search.scanStep, gb = previousLeft;
        }
        previousLeft = left;
    }
    if (std::isnan(a)) {
        if (!covered) {
            return answer(Status::budgetSpent);
        }
        // A non-finite value met on the way matters only here; a bracket found elsewhere in the
        // window still gives an answer.
        return answer(metNonFinite ? Status::notFinite : Status::noCrossing);
    }

    // The bracket, on the offsets; the evaluations go on counting.
    const UpwardCrossing closed = closeInOnUpwardCrossing(
        [&](double offset) {
            ++evaluations;
            // Calls the function directly instead of g, because the closing stage takes each
            // evaluation off the budget itself and g would charge it twice.
            return function(search.guess + offset);
        },
        a, ga, b, gb, tolerance, budget);
    return answer(closed.status, closed.at);
}

// Needs a < b and ga < 0 <= gb, and keeps both true at every step, so gb - ga stays positive. With
// a = 0, ga = -1, b = 1 and gb = 3 the first point tried is 1 / 4 = 0.25.
UpwardCrossing closeInOnUpwardCrossing(const std::function<double(double)>& function, double a, double ga, double b,
                                       double gb, double tolerance, int& budget)
{
    using Status = UpwardCrossing::Status;
    int evaluations = 0;
    auto answer = [&](Status status, double at = Math::kNaN) {
        return UpwardCrossing{status, status == Status::found ? at : Math::kNaN, Math::kNaN, evaluations};
    };
    // The bracket itself is the measure here: a step of regula falsi can be
    // small while one end stays far.
    int side = 0;
    for (;;) {
        if (b - a < tolerance) {
            return answer(Status::found, (a * gb - b * ga) / (gb - ga));
        }
        if (budget <= 0) {
            return answer(Status::budgetSpent);
        }
        // The width is at least the tolerance at this point, so the lower bound of the clamp does
        // not exceed the upper one.
        const double s = std::clamp((a * gb - b * ga) / (gb - ga), a + 0.5 * tolerance, b - 0.5 * tolerance);
        --budget;
        ++evaluations;
        const double gs = function(s);
        if (!std::isfinite(gs)) {
            return answer(Status::notFinite);
        }
        if (gs == 0.0) {
            return answer(Status::found, s);
        }
        if (gs < 0.0) {
            a = s, ga = gs;
            // side remembers which end moved last. When the same end moves twice running, the
            // stored value of the other is halved to draw the next point towards it: for a = 0.25,
            // ga = -0.5, b = 1 and gb = 3, halving gb moves that point from about 0.357 to 0.4375.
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
}

} // namespace Astro
