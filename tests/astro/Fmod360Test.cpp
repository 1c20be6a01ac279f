/*
 * Holds Astro::fmod360 to std::fmod(x, 360.0) bit for bit. Both tests pass their inputs through
 * one helper, so no expected remainders are written out by hand. The first walks chosen values and
 * the neighbours of multiples of 360; the second draws random ones.
 */
#include "astro/Fmod360.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// Same bits as the library's remainder, or both NaN.
void expectSameAsLibrary(double x)
{
    const double got = Astro::fmod360(x);
    const double want = std::fmod(x, 360.0);
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << std::hexfloat << x;
        return;
    }
    // Comparing bits tells -0.0 from 0.0, which a comparison of the doubles would accept as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << std::hexfloat << "x = " << x << ", got " << got << ", want " << want;
}

TEST(Fmod360, EdgesOfTheExactPath)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double cases[] = {
        0.0,
        -0.0,
        5e-324,
        -5e-324,
        359.99999999999994,
        -359.99999999999994,
        360.0,
        -360.0,
        720.0,
        -720.0,
        1e-300,
        481267.88123421,
        -1934.136261,
        9007199254740991.0,
        -9007199254740991.0,
        9007199254740992.0,
        -9007199254740992.0,
        1e300,
        -1e300,
        kInf,
        -kInf,
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double x : cases) {
        expectSameAsLibrary(x);
    }
    // Whole turns and their neighbours: the quotient rounds to the next
    // integer there, and a zero remainder keeps the sign of x.
    for (long k = -3000; k <= 3000; k += 7) {
        const double m = k * 360.0;
        expectSameAsLibrary(m);
        expectSameAsLibrary(std::nextafter(m, kInf));
        expectSameAsLibrary(std::nextafter(m, -kInf));
    }
    for (int e = 9; e < 53; ++e) {
        // 45 * 2^e is 360 * 2^(e - 3): e = 9 gives 23040, or 64 turns.
        const double m = std::ldexp(45.0, e); // multiples of 360 up to 2^53
        expectSameAsLibrary(m);
        expectSameAsLibrary(std::nextafter(m, 0.0));
        expectSameAsLibrary(-std::nextafter(m, 0.0));
    }
}

TEST(Fmod360, SweepOverAllMagnitudes)
{
    std::mt19937_64 random(20240305);
    for (int i = 0; i < 200000; ++i) {
        // The shift leaves 53 bits, which a double holds exactly.
        const double mantissa = static_cast<double>(random() >> 11);
        // From 0 down to -63, so a nonzero |x| lies between 2^-63 and 2^53.
        const int exponent = -static_cast<int>(random() % 64);
        const double x = std::ldexp(mantissa, exponent) * ((random() & 1) ? 1.0 : -1.0);
        expectSameAsLibrary(x);
        // EXPECT failures don't end the test, so stop here rather than report up to 200000 of
        // them.
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

} // namespace
