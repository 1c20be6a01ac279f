#include "astro/Minimiser.h"

#include <cmath>

namespace Astro {

WindowSearchResult findMinimum(const std::function<double(double)>& function, const SearchWindow& window,
                               int& budget)
{
    using Status = SearchStatus;
    const double start = window.start;
    const double tolerance = window.tolerance > 0.0 ? window.tolerance : 0.0;
    int evaluations = 0;
    auto f = [&](double offset) {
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
    const double g = 0.6180339887498949; // (√5 − 1) / 2
    double a = 0.0, b = seen(window.width);
    double c = seen(b - g * (b - a)), d = seen(a + g * (b - a));
    if (budget <= 0) {
        return answer(Status::budgetSpent);
    }
    double fc = f(c);
    if (!std::isfinite(fc)) {
        return answer(Status::notFinite);
    }
    if (budget <= 0) {
        return answer(Status::budgetSpent);
    }
    double fd = f(d);
    if (!std::isfinite(fd)) {
        return answer(Status::notFinite);
    }
    bool droppedLeft = false, droppedRight = false;
    // Narrow enough, or the two inner points are one value of the variable.
    while (b - a > tolerance && c != d) {
        if (budget <= 0) {
            return answer(Status::budgetSpent);
        }
        if (fc < fd) {
            b = d, d = c, fd = fc;
            c = seen(b - g * (b - a));
            fc = f(c);
            droppedRight = true;
            if (!std::isfinite(fc)) {
                return answer(Status::notFinite);
            }
        } else {
            a = c, c = d, fc = fd;
            d = seen(a + g * (b - a));
            fd = f(d);
            droppedLeft = true;
            if (!std::isfinite(fd)) {
                return answer(Status::notFinite);
            }
        }
    }
    if (!droppedLeft || !droppedRight) {
        return answer(Status::noneInWindow);
    }
    return answer(Status::found, 0.5 * (a + b));
}

} // namespace Astro
