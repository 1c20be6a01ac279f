#include "astro/BracketedRoot.h"

#include <cmath>

namespace Astro {

WindowSearchResult findBracketedRoot(const std::function<double(double)>& function, const SearchWindow& window,
                                     int& budget)
{
    using Status = SearchStatus;
    const double start = window.start;
    const double tolerance = window.tolerance > 0.0 ? window.tolerance : 0.0;
    int evaluations = 0;
    auto g = [&](double offset) {
        --budget;
        ++evaluations;
        return function(start + offset);
    };
    // The offset of the point the function is given: start + offset, as
    // its variable holds it. The bracket's ends are points it was given.
    auto seen = [start](double offset) { return (start + offset) - start; };
    auto answer = [&](Status status, double offset = Math::kNaN) {
        return WindowSearchResult{status, status == Status::found ? start + offset : Math::kNaN, evaluations};
    };

    if (!(window.width > 0.0) || !std::isfinite(window.width) || !std::isfinite(start)) {
        return answer(Status::noneInWindow);
    }
    double a = 0.0, b = seen(window.width);
    if (budget <= 0) {
        return answer(Status::budgetSpent);
    }
    const double ga = g(a);
    if (!std::isfinite(ga)) {
        return answer(Status::notFinite);
    }
    if (ga == 0.0) {
        return answer(Status::found, a);
    }
    if (budget <= 0) {
        return answer(Status::budgetSpent);
    }
    const double gb = g(b);
    if (!std::isfinite(gb)) {
        return answer(Status::notFinite);
    }
    if (gb == 0.0) {
        return answer(Status::found, b);
    }
    const bool negativeAtA = ga < 0.0;
    if ((gb < 0.0) == negativeAtA) {
        return answer(Status::noneInWindow);
    }
    for (;;) {
        // Narrow enough, or no value of the variable left between the ends.
        const double m = seen(0.5 * (a + b));
        if (!(b - a > tolerance) || m == a || m == b) {
            return answer(Status::found, 0.5 * (a + b));
        }
        if (budget <= 0) {
            return answer(Status::budgetSpent);
        }
        const double gm = g(m);
        if (!std::isfinite(gm)) {
            return answer(Status::notFinite);
        }
        if (gm == 0.0) {
            return answer(Status::found, m);
        }
        ((gm < 0.0) == negativeAtA ? a : b) = m;
    }
}

} // namespace Astro
