/*
 * Checks the Sun's fixed transform, its reported constants and its apparent magnitude as distance
 * changes. Small fixed nodes supply the root and the viewers, and a TransformCache links viewer
 * and Sun through their common root.
 */
#include "astro/SolObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/ParentedObject.h"
#include "astro/Retainer.h"
#include "astro/TransformCache.h"

namespace {

// A node at a fixed position (AU) in its parent's frame, axes unchanged.
class FixedNode : public Astro::ParentedObject {
public:
    FixedNode(Astro::Object* parent, CVector3<double> position) : ParentedObject(parent), _position(position) {}
    CMatrix<double> getTransformFromParent(double, double, double& achievedPrecision) override
    {
        achievedPrecision = 0;
        CMatrix<double> m = Math::simd_double4x4_identity;
        // The matrix takes parent coordinates to the node's own, so the point at _position must
        // land on the origin; hence the minus sign.
        m.setTranslation(-_position);
        return m;
    }

private:
    CVector3<double> _position;
};

// The root must be declared first: members are initialised in order, and the Sun's initialiser
// uses it.
struct Scene {
    Retainer<Astro::Object> root{new FixedNode(nullptr, {0, 0, 0})};
    Retainer<Astro::Object> sun{new Astro::SolObject(root.get())};
};

TEST(SolObject, TransformFromParentIsTheIdentityAtEveryDate)
{
    Scene s;
    // NaN would spread through any arithmetic on the date and break the equality, so the date
    // cannot enter the matrix.
    for (double t : {0.0, 2451545.0, -1e7, std::numeric_limits<double>::quiet_NaN()}) {
        double achieved = 1.0;
        EXPECT_EQ(s.sun->getTransformFromParent(t, 0.5, achieved), Math::simd_double4x4_identity) << t;
        EXPECT_EQ(achieved, 0.0);
    }
    EXPECT_TRUE(s.sun->hasTransformFromParentOfEveryDate()) << "and says so";
}

TEST(SolObject, SizeAndReportedLaw)
{
    Scene s;
    EXPECT_EQ(s.sun->getRadius(), 6.96342e8);
    EXPECT_EQ(s.sun->getOrbitalPeriod(), 1.0);
    Astro::Magnitude_1_0 law{};
    // Preset to -1 so that the 0 expected below must have been written by the call.
    float sunDistance = -1;
    ASSERT_TRUE(s.sun->getMagnitudeParameters(law, sunDistance));
    EXPECT_EQ(law.magnitude10, -26.74f);
    EXPECT_EQ(sunDistance, 0.0f);
    EXPECT_EQ(s.sun->getParent(), s.root.get());
}

TEST(SolObject, ApparentMagnitudeFromTheViewersDistance)
{
    Scene s;
    struct Case {
        const char* name;
        CVector3<double> viewerPosition;
        float want;
    };
    // One AU in parsecs. At 1 AU the formula gives 4.83 + 5 * (-5.314 - 1) = -26.74. At distance
    // zero or infinity the logarithm is not finite, and the plain 4.83 is expected instead.
    const double au = 4.84813681109536e-06;
    const Case cases[] = {
        {"1 AU", {1, 0, 0}, static_cast<float>(4.83f + 5.0 * (std::log10(au) - 1.0))},
        {"10 AU off-axis", {0, 6, -8}, static_cast<float>(4.83f + 5.0 * (std::log10(10 * au) - 1.0))},
        {"10 pc", {0, 0, 10.0 / au}, 4.83f},
        {"at the centre", {0, 0, 0}, 4.83f},
        {"not finite", {std::numeric_limits<double>::infinity(), 0, 0}, 4.83f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Retainer<Astro::Object> viewer(new FixedNode(s.root.get(), c.viewerPosition));
        // A new cache for each case keeps transforms of earlier viewers out of the result.
        Astro::TransformCache cache;
        const float got = s.sun->getApparentMagnitude(viewer.get(), nullptr, 2451545.0, cache);
        EXPECT_NEAR(got, c.want, 1e-5f);
    }
    Retainer<Astro::Object> earth(new FixedNode(s.root.get(), {1, 0, 0}));
    Astro::TransformCache cache;
    // Naming the Sun as the third argument, instead of null, must agree with the 1 AU result to
    // within 0.01.
    EXPECT_NEAR(s.sun->getApparentMagnitude(earth.get(), s.sun.get(), 2451545.0, cache), -26.74f, 0.01f);
}

} // namespace
