#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "toolbox/BlackbodyColors.h"
#include "toolbox/RandomUInt32.h"
#include "toolbox/SunColors.h"

// The rows the application has always shown, kept exactly by the table.
TEST(BlackbodyColorsTest, FixedRowsAndAlpha)
{
    struct Row {
        int index, kelvin, red, green, blue;
    };
    const Row rows[] = {{0, 1000, 255, 41, 1},      {5, 2000, 255, 121, 27},    {10, 3000, 255, 174, 80},
                        {20, 5000, 255, 232, 191},  {24, 5800, 255, 245, 227},  {28, 6600, 251, 253, 255},
                        {45, 10000, 185, 205, 255}, {95, 20000, 143, 172, 255}, {144, 29800, 133, 164, 255}};
    for (const Row& r : rows) {
        const RGBAColor8& c = Toolbox::blackbodyColors[r.index];
        EXPECT_EQ(Toolbox::blackbodyFirstTemperature + Toolbox::blackbodyTemperatureStep * r.index, r.kelvin);
        EXPECT_EQ((RGBAColor8{std::uint8_t(r.red), std::uint8_t(r.green), std::uint8_t(r.blue), 255}), c)
            << r.kelvin << " K";
    }
    for (int i = 0; i < Toolbox::numBlackbodyColors; ++i) EXPECT_EQ(Toolbox::blackbodyColors[i].alpha, 255) << i;
}

// Hotter is bluer: along the table red never rises and blue never falls,
// and no step jumps (the rows between the fixed ones follow the curve).
TEST(BlackbodyColorsTest, ColoursChangeSmoothlyWithTemperature)
{
    for (int i = 1; i < Toolbox::numBlackbodyColors; ++i) {
        const RGBAColor8& a = Toolbox::blackbodyColors[i - 1];
        const RGBAColor8& b = Toolbox::blackbodyColors[i];
        EXPECT_LE(b.red, a.red) << i;
        EXPECT_GE(b.blue, a.blue) << i;
        EXPECT_LE(std::abs(b.green - a.green), 30) << i;
        EXPECT_LE(std::abs(b.blue - a.blue), 30) << i;
        EXPECT_EQ(std::max({b.red, b.green, b.blue}), 255) << i << ": brightest channel is 255";
    }
}

TEST(BlackbodyColorsTest, IndexForTemperature)
{
    struct Case {
        float kelvin;
        int index;
    };
    const Case cases[] = {
        {800.0f, 0},     {1000.0f, 0},    {1198.0f, 0}, {1199.0f, 1},   {5800.0f, 24},
        {29800.0f, 144}, {40000.0f, 144}, {-300.0f, 0}, {1.0e30f, 144}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(Toolbox::blackbodyIndexForTemperature(c.kelvin), c.index) << c.kelvin;
}

TEST(SunColorsTest, TableEntries)
{
    const float low[4] = {1.0f, 0.73f, 0.37f, 0.71f};
    const float day[4] = {0.54f, 0.78f, 1.0f, 0.65f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(Toolbox::sunColors[0][c], low[c]);
        for (int i = 4; i <= 18; ++i) EXPECT_EQ(Toolbox::sunColors[i][c], day[c]) << i;
        EXPECT_EQ(Toolbox::sunColors[Toolbox::sunColorAboveIndex][c], 0.0f);
        EXPECT_EQ(Toolbox::sunColors[Toolbox::sunColorBelowIndex][c], 0.0f);
    }
}

// The process-wide generator is the standard MT19937 with its fixed seed:
// every value equals std::mt19937's, across several regenerations of the
// state. (Nothing else in this program draws from it.)
TEST(RandomUInt32Test, MatchesTheStandardMersenneTwister)
{
    EXPECT_EQ(Math::gMarsenneTwisterData.index, Math::MarsenneTwisterData::kUnseeded);
    std::mt19937 reference(Math::kRandomSeed);
    for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(Math::RandomUInt32(), reference()) << "value " << i;
    EXPECT_EQ(Math::kRandomSeed, 0x5208DE41u);
}
