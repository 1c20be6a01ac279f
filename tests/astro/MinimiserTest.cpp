/*
 * Runs Astro::findMinimum over a table of synthetic functions and compares the status, the place
 * found and the evaluations spent with what the row allows. The rows cover smooth, kinked and flat
 * minima, functions with no minimum inside the window, values that are not numbers, small budgets,
 * and windows starting at a Julian date, where the coarse spacing of doubles limits the result.
 */
#include "astro/Minimiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "toolbox/MathConstants.h"

namespace {

using Math::kNaN;
using Status = Astro::SearchStatus;

// A Julian date of 2024, where neighbouring doubles lie 4.7e-10 days apart.
constexpr double kJulianDate = 2460400.5;

// One search and the outcome it must have. Where the status is not `found`, `at` is kNaN and
// `within` plays no part.
struct Case {
    const char* name;
    std::function<double(double)> function;
    Astro::SearchWindow window;
    // The evaluations the search may spend; a row where they run out too early expects budgetSpent
    // and no place.
    int budget;
    Status status;
    double at;       // want, when found
    double within;   // how far `at` may be from it
    int evaluations; // at most
};

TEST(MinimiserTest, SyntheticFunctions)
{
    // Slightly more than the true spacing of doubles here (5.5e-10 against 4.7e-10 days), so the
    // last row's 2 ulp allow an error of about two steps.
    const double ulp = kJulianDate * std::numeric_limits<double>::epsilon();
    const Astro::SearchWindow unit{.start = 0.0, .width = 1.0, .tolerance = 1e-9};
    // The tolerance is in days: 1e-7 is about 9 ms, some 200 times the spacing of doubles at this
    // date.
    const Astro::SearchWindow day{.start = kJulianDate, .width = 1.0, .tolerance = 1e-7};
    // A lowest value at an end of the window does not count as a minimum: the rising and falling
    // lines expect noneInWindow, not an end point.
    const Case cases[] = {
        {"a parabola touching zero", [](double x) { return (x - 0.3) * (x - 0.3); }, unit, 100, Status::found, 0.3,
         1e-8, 48},
        {"a V", [](double x) { return std::fabs(x - 0.3); }, unit, 100, Status::found, 0.3, 1e-9, 48},
        // Any point of the floor will do.
        {"a well with a flat floor", [](double x) { return x > 0.3 && x < 0.4 ? -1.0 : 0.0; }, unit, 100, Status::found,
         0.35, 0.05, 48},
        {"a rising line", [](double x) { return x; }, unit, 100, Status::noneInWindow, kNaN, 0.0, 48},
        {"a falling line", [](double x) { return -x; }, unit, 100, Status::noneInWindow, kNaN, 0.0, 48},
        {"a constant", [](double) { return 1.0; }, unit, 100, Status::noneInWindow, kNaN, 0.0, 48},
        {"a step", [](double x) { return x < 0.3 ? 1.0 : 0.0; }, unit, 100, Status::noneInWindow, kNaN, 0.0, 48},
        {"a window narrower than the tolerance",
         [](double x) { return (x - 0.3) * (x - 0.3); },
         {.start = 0.0, .width = 1e-10, .tolerance = 1e-9},
         100,
         Status::noneInWindow,
         kNaN,
         0.0,
         2},
        {"not a number everywhere", [](double) { return kNaN; }, unit, 100, Status::notFinite, kNaN, 0.0, 1},
        {"not a number near the minimum",
         [](double x) { return std::fabs(x - 0.3) < 1e-3 ? kNaN : (x - 0.3) * (x - 0.3); }, unit, 100,
         Status::notFinite, kNaN, 0.0, 48},
        {"a budget of one", [](double x) { return (x - 0.3) * (x - 0.3); }, unit, 1, Status::budgetSpent, kNaN, 0.0, 1},
        {"a budget too small for the tolerance", [](double x) { return (x - 0.3) * (x - 0.3); }, unit, 20,
         Status::budgetSpent, kNaN, 0.0, 20},
        {"an empty window",
         [](double x) { return x; },
         {.start = 0.0, .width = -1.0, .tolerance = 1e-9},
         100,
         Status::noneInWindow,
         kNaN,
         0.0,
         0},
        // A tolerance of 0 ends where the two inner points become one.
        {"a tolerance of 0",
         [](double x) { return std::fabs(x - 0.3); },
         {.start = 0.0, .width = 1.0, .tolerance = 0.0},
         200,
         Status::found,
         0.3,
         1e-15,
         100},
        // At a Julian date the offsets keep their precision, and a
        // tolerance below the dates' spacing (or 0) still ends.
        {"a parabola at a Julian date",
         [](double t) {
             // Subtracting the two dates first leaves a small difference that keeps its digits;
             // squaring whole Julian dates would drown it in rounding.
             const double hours = (t - (kJulianDate + 0.3)) * 24.0;
             return hours * hours;
         },
         day, 100, Status::found, kJulianDate + 0.3, 2e-7, 40},
        {"a V at a Julian date, a tolerance of 0",
         [](double t) { return std::fabs(t - (kJulianDate + 0.3)); },
         {.start = kJulianDate, .width = 1.0, .tolerance = 0.0},
         100,
         Status::found,
         kJulianDate + 0.3,
         2.0 * ulp,
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // findMinimum lowers the variable it is given, so the row's own budget is copied and stays
        // available for the comparison below.
        int budget = c.budget;
        const Astro::WindowSearchResult got = Astro::findMinimum(c.function, c.window, budget);
        EXPECT_EQ(got.status, c.status) << "want " << Astro::searchStatusName(c.status) << ", got "
                                        << Astro::searchStatusName(got.status);
        EXPECT_EQ(static_cast<bool>(got), c.status == Status::found);
        // With 100 granted and 48 spent, 52 must be left.
        EXPECT_EQ(budget, c.budget - got.evaluations) << "every evaluation takes one from the budget";
        EXPECT_LE(got.evaluations, c.evaluations);
        EXPECT_GE(budget, 0);
        if (c.status == Status::found) {
            EXPECT_NEAR(got.at, c.at, c.within) << "want " << c.at << ", got " << got.at;
        } else {
            // A failed search must not leave a plausible place behind. NaN is unequal to
            // everything, itself included, hence isnan rather than a distance check.
            EXPECT_TRUE(std::isnan(got.at)) << got.at;
        }
    }
}

} // namespace
