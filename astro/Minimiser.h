#pragma once

// The least value of a function in a window, by golden-section search
// (Kiefer 1953; Press et al., Numerical Recipes, 3rd ed., 10.2): two inner
// points divide the window in the golden ratio, and each evaluation drops
// the part beyond the worse of them, until the part kept is no wider than
// the tolerance; the answer is its middle. The window must hold one
// minimum and no other (a smooth function near one turning point); no
// derivative is needed.
//
// Costs two evaluations and one per step: log(width / tolerance) / log(φ)
// of them, φ = 1.618…, fewer where the variable's doubles run out first
// (WindowSearch.h).
//
// Statuses (WindowSearch.h): noneInWindow when the part kept still reaches
// an end of the window (the function falls all the way to that end, or is
// flat: the window holds no minimum inside it, and so does a window no
// wider than the tolerance, of which nothing is dropped); notFinite when an
// evaluation is not finite; budgetSpent when the budget ran out before the
// tolerance was reached.
//
// `budget` counts the evaluations still allowed: each call of the function
// takes one. Pass one counter to every search made for one result.

#include <functional>

#include "astro/WindowSearch.h"

namespace Astro {

WindowSearchResult findMinimum(const std::function<double(double)>& function, const SearchWindow& window, int& budget);

} // namespace Astro
