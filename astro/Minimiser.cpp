/*
 * Narrows a bracket around a minimum by golden-section steps. Positions are offsets from the
 * window's start, passed through WindowOffsets, which also builds the answers; the budget is
 * tested before each evaluation.
 */
#include "astro/Minimiser.h"

#include <cmath>

namespace Astro {

WindowSearchResult findMinimum(const std::function<double(double)>& function, const SearchWindow& window, int& budget)
{
    using Status = SearchStatus;
    const double tolerance = WindowOffsets::tolerance(window);
    // The bracket's ends are points the function was given (f.seen).
    WindowOffsets f(function, window, budget);
    if (!WindowOffsets::searchable(window)) {
        return f.answer(Status::noneInWindow);
    }
    const double g = 0.6180339887498949; // (√5 − 1) / 2
    double a = 0.0, b = f.seen(window.width);
    // Keeps a < c < d < b, with fc and fd the values at c and d.
    double c = f.seen(b - g * (b - a)), d = f.seen(a + g * (b - a));
    if (budget <= 0) {
        return f.answer(Status::budgetSpent);
    }
    double fc = f(c);
    if (!std::isfinite(fc)) {
        return f.answer(Status::notFinite);
    }
    if (budget <= 0) {
        return f.answer(Status::budgetSpent);
    }
    double fd = f(d);
    if (!std::isfinite(fd)) {
        return f.answer(Status::notFinite);
    }
    bool droppedLeft = false, droppedRight = false;
    // Narrow enough, or the two inner points are one value of the variable.
    while (b - a > tolerance && c != d) {
        if (budget <= 0) {
            return f.answer(Status::budgetSpent);
        }
        // Because g² = 1 − g, the surviving inner point already sits at the golden division of the
        // smaller bracket, so one new evaluation is enough. From width 1, c = 0.382 and d = 0.618;
        // dropping the right leaves b = 0.618, d = 0.382 and a new c = 0.236. Equal values drop
        // the left.
        if (fc < fd) {
            b = d, d = c, fd = fc;
            c = f.seen(b - g * (b - a));
            fc = f(c);
            droppedRight = true;
            if (!std::isfinite(fc)) {
                return f.answer(Status::notFinite);
            }
        } else {
            a = c, c = d, fc = fd;
            d = f.seen(a + g * (b - a));
            fd = f(d);
            droppedLeft = true;
            if (!std::isfinite(fd)) {
                return f.answer(Status::notFinite);
            }
        }
    }
    if (!droppedLeft || !droppedRight) {
        return f.answer(Status::noneInWindow);
    }
    return f.answer(Status::found, 0.5 * (a + b));
}

} // namespace Astro
