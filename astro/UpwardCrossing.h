#pragma once

// Where a continuous function of one variable crosses zero upward (from
// negative to zero or positive) near a first guess: the solver of the
// precise almanac (PreciseTransitions.h), which hands it a body's altitude
// less the rise/set altitude, or its hour angle, as functions of the Julian
// date TD. Nothing in it knows about the sky.
//
// Method. Secant steps from the guess (its second point `firstStep` to the
// side where the function should cross: ahead when it is negative at the
// guess, behind otherwise), for as long as each step keeps a positive slope
// and stays within the window; they stop once a step is shorter than the
// tolerance. When they leave the window, stall or meet a falling stretch, a
// scan outward from the guess in steps of `scanStep`, nearer offsets first,
// finds the nearest upward sign change, and the Illinois variant of regula
// falsi closes in on it (Dahlquist and Björck, Numerical Methods, 6.2.3),
// each step at least half the tolerance inside the bracket, so that every
// evaluation shrinks it by that much: a step that lands on the root itself
// (a straight line) then closes the bracket at the next one.
//
// What counts as found: a point where the secant steps converged, with the
// slope they measured there, or a bracket narrower than the tolerance
// around an upward sign change (no slope: its ends are too close for one).
// A function that touches zero from below without crossing (a parabola's
// vertex on the axis) is found at the touching point when the secant steps
// converge onto it, as the limit of two crossings that merge; one that
// stays below zero in the window has no crossing. A jump from negative to
// positive (a step function) is found at the jump, to within the
// tolerance. Downward crossings and downward jumps are passed over.
//
// Failures say why there is no answer:
//   noCrossing  the window was searched and holds no upward crossing
//   budgetSpent the evaluations ran out first
//   notFinite   the function gave NaN or an infinity where the search
//               needed a value (at the guess, while closing in, or
//               somewhere in a window that showed no crossing elsewhere)
//
// `budget` counts the evaluations still allowed: each call of the function
// takes one, and the search stops when none is left. Pass the same counter
// to every search made for one result, so that they share one budget.

#include <functional>

#include "toolbox/MathConstants.h"

namespace Astro {

struct CrossingSearch {
    double guess = 0.0;     // the first guess, in the function's variable
    double window = 0.0;    // how far from the guess to look, > 0
    double tolerance = 0.0; // how closely to locate the crossing, > 0
    double firstStep = 0.0; // the secant's second point from the guess, > 0
    double scanStep = 0.0;  // the scan's step, > 0: shorter than the gap between two crossings
};

struct UpwardCrossing {
    enum class Status { found, noCrossing, budgetSpent, notFinite };

    Status status = Status::noCrossing;
    // Where the function crosses zero; NaN unless found.
    double at = Math::kNaN;
    // The function's slope there, per unit of the variable, from the last
    // secant step; NaN when a bracket closed instead, or unless found.
    double slope = Math::kNaN;
    // Calls of the function made.
    int evaluations = 0;

    explicit operator bool() const noexcept { return status == Status::found; }
};

// "found", "noCrossing", "budgetSpent", "notFinite".
const char* upwardCrossingStatusName(UpwardCrossing::Status status);

UpwardCrossing findUpwardCrossing(const std::function<double(double)>& function, const CrossingSearch& search,
                                  int& budget);

} // namespace Astro
