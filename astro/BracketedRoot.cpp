/*
 * Evaluates both ends, then halves the bracket while keeping a sign change inside it. The caller's
 * budget is tested before each evaluation, so a search stops with budgetSpent instead of
 * overrunning it.
 */
#include "astro/BracketedRoot.h"

#include <cmath>

namespace Astro {

WindowSearchResult findBracketedRoot(const std::function<double(double)>& function, const SearchWindow& window,
                                     int& budget)
{
    using Status = SearchStatus;
    const double tolerance = WindowOffsets::tolerance(window);
    // The bracket's ends are points the function was given (g.seen).
    WindowOffsets g(function, window, budget);
    if (!WindowOffsets::searchable(window)) {
        return g.answer(Status::noneInWindow);
    }
    double a = 0.0, b = g.seen(window.width);
    if (budget <= 0) {
        return g.answer(Status::budgetSpent);
    }
    const double ga = g(a);
    if (!std::isfinite(ga)) {
        return g.answer(Status::notFinite);
    }
    if (ga == 0.0) {
        return g.answer(Status::found, a);
    }
    if (budget <= 0) {
        return g.answer(Status::budgetSpent);
    }
    const double gb = g(b);
    if (!std::isfinite(gb)) {
        return g.answer(Status::notFinite);
    }
    if (gb == 0.0) {
        return g.answer(Status::found, b);
    }
    // From here on, a keeps this sign and b the other; a midpoint replaces the end whose sign it
    // shares.
    const bool negativeAtA = ga < 0.0;
    if ((gb < 0.0) == negativeAtA) {
        return g.answer(Status::noneInWindow);
    }
    for (;;) {
        // Narrow enough, or no value of the variable left between the ends.
        const double m = g.seen(0.5 * (a + b));
        // With ends 0 and 8 and tolerance 1, the width goes 8, 4, 2, 1 and the loop stops after
        // three midpoints. The negated test also stops on a NaN width.
        if (!(b - a > tolerance) || m == a || m == b) {
            return g.answer(Status::found, 0.5 * (a + b));
        }
        // Tested after the width, so a bracket already narrow enough is still reported as found
        // with no budget left.
        if (budget <= 0) {
            return g.answer(Status::budgetSpent);
        }
        const double gm = g(m);
        if (!std::isfinite(gm)) {
            return g.answer(Status::notFinite);
        }
        if (gm == 0.0) {
            return g.answer(Status::found, m);
        }
        ((gm < 0.0) == negativeAtA ? a : b) = m;
    }
}

} // namespace Astro
