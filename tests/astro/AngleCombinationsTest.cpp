#include "astro/AngleCombinations.h"
#include "toolbox/MathConstants.h"

#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using Astro::AngleCombinations;
using Astro::SineCosine;
using Astro::SineCosineMultiples;

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The plain way: every multiple added left to right, zeros included.
SineCosine leftToRight(const std::array<const SineCosineMultiples<3>*, 3>& angles, const std::array<int, 3>& row)
{
    return (*angles[0])(row[0]) + (*angles[1])(row[1]) + (*angles[2])(row[2]);
}

} // namespace

// Shared leading parts and skipped zero multiples must give the very bits of
// the plain left-to-right sum, for rows that share prefixes, rows with zeros
// first, last or everywhere, and rows repeated.
TEST(AngleCombinations, EqualsTheLeftToRightSumBitForBit)
{
    const std::vector<std::array<int, 3>> rows = {
        {1, 0, 0}, {0, 1, 0},  {0, 0, -3}, {0, 0, 0}, {2, -1, 0}, {2, -1, 3},   {2, -1, -3},
        {2, 1, 1}, {-2, 0, 1}, {-2, 0, 1}, {0, 3, 3}, {3, 3, 3},  {-3, -3, -3}, {1, 0, 2},
    };
    const AngleCombinations<3, 3> combinations(rows);
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> angle(0.0, Math::kTwoPi);
    for (int trial = 0; trial < 200; ++trial) {
        const SineCosineMultiples<3> a(angle(random)), b(angle(random)), c(angle(random));
        std::vector<SineCosine> buffer(combinations.bufferSize());
        combinations.evaluate({&a, &b, &c}, buffer.data());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SineCosine expected = leftToRight({&a, &b, &c}, rows[i]);
            const SineCosine& got = combinations.row(buffer.data(), i);
            ASSERT_TRUE(sameBits(got.sine, expected.sine) && sameBits(got.cosine, expected.cosine))
                << "row " << i << " trial " << trial;
        }
    }
    // Each distinct leading part with two or more multiples is one addition.
    EXPECT_EQ(combinations.bufferSize(), (AngleCombinations<3, 3>::kFirstSum + 12u));
}
