#include "astro/UpwardCrossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "toolbox/MathConstants.h"

namespace {

using Status = Astro::UpwardCrossing::Status;

// The precise almanac's search, in days: two hours' window, 0.1 ms, a
// secant's second point 10 s on, a scan in 10-minute steps.
constexpr double kSecond = 1.0 / 86400.0;
const Astro::CrossingSearch kSearch{.guess = 0.0,
                                    .window = 2.0 / 24.0,
                                    .tolerance = 1e-4 * kSecond,
                                    .firstStep = 10.0 * kSecond,
                                    .scanStep = 10.0 / 1440.0};
using Math::kNaN;

struct Case {
    const char* name;
    std::function<double(double)> function;
    int budget;
    Status status;
    double at;       // want, when found
    double within;   // how far `at` may be from it
    int evaluations; // at most
};

std::vector<Case> syntheticCases()
{
    const double tolerance = kSearch.tolerance;
    return {
        {"a line crossing ahead", [](double x) { return x - 0.01; }, 40, Status::found, 0.01, tolerance, 3},
        {"a line crossing behind", [](double x) { return 2.0 * (x + 0.01); }, 40, Status::found, -0.01, tolerance, 3},
        {"a falling line", [](double x) { return -x; }, 40, Status::noCrossing, kNaN, 0.0, 26},
        {"a line crossing beyond the window", [](double x) { return x - 0.1; }, 40, Status::noCrossing, kNaN, 0.0, 26},
        // Falling at the guess, straight where it rises: regula falsi lands on
        // the root at its first step, exactly.
        {"a V with a straight upward branch", [](double x) { return std::fabs(x - 0.01) - 0.006; }, 40, Status::found,
         0.016, tolerance, 10},
        {"a parabola touching zero", [](double x) { return -(x - 2e-4) * (x - 2e-4); }, 40, Status::found, 2e-4,
         3.0 * tolerance, 30},
        {"a parabola below zero", [](double x) { return -(x - 2e-4) * (x - 2e-4) - 1e-6; }, 40, Status::noCrossing,
         kNaN, 0.0, 30},
        {"a parabola crossing twice", [](double x) { return x * x - 4e-4; }, 40, Status::found, 0.02, tolerance, 12},
        {"a step", [](double x) { return x < 0.013 ? -1.0 : 1.0; }, 40, Status::found, 0.013, tolerance, 30},
        {"a step down", [](double x) { return x < 0.013 ? 1.0 : -1.0; }, 40, Status::noCrossing, kNaN, 0.0, 26},
        {"not a number at the guess", [](double) { return kNaN; }, 40, Status::notFinite, kNaN, 0.0, 1},
        {"not a number past the guess", [](double x) { return x > 0.001 ? kNaN : -1.0; }, 40, Status::notFinite, kNaN,
         0.0, 26},
        {"a budget of one", [](double x) { return x - 0.01; }, 1, Status::budgetSpent, kNaN, 0.0, 1},
        {"a budget too small for the scan", [](double x) { return -x; }, 10, Status::budgetSpent, kNaN, 0.0, 10},
    };
}

// The table's functions, of the offset from `origin`, searched from a guess
// at `origin` (0, or a Julian date where neighbouring doubles lie 4.7e-10
// days apart, two fifths of the tolerance): each answer within its limit
// and one spacing of the doubles there. At a Julian date the points the
// function is given are rounded to that spacing, so that a line's secant
// lands beside the root and may take `moreSteps` steps more.
void checkSyntheticCases(double origin, int moreSteps)
{
    const double spacing = origin * std::numeric_limits<double>::epsilon();
    Astro::CrossingSearch search = kSearch;
    search.guess = origin;
    for (const Case& c : syntheticCases()) {
        SCOPED_TRACE(c.name);
        int budget = c.budget;
        const auto shifted = [&c, origin](double x) { return c.function(x - origin); };
        const Astro::UpwardCrossing got = Astro::findUpwardCrossing(shifted, search, budget);
        EXPECT_EQ(got.status, c.status) << "want " << Astro::upwardCrossingStatusName(c.status) << ", got "
                                        << Astro::upwardCrossingStatusName(got.status);
        EXPECT_EQ(static_cast<bool>(got), c.status == Status::found);
        EXPECT_EQ(budget, c.budget - got.evaluations) << "every evaluation takes one from the budget";
        EXPECT_LE(got.evaluations, c.evaluations + moreSteps);
        EXPECT_GE(budget, 0);
        if (c.status == Status::found) {
            EXPECT_NEAR(got.at - origin, c.at, c.within + spacing)
                << "off by " << (got.at - origin - c.at) / kSecond << " s";
        } else {
            EXPECT_TRUE(std::isnan(got.at)) << got.at;
        }
    }
}

TEST(UpwardCrossingTest, SyntheticFunctions)
{
    checkSyntheticCases(0.0, 0);
}

TEST(UpwardCrossingTest, SyntheticFunctionsAtAJulianDate)
{
    checkSyntheticCases(2460400.5, 1);
}

// The closing in alone, on brackets given to it: its statuses, and its
// answer within the tolerance of the crossing, at 0 and at a Julian date.
TEST(UpwardCrossingTest, ClosingInOnABracket)
{
    struct Bracket {
        const char* name;
        std::function<double(double)> function;
        double a, b;
        double tolerance;
        int budget;
        Status status;
        double at;       // want, when found
        int evaluations; // at most
    };
    constexpr double kJulianDate = 2460400.5;
    const double tolerance = kSearch.tolerance;
    const Bracket brackets[] = {
        {"a line", [](double x) { return x - 0.3; }, 0.0, 1.0, tolerance, 40, Status::found, 0.3, 3},
        {"a steep curve", [](double x) { return std::exp(20.0 * x) - 2.0; }, 0.0, 1.0, tolerance, 60, Status::found,
         std::log(2.0) / 20.0, 40},
        {"a step", [](double x) { return x < 0.3 ? -1.0 : 1.0; }, 0.0, 1.0, tolerance, 100, Status::found, 0.3, 80},
        {"a bracket narrower than the tolerance", [](double x) { return x - 0.3; }, 0.3 - 0.1 * tolerance,
         0.3 + 0.1 * tolerance, tolerance, 40, Status::found, 0.3, 0},
        {"not a number inside", [](double x) { return x > 0.2 && x < 0.4 ? kNaN : x - 0.3; }, 0.0, 1.0, tolerance, 40,
         Status::notFinite, kNaN, 1},
        {"no budget", [](double x) { return x - 0.3; }, 0.0, 1.0, tolerance, 0, Status::budgetSpent, kNaN, 0},
        {"a budget too small for a step", [](double x) { return x < 0.3 ? -1.0 : 1.0; }, 0.0, 1.0, tolerance, 5,
         Status::budgetSpent, kNaN, 5},
        // Offsets from a Julian date, as the almanac's searches pass them.
        {"a line at a Julian date", [&](double x) { return ((kJulianDate + x) - (kJulianDate + 0.3)) * 360.0; }, 0.0,
         1.0, tolerance, 40, Status::found, 0.3, 10},
        {"a step at a Julian date", [&](double x) { return kJulianDate + x < kJulianDate + 0.3 ? -1.0 : 1.0; }, 0.0,
         1.0, tolerance, 100, Status::found, 0.3, 80},
    };
    const double spacing = kJulianDate * std::numeric_limits<double>::epsilon();
    for (const Bracket& c : brackets) {
        SCOPED_TRACE(c.name);
        int budget = c.budget;
        const Astro::UpwardCrossing got = Astro::closeInOnUpwardCrossing(c.function, c.a, c.function(c.a), c.b,
                                                                         c.function(c.b), c.tolerance, budget);
        EXPECT_EQ(got.status, c.status) << "want " << Astro::upwardCrossingStatusName(c.status) << ", got "
                                        << Astro::upwardCrossingStatusName(got.status);
        EXPECT_EQ(budget, c.budget - got.evaluations) << "every evaluation takes one from the budget";
        EXPECT_LE(got.evaluations, c.evaluations);
        EXPECT_TRUE(std::isnan(got.slope)) << "a closed bracket measures no slope";
        if (c.status == Status::found) {
            EXPECT_NEAR(got.at, c.at, c.tolerance + spacing) << "off by " << (got.at - c.at) / kSecond << " s";
        } else {
            EXPECT_TRUE(std::isnan(got.at)) << got.at;
        }
    }
}

// The slope comes with an answer of the secant steps, and not with one of
// a closed bracket.
TEST(UpwardCrossingTest, SlopeFromTheSecantOnly)
{
    int budget = 40;
    const Astro::UpwardCrossing line
        = Astro::findUpwardCrossing([](double x) { return 3.0 * (x - 0.01); }, kSearch, budget);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line.slope, 3.0, 1e-6);
    budget = 40;
    const Astro::UpwardCrossing step
        = Astro::findUpwardCrossing([](double x) { return x < 0.013 ? -1.0 : 1.0; }, kSearch, budget);
    ASSERT_TRUE(step);
    EXPECT_TRUE(std::isnan(step.slope));
}

// Searches that share a counter share one budget: the second gets what the
// first left.
TEST(UpwardCrossingTest, SearchesShareOneBudget)
{
    auto step = [](double x) { return x < 0.013 ? -1.0 : 1.0; };
    int budget = 40;
    const Astro::UpwardCrossing first = Astro::findUpwardCrossing(step, kSearch, budget);
    ASSERT_TRUE(first);
    // The second search repeats the first and needs as many evaluations, so it is sure to run out
    // only if less than that is left. A first search of 26, for example, leaves 14.
    ASSERT_LT(budget, first.evaluations) << "the case needs a first search that spends most of the budget";
    const Astro::UpwardCrossing second = Astro::findUpwardCrossing(step, kSearch, budget);
    EXPECT_EQ(second.status, Status::budgetSpent);
    // The second search must use up what it was left before giving up, and must not go below zero.
    EXPECT_EQ(budget, 0);
    EXPECT_EQ(first.evaluations + second.evaluations, 40);
}

} // namespace
