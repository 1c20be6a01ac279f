/*
 * Checks how surface positions, angular radii, rise/set altitudes and apparent magnitudes follow
 * from a body's radii, rings and place. The viewing tests hang a viewer, a body and sometimes a
 * lamp under one root object, then ask the body for a value at a fixed date, passing a
 * TransformCache along. Positions are in AU while radii and elevations are in metres, so the
 * expected values convert with kMetresPerAU. Rise/set altitudes build on the angular radius, and
 * magnitudes come from handing distances and phase to a Magnitude_1_0 law.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/EarthOrientationObject.h"
#include "astro/Magnitude_1_0.h"
#include "astro/TransformCache.h"
#include "tests/astro/GraphTestObjects.h"
#include "toolbox/MathConstants.h"

using namespace GraphTest;

namespace {

constexpr double kDate = 2451545.0;
// Altitude in radians, about −0.567°, that riseSetAngleForViewer gives a point without size; a
// body's angular radius is subtracted from it.
constexpr double kRefraction = -0.009890780871051864;
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Surface positions ----------------------------------------------------------

TEST(PositionForCoordinatesTest, EarthEllipsoidAtTheEquatorAndThePole)
{
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    const CVector3<double> equator = earth->positionForCoordinates(0, 0, 0);
    EXPECT_EQ(equator.x, 0.0);
    // −0.0 equals 0.0 in the check above, so only the sign bit shows that x is a negated product.
    EXPECT_TRUE(std::signbit(equator.x));
    EXPECT_EQ(equator.y, 0.0);
    EXPECT_DOUBLE_EQ(equator.z, 4.263521245426389e-05);

    const CVector3<double> pole = earth->positionForCoordinates(0, Math::kPi / 2, 0);
    // The pole lies 6356752.3 m from the centre against 6378137 m at the equator; divided by the
    // metres in an AU, these give the two constants.
    EXPECT_DOUBLE_EQ(pole.y, 4.249226465925226e-05);
    EXPECT_NEAR(pole.x, 0.0, 1e-20);
    EXPECT_NEAR(pole.z, 0.0, 1e-20);

    // East longitude turns toward -x (x points to longitude 90° west).
    const CVector3<double> east = earth->positionForCoordinates(Math::kPi / 2, 0, 0);
    EXPECT_DOUBLE_EQ(east.x, -4.263521245426389e-05);
    EXPECT_NEAR(east.z, 0.0, 1e-20);
}

TEST(PositionForCoordinatesTest, GeodeticLatitudeAndElevationOnTheEllipsoid)
{
    // 45° geodetic, 1000 m: the textbook formula with N = a / sqrt(1 − e² sin² φ).
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    const double a = 6378137.0, b = 6356752.314245;
    // f is about 0.0033528 and e2 about 0.0066944, which makes n about 6388838 m at 45°, longer
    // than a.
    const double f = (a - b) / a, e2 = 2 * f - f * f;
    const double lat = Math::kPi / 4, lon = 0.5, h = 1000.0;
    const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    const CVector3<double> p = earth->positionForCoordinates(lon, lat, h);
    EXPECT_NEAR(p.x * kMetresPerAU, -(n + h) * std::cos(lat) * std::sin(lon), 1e-6);
    EXPECT_NEAR(p.y * kMetresPerAU, ((1 - e2) * n + h) * std::sin(lat), 1e-6);
    EXPECT_NEAR(p.z * kMetresPerAU, (n + h) * std::cos(lat) * std::cos(lon), 1e-6);
}

TEST(PositionForCoordinatesTest, SphereAndScaledSphereBranches)
{
    const double lon = 0.3, lat = 0.2, h = 0.0;
    const CVector3<double> unit{-std::sin(lon) * std::cos(lat), std::sin(lat), std::cos(lon) * std::cos(lat)};
    // bigR is the largest of the three radii and scale is radii / bigR, so {4, 3, 4} gives 4 and
    // {1, 0.75, 1}. The expected point is the unit direction times bigR, squeezed per axis:
    // latitude is not geodetic here, unlike on the Earth.
    const struct {
        const char* name;
        CVector3<double> radii;
        double bigR;
        CVector3<double> scale;
    } cases[] = {
        {"sphere (f = 0)", {1, 1, 1}, 1.0, {1, 1, 1}},
        {"unequal equatorial radii", {2, 1, 1}, 2.0, {1, 0.5, 0.5}},
        {"flattening 0.25", {4, 3, 4}, 4.0, {1, 0.75, 1}},
        {"prolate", {1, 2, 1}, 2.0, {0.5, 1, 0.5}},
    };
    for (const auto& c : cases) {
        Retainer<BodyObject> body(new BodyObject(c.radii, nullptr));
        const CVector3<double> p = body->positionForCoordinates(lon, lat, h);
        const double k = (c.bigR + h) / kMetresPerAU;
        // Coordinates are near 1e-11 AU or below, so the tolerance has to be this small to mean
        // anything.
        EXPECT_NEAR(p.x, k * unit.x * c.scale.x, 1e-25) << c.name;
        EXPECT_NEAR(p.y, k * unit.y * c.scale.y, 1e-25) << c.name;
        EXPECT_NEAR(p.z, k * unit.z * c.scale.z, 1e-25) << c.name;
    }
    // A body without size is a sphere of radius 0: just the elevation.
    Retainer<PointObject> point(new PointObject(nullptr));
    const CVector3<double> p = point->positionForCoordinates(0, 0, kMetresPerAU);
    EXPECT_EQ(p.z, 1.0);
}

// ---- Angular radius and rise/set altitude -------------------------------------------

class SizelessBody : public BodyObject {
public:
    using BodyObject::BodyObject;
    // Without a physical size the fixed angle is the answer, whatever the radii and the distance
    // say. 0.125 is exact in binary, so EXPECT_EQ can be used.
    bool hasPhysicalSize() override { return false; }
    double getFixedAngularRadius() override { return 0.125; }
};

TEST(AngularRadiusTest, FromRadiusRingsAndDistance)
{
    const double d = 0.00257;
    const double moonRadius = 1737500.0;
    // With a radius of 1e6 m, the ring from 1.5e6 to 2e6 raises the effective radius to 1.35e6,
    // while a ring ending at 0.8e6 or starting at 0 leaves it at 1e6. An infinite radius gives 0,
    // not the π/2 that atan would return.
    const struct {
        const char* name;
        CVector3<double> radii;
        double ringInner, ringOuter;
        double expected;
    } cases[] = {
        {"moon-sized body", {moonRadius, moonRadius, moonRadius}, 0, 0, std::atan(moonRadius / (d * kMetresPerAU))},
        {"ring twice the radius", {1e6, 1e6, 1e6}, 1.5e6, 2e6, std::atan(1.35e6 / (d * kMetresPerAU))},
        {"ring inside the body", {1e6, 1e6, 1e6}, 0.5e6, 0.8e6, std::atan(1e6 / (d * kMetresPerAU))},
        {"ring without inner edge", {1e6, 1e6, 1e6}, 0.0, 2e6, std::atan(1e6 / (d * kMetresPerAU))},
        {"radius 0", {0, 0, 0}, 0, 0, 0.0},
        {"infinite radius", {kInf, kInf, kInf}, 0, 0, 0.0},
    };
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> viewer(new PointObject(root.get()));
    for (const auto& c : cases) {
        Retainer<BodyObject> body(new BodyObject(c.radii, root.get(), c.ringInner, c.ringOuter, {}, 0.0f, {0, 0, d}));
        Astro::TransformCache cache;
        const double got = body->calcAngularRadiusFromViewer(viewer.get(), kDate, cache);
        EXPECT_DOUBLE_EQ(got, c.expected) << c.name;
        // When the upper edge appears, the centre is still below the horizon by refraction plus
        // its own radius: for the moon-sized body −0.00989 − 0.00452 = −0.01441 rad.
        EXPECT_DOUBLE_EQ(body->riseSetAngleForViewer(viewer.get(), kDate, cache), kRefraction - c.expected) << c.name;
    }
    {
        Astro::TransformCache cache;
        Retainer<BodyObject> moon(
            new BodyObject({moonRadius, moonRadius, moonRadius}, root.get(), 0, 0, {}, 0.0f, {0, 0, d}));
        EXPECT_NEAR(moon->calcAngularRadiusFromViewer(viewer.get(), kDate, cache), 0.0045192, 1e-7);
    }
    {
        Astro::TransformCache cache;
        Retainer<SizelessBody> sizeless(new SizelessBody({1e6, 1e6, 1e6}, root.get(), 0, 0, {}, 0.0f, {0, 0, d}));
        EXPECT_EQ(sizeless->calcAngularRadiusFromViewer(viewer.get(), kDate, cache), 0.125);
        EXPECT_EQ(sizeless->riseSetAngleForViewer(viewer.get(), kDate, cache), kRefraction - 0.125);
    }
}

TEST(AngularRadiusTest, APointObjectRisesAtTheRefractionAltitudeAndANaNRadiusCountsAsZero)
{
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> viewer(new PointObject(root.get()));
    Retainer<PointObject> point(new PointObject(root.get(), {0, 0, 1}));
    Astro::TransformCache cache;
    EXPECT_EQ(point->calcAngularRadiusFromViewer(viewer.get(), kDate, cache), 0.0);
    EXPECT_EQ(point->riseSetAngleForViewer(viewer.get(), kDate, cache), kRefraction);

    // A body at the viewer's own position: atan(r / 0) = π/2, a NaN distance gives NaN.
    Retainer<PointObject> lost(new PointObject(root.get(), {std::nan(""), 0, 0}));
    lost->radius = 1.0;
    EXPECT_TRUE(std::isnan(lost->calcAngularRadiusFromViewer(viewer.get(), kDate, cache)));
    // The angular radius itself reports the NaN, but the rise/set altitude counts it as 0 and
    // stays finite.
    EXPECT_EQ(lost->riseSetAngleForViewer(viewer.get(), kDate, cache), kRefraction);
}

TEST(VisibilityAngleTest, RadiusOverDistanceBelowTheZenith)
{
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> viewer(new PointObject(root.get()));
    Retainer<PointObject> body(new PointObject(root.get(), {0, 0.001, 0}));
    Astro::TransformCache cache;
    // With radius 0 the result is 0, not atan(0) − π/2: a body without size is a case of its own.
    EXPECT_EQ(body->getVisibilityRiseSetAngleForViewer(viewer.get(), kDate, cache), 0.0);
    body->radius = 6378137.0;
    // 6378137 m over 149597870.7 m is 0.0426352, whose arctangent 0.0426094 less π/2 gives about
    // −1.52819 rad. The same cache serves all three calls, so a changed radius must take effect at
    // once.
    EXPECT_DOUBLE_EQ(body->getVisibilityRiseSetAngleForViewer(viewer.get(), kDate, cache),
                     std::atan(6378137.0 / (0.001 * kMetresPerAU)) - Math::kPi / 2);
    body->radius = std::nan("");
    EXPECT_EQ(body->getVisibilityRiseSetAngleForViewer(viewer.get(), kDate, cache), 0.0);
}

// ---- Apparent magnitude -------------------------------------------------------------

TEST(ApparentMagnitudeTest, DistancesAndPhaseHandedToTheLaw)
{
    // The last two coefficients are 0, and the expected values come from the law without a plane
    // angle. Its arguments are the illuminator's distance, the viewer's distance and the phase.
    const Astro::Magnitude_1_0 law{0.21f, 3.80f, -2.73f, 2.00f, 0.0f, 0.0f};
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> viewer(new PointObject(root.get()));
    Retainer<PointObject> lamp(new PointObject(root.get(), {2, 0, 2}));
    // 2 AU from the viewer along z; the lamp is 2 AU off to the side: phase 90°.
    Retainer<BodyObject> body(new BodyObject({1, 1, 1}, root.get(), 0, 0, law, 0.0f, {0, 0, 2}));
    Astro::TransformCache cache;

    EXPECT_EQ(body->getApparentMagnitude(viewer.get(), nullptr, kDate, cache), law.calcApparentMagnitude(1, 2, 0))
        << "no illuminator and sun distance 0: 1 AU";
    EXPECT_EQ(body->getApparentMagnitude(viewer.get(), body.get(), kDate, cache), law.calcApparentMagnitude(1, 2, 0))
        << "lit by itself: distance 1, phase 0";
    // From the body the viewer lies along −z and the lamp along +x, so their dot product is 0 and
    // the phase is acos(0).
    EXPECT_EQ(body->getApparentMagnitude(viewer.get(), lamp.get(), kDate, cache),
              law.calcApparentMagnitude(2, 2, static_cast<float>(Math::kPi / 2)))
        << "lit from the side";

    Retainer<BodyObject> far(new BodyObject({1, 1, 1}, root.get(), 0, 0, law, 5.0f, {0, 0, 2}));
    EXPECT_EQ(far->getApparentMagnitude(viewer.get(), nullptr, kDate, cache), law.calcApparentMagnitude(5, 2, 0))
        << "no illuminator: the stored sun distance";
}

TEST(ApparentMagnitudeTest, PlaneTermUsesTheViewersHeightAboveTheEquator)
{
    const Astro::Magnitude_1_0 law{1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.25f};
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> viewer(new PointObject(root.get(), {0, 1, 0}));
    Retainer<PointObject> lamp(new PointObject(root.get(), {0, 0, 1}));
    Retainer<BodyObject> body(new BodyObject({1, 1, 1}, root.get(), 0, 0, law, 1.0f, {0, 0, 2}));
    Astro::TransformCache cache;
    // The viewer sits at (0, 1, -2) from the body, the lamp at (0, 0, -1).
    const double dv = std::sqrt(5.0);
    // The dot product is (−2)(−1) = 2 and the lamp's distance 1, so the cosine is 2 / √5 = 0.8944
    // and the phase about 0.4636 rad.
    const float phase = static_cast<float>(std::acos(2.0 / dv));
    // The sine of the viewer's height above the body's equator, y over distance: 1 / √5, about
    // 0.4472.
    const float x = static_cast<float>(1.0 / dv);
    EXPECT_EQ(body->getApparentMagnitude(viewer.get(), lamp.get(), kDate, cache),
              law.calcApparentMagnitudeWithPlaneAngle(1, static_cast<float>(dv), phase, x));
}

TEST(ApparentMagnitudeTest, WithoutALawTheFixedMagnitude)
{
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> viewer(new PointObject(root.get()));
    Retainer<PointObject> point(new PointObject(root.get(), {0, 0, 1}));
    Astro::TransformCache cache;
    // The point has neither a law nor a known magnitude; NaN is unequal to itself, so it needs
    // isnan.
    EXPECT_TRUE(std::isnan(point->getApparentMagnitude(viewer.get(), nullptr, kDate, cache)));
}

} // namespace
