// The polynomial through equally spaced places: a polynomial of its own
// degree comes back exactly, and a place that turns as the Moon's does
// keeps within a hair of itself between the nodes and a little beyond.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/PlaceThroughNodes.h"

namespace {

// A cubic in each coordinate, different in each.
CVector3<double> cubic(double t)
{
    return {1.0 + t * (2.0 - t * (0.5 - t * 0.25)), -3.0 + t * t * t, 0.125 * t - 7.0 * t * t};
}

double apart(const CVector3<double>& a, const CVector3<double>& b)
{
    return (a - b).length();
}

} // namespace

TEST(PlaceThroughNodesTest, ACubicThroughFourNodesIsItselfEverywhere)
{
    constexpr double kJ2000 = 2451545.0;
    const Astro::PlaceThroughNodes<4> through([](double date) { return cubic(date - kJ2000); }, kJ2000 - 1.0, 0.5);
    for (const double t : {-1.0, -0.5, 0.0, 0.5, -0.8, 0.3, 0.77, 1.2, -1.4}) {
        SCOPED_TRACE(t);
        const CVector3<double> got = through(kJ2000 + t);
        // The date's rounding (a Julian date to 5e-10 day) is all that parts them.
        EXPECT_LT(apart(got, cubic(t)), 1e-8);
    }
}

TEST(PlaceThroughNodesTest, AMoonsTurnIsKeptBetweenTheNodesAndJustBeyond)
{
    // A Moon-like circle of 0.00257 AU turning once in 27.3 days with a
    // wobble of a tenth of that radius twice as fast, over 1.2 days from
    // nine places, as the lunar eclipses draw it.
    const auto moon = [](double t) {
        const double a = 2.0 * M_PI * t / 27.3, b = 2.0 * M_PI * t / 14.8;
        const double r = 0.00257 * (1.0 + 0.1 * std::cos(b));
        return CVector3<double>{r * std::cos(a), r * std::sin(a), 0.0002 * std::sin(a + b)};
    };
    const double first = 100.0, step = 0.15;
    const Astro::PlaceThroughNodes<9> through(moon, first, step);
    for (double t = first - 0.05; t <= first + 8 * step + 0.05; t += 0.013) {
        // 1e-11 of the distance: two micro-arcseconds (a thousandth of
        // that between the nodes; a wrong weight costs arcseconds).
        EXPECT_LT(apart(through(t), moon(t)), 0.00257 * 1e-11) << t;
    }
}
