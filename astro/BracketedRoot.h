#pragma once

// Where a function changes sign in a window, by bisection: the function
// is evaluated at both ends, and when they lie on either side of 0 (one
// below it, the other at or above it) the window is halved, keeping the
// half whose ends still differ, until it is no wider than the tolerance;
// the answer is the middle of what is left. No derivative is needed and a
// jump counts as a change of sign (a step is found at the step). An end or
// a midpoint where the function is exactly 0 is the answer itself.
//
// Costs two evaluations for the ends and one per halving:
// log2(width / tolerance) of them, fewer where the variable's doubles run
// out first (WindowSearch.h). A function with several sign changes in the
// window gives one of them.
//
// Statuses (WindowSearch.h): noneInWindow when both ends lie on the same
// side of 0 (a parabola that touches 0 without crossing it, for one);
// notFinite when an end or a midpoint is not finite; budgetSpent when the
// budget ran out before the tolerance was reached.
//
// `budget` counts the evaluations still allowed: each call of the function
// takes one. Pass one counter to every search made for one result.

#include <functional>

#include "astro/WindowSearch.h"

namespace Astro {

WindowSearchResult findBracketedRoot(const std::function<double(double)>& function, const SearchWindow& window,
                                     int& budget);

} // namespace Astro
