/*
 * Recomputes the apparent-magnitude law independently and compares: first where its terms vanish,
 * then for the Moon at quarter phase, and last for the added plane term, using a made-up law with
 * simple coefficients.
 */
#include "astro/Magnitude.h"
#include "toolbox/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MagnitudeLaw, UnitDistancesAndPhaseZeroGiveMagnitude10)
{
    // At unit distances the logarithm is zero, and at phase 0 so is the polynomial, which is why
    // the comparison can be exact.
    for (const Astro::Magnitude_1_0& law : {Astro::Earth::magnitude_1_0, Astro::Earth::Luna::magnitude_1_0}) {
        EXPECT_EQ(law.calcApparentMagnitude(1.0f, 1.0f, 0.0f), law.magnitude10);
        EXPECT_EQ(law.calcApparentMagnitudeWithPlaneAngle(1.0f, 1.0f, 0.0f, 0.0f), law.magnitude10);
    }
    EXPECT_EQ(Astro::Earth::magnitude_1_0.magnitude10, -3.86f);
}

TEST(MagnitudeLaw, MoonAtQuarterPhase)
{
    const Astro::Magnitude_1_0& law = Astro::Earth::Luna::magnitude_1_0;
    const float r = 1.0f, d = 0.00257f;
    const float phase = static_cast<float>(Math::kPi / 2);
    // The polynomial runs in hundreds of degrees while the method takes radians: π/2 is 90°, so i
    // is 0.9.
    const double i = 0.9;
    const double want = 0.21 + 5.0 * std::log10(r * d) + 3.80 * i - 2.73 * i * i + 2.00 * i * i * i;
    EXPECT_NEAR(law.calcApparentMagnitude(r, d, phase), want, 1e-5);
    // Distance law: ten times farther is five magnitudes fainter.
    EXPECT_NEAR(law.calcApparentMagnitude(1.0f, 10.0f, 0.0f) - law.calcApparentMagnitude(1.0f, 1.0f, 0.0f), 5.0f, 1e-5);
}

TEST(MagnitudeLaw, PlaneTerm)
{
    // The last two coefficients make the plane term 2x − x²: x = 0.5 adds 1 − 0.25 = 0.75, and x =
    // 1 adds 2 − 1 = 1.
    const Astro::Magnitude_1_0 law{1.0f, 0.5f, 0.0f, 0.0f, 2.0f, -1.0f};
    struct Case {
        float x;
        float add;
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{0.5f, 0.75f}, Case{1.0f, 1.0f}}) {
        const float base = law.calcApparentMagnitude(2.0f, 3.0f, 0.3f);
        EXPECT_FLOAT_EQ(law.calcApparentMagnitudeWithPlaneAngle(2.0f, 3.0f, 0.3f, c.x), base + c.add) << c.x;
    }
    EXPECT_EQ(law.calcApparentMagnitudeWithPlaneAngle(2.0f, 3.0f, 0.3f, 0.0f),
              law.calcApparentMagnitude(2.0f, 3.0f, 0.3f));
}

} // namespace
