/*
 * Runs findBracketedRoot over a table of small functions with known roots, jumps and bad values,
 * and holds each result to the status, place and number of evaluations the table gives. The budget
 * is the caller's counter, which the search lowers by one for each evaluation, so that several
 * searches can draw on the same one. What the search goes by is a change of sign between the
 * window's ends: a function that touches zero inside and turns back counts as having no root.
 */
#include "astro/BracketedRoot.h"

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
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One search and what it must give. For any status but found, `at` is NaN and `within` is not
// looked at.
struct Case {
    const char* name;
    std::function<double(double)> function;
    Astro::SearchWindow window;
    int budget;
    Status status;
    double at;       // want, when found
    // 0.0 asks for the exact double, as where the function is zero at the window's end or its
    // midpoint.
    double within;   // how far `at` may be from it
    // A ceiling, not an exact count: two for the ends and one for each halving. From a width of 1
    // down to 1e-9 takes 30 halvings (2^30 is about 1.07e9), so 32; down to 1e-7 takes 24, so 26.
    int evaluations; // at most
};

TEST(BracketedRootTest, SyntheticFunctions)
{
    // Epsilon is the spacing of doubles at 1, so the product is about 5.5e-10, a little more than
    // the spacing at this date: an answer one double away passes, two away fails.
    const double ulp = kJulianDate * std::numeric_limits<double>::epsilon();
    const Astro::SearchWindow unit{.start = 0.0, .width = 1.0, .tolerance = 1e-9};
    // 1e-7 days is about 9 ms and some 200 times the spacing of the dates, so here the tolerance
    // ends the search and not the spacing.
    const Astro::SearchWindow day{.start = kJulianDate, .width = 1.0, .tolerance = 1e-7};
    // The step is never zero, yet its change of sign is enough for found. The NaN inside is met at
    // the first midpoint, 0.5, hence three evaluations. The empty window gives none without a
    // single call, although its function is zero there.
    const Case cases[] = {
        {"a rising line", [](double x) { return x - 0.3; }, unit, 100, Status::found, 0.3, 1e-9, 32},
        {"a falling line", [](double x) { return 0.3 - x; }, unit, 100, Status::found, 0.3, 1e-9, 32},
        {"a line without a root in the window", [](double x) { return x - 1.5; }, unit, 100, Status::noneInWindow, kNaN,
         0.0, 2},
        {"a parabola touching zero from below", [](double x) { return -(x - 0.3) * (x - 0.3); }, unit, 100,
         Status::noneInWindow, kNaN, 0.0, 2},
        {"a parabola touching zero from above", [](double x) { return (x - 0.3) * (x - 0.3); }, unit, 100,
         Status::noneInWindow, kNaN, 0.0, 2},
        {"a step", [](double x) { return x < 0.3 ? -1.0 : 1.0; }, unit, 100, Status::found, 0.3, 1e-9, 32},
        {"zero at the window's end", [](double x) { return x - 1.0; }, unit, 100, Status::found, 1.0, 0.0, 2},
        {"zero at a midpoint", [](double x) { return x - 0.5; }, unit, 100, Status::found, 0.5, 0.0, 3},
        {"not a number at the start", [](double) { return kNaN; }, unit, 100, Status::notFinite, kNaN, 0.0, 1},
        {"infinite at the end", [](double x) { return x < 1.0 ? -1.0 : kInfinity; }, unit, 100, Status::notFinite, kNaN,
         0.0, 2},
        {"not a number inside", [](double x) { return x > 0.4 && x < 0.6 ? kNaN : x - 0.3; }, unit, 100,
         Status::notFinite, kNaN, 0.0, 3},
        {"a budget of one", [](double x) { return x - 0.3; }, unit, 1, Status::budgetSpent, kNaN, 0.0, 1},
        {"a budget too small for the tolerance", [](double x) { return x - 0.3; }, unit, 10, Status::budgetSpent, kNaN,
         0.0, 10},
        {"an empty window",
         [](double x) { return x - 0.3; },
         {.start = 0.3, .width = 0.0, .tolerance = 1e-9},
         100,
         Status::noneInWindow,
         kNaN,
         0.0,
         0},
        // A tolerance of 0 ends where the doubles between the ends run out.
        {"a tolerance of 0",
         [](double x) { return x - 0.3; },
         {.start = 0.0, .width = 1.0, .tolerance = 0.0},
         200,
         Status::found,
         0.3,
         1e-16,
         60},
        // ... and one whose root lies among the denormals ends by its budget.
        {"a tolerance of 0 at a root near 0",
         [](double x) { return x - 1e-300; },
         {.start = 0.0, .width = 1.0, .tolerance = 0.0},
         200,
         Status::budgetSpent,
         kNaN,
         0.0,
         200},
        // At a Julian date the offsets keep their precision, and a
        // tolerance below the dates' spacing (or 0) still ends.
        {"a line at a Julian date", [](double t) { return (t - (kJulianDate + 0.3)) * 360.0; }, day, 100, Status::found,
         kJulianDate + 0.3, 1e-7, 26},
        {"a step at a Julian date", [](double t) { return t < kJulianDate + 0.3 ? -1.0 : 1.0; }, day, 100,
         Status::found, kJulianDate + 0.3, 1e-7, 26},
        {"a tolerance below the spacing of Julian dates",
         [](double t) { return t - (kJulianDate + 0.3); },
         {.start = kJulianDate, .width = 1.0, .tolerance = 1e-12},
         100,
         Status::found,
         kJulianDate + 0.3,
         ulp,
         34},
        {"a tolerance of 0 at a Julian date",
         [](double t) { return t - (kJulianDate + 0.3); },
         {.start = kJulianDate, .width = 1.0, .tolerance = 0.0},
         100,
         Status::found,
         kJulianDate + 0.3,
         ulp,
         34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const and the search counts down the variable it is given, so each case
        // works on a copy.
        int budget = c.budget;
        const Astro::WindowSearchResult got = Astro::findBracketedRoot(c.function, c.window, budget);
        EXPECT_EQ(got.status, c.status) << "want " << Astro::searchStatusName(c.status) << ", got "
                                        << Astro::searchStatusName(got.status);
        EXPECT_EQ(static_cast<bool>(got), c.status == Status::found);
        EXPECT_EQ(budget, c.budget - got.evaluations) << "every evaluation takes one from the budget";
        EXPECT_LE(got.evaluations, c.evaluations);
        EXPECT_GE(budget, 0);
        if (c.status == Status::found) {
            EXPECT_NEAR(got.at, c.at, c.within) << "want " << c.at << ", got " << got.at;
        } else {
            // NaN equals nothing, itself included, so EXPECT_NEAR could not confirm it.
            EXPECT_TRUE(std::isnan(got.at)) << got.at;
        }
    }
}

// Searches that share a counter share one budget.
TEST(BracketedRootTest, SearchesShareOneBudget)
{
    const auto line = [](double x) { return x - 0.3; };
    const Astro::SearchWindow window{.start = 0.0, .width = 1.0, .tolerance = 1e-9};
    // Enough for one search but not for two: the first may take up to 32, as in the table, which
    // leaves 8 for a second one with the same work to do.
    int budget = 40;
    const Astro::WindowSearchResult first = Astro::findBracketedRoot(line, window, budget);
    ASSERT_TRUE(first);
    const Astro::WindowSearchResult second = Astro::findBracketedRoot(line, window, budget);
    EXPECT_EQ(second.status, Status::budgetSpent);
    EXPECT_EQ(budget, 0);
    // A search cut short still reports the evaluations it made, so the two counts add up to the
    // whole budget.
    EXPECT_EQ(first.evaluations + second.evaluations, 40);
}

} // namespace
