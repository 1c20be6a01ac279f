/*
 * Checks the rotation matrices that take ecliptic coordinates to the equatorial frames, and from
 * the true-equator frame on to the Earth-fixed one. A frame is built on a parent body, or on null
 * where the parent does not matter, and is asked for its transform at a date; the result is
 * compared with the matrix from the underlying astronomy functions, with hand-written rotation
 * terms or with an almanac value. Axes are shared throughout: y is the pole, z points to right
 * ascension 0h and x to 18h. Further checks cover what a frame takes from its parent and what the
 * Earth reports about itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/EarthOrientationObject.h"
#include "astro/EclipticToMeanEquatorial2KObject.h"
#include "astro/EclipticToTrueEquatorialNowObject.h"
#include "astro/Magnitude.h"
#include "astro/Precession.h"
#include "astro/TransformCache.h"
#include "calendar/JulianCalendar.h"
#include "tests/astro/GraphTestObjects.h"
#include "toolbox/MathConstants.h"

using namespace GraphTest;

namespace {

// J2000.0 as a Julian date. Julian days begin at noon, so kDate + 0.25 is 18h on the same day.
constexpr double kDate = 2451545.0;
using Math::kTwoPi;

// Stands in for the Earth's orbit body: a size and a velocity to pass on.
class OrbitStandIn : public PointObject {
public:
    using PointObject::PointObject;
    // The answer ignores the date and the cache, so the frames' results can be compared for exact
    // equality.
    double getAstroObjectVelocity(double, Astro::TransformCache&) override { return 29.78; }
    double getRadius() override { return 6367444.6571225; }
};

TEST(ReferenceFramesTest, EveryFrameReportsAnExactResult)
{
    // Declared first, so this Retainer is destroyed after those of the frames, which are given the
    // raw pointer.
    Retainer<OrbitStandIn> orbit(new OrbitStandIn(nullptr));
    Retainer<Astro::Object> trueFrame(new Astro::EclipticToTrueEquatorialNowObject(orbit.get()));
    Retainer<Astro::Object> meanFrame(new Astro::EclipticToMeanEquatorial2KObject(orbit.get()));
    Retainer<Astro::Object> earth(new Astro::EarthOrientationObject(trueFrame.get()));
    for (Astro::Object* frame : {trueFrame.get(), meanFrame.get(), earth.get()}) {
        // The requested precision must have no influence on the outcome, even when it is zero or
        // NaN.
        for (double precision : {0.0, 1e-4, 0.01, 1.0, std::numeric_limits<double>::quiet_NaN()}) {
            // Starts at a nonzero value, so a frame that forgets to write its achieved precision
            // fails the check below.
            double achieved = 0.5;
            frame->getTransformFromParent(kDate + 0.3, precision, achieved);
            EXPECT_EQ(achieved, 0.0) << precision;
        }
    }
}

TEST(ReferenceFramesTest, FramesShareTheirBodysSizeAndVelocity)
{
    Retainer<OrbitStandIn> orbit(new OrbitStandIn(nullptr));
    Retainer<Astro::EclipticToTrueEquatorialNowObject> trueFrame(
        new Astro::EclipticToTrueEquatorialNowObject(orbit.get()));
    Retainer<Astro::EclipticToMeanEquatorial2KObject> meanFrame(
        new Astro::EclipticToMeanEquatorial2KObject(orbit.get()));
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(trueFrame.get()));
    Astro::TransformCache cache;
    EXPECT_EQ(trueFrame->getRadius(), 6367444.6571225);
    EXPECT_EQ(meanFrame->getRadius(), 6367444.6571225);
    EXPECT_EQ(trueFrame->getAstroObjectVelocity(kDate, cache), 29.78);
    // This value travels two levels, from the orbit through the true-equator frame to the Earth.
    EXPECT_EQ(earth->getAstroObjectVelocity(kDate, cache), 29.78);
    EXPECT_TRUE(std::isnan(meanFrame->getAstroObjectVelocity(kDate, cache))); // not passed on

    // With a null parent there is no velocity to pass on, and NaN is the expected answer. It has
    // to be tested with isnan, because NaN compares unequal even to itself.
    Retainer<Astro::EclipticToTrueEquatorialNowObject> orphan(new Astro::EclipticToTrueEquatorialNowObject(nullptr));
    Retainer<Astro::EarthOrientationObject> lonelyEarth(new Astro::EarthOrientationObject(nullptr));
    EXPECT_TRUE(std::isnan(orphan->getAstroObjectVelocity(kDate, cache)));
    EXPECT_TRUE(std::isnan(lonelyEarth->getAstroObjectVelocity(kDate, cache)));
}

TEST(ReferenceFramesTest, MeanEquatorOfJ2000AppliesObliquityThenPrecession)
{
    Retainer<Astro::EclipticToMeanEquatorial2KObject> frame(new Astro::EclipticToMeanEquatorial2KObject(nullptr));
    // The other two dates are in 1987 and 2050, one on each side of J2000, so precession is
    // exercised in both directions.
    for (double date : {kDate, 2446895.5, 2469807.5}) {
        double achieved;
        const CMatrix<double> m = frame->getTransformFromParent(date, 0.01, achieved);
        // The comparison is exact and matrix products do not commute, so the frame has to multiply
        // the same two matrices in the same order.
        EXPECT_EQ(m, Math::multiply(Astro::calcEclipticToMeanEquatorial(date), Astro::calcEquatorialToJ2K(date)))
            << date;
    }
    // At J2000 the result is the plain obliquity rotation: the ecliptic
    // pole lands 23.44° from the equatorial pole, toward right ascension 18h (+x).
    double achieved;
    const CVector3<double> pole = frame->getTransformFromParent(kDate, 0.01, achieved).transformDirection({0, 1, 0});
    // The y component of the turned pole is the cosine of its tilt: cos 23.439° is about 0.9175.
    // The arc cosine cannot tell to which side the pole leans, which is why the sign of x is
    // checked as well.
    EXPECT_NEAR(std::acos(pole.y) / Math::kRadiansPerDegree, 23.4392911, 1e-6);
    EXPECT_GT(pole.x, 0.0);
}

TEST(ReferenceFramesTest, TrueEquatorFrameIsTheRotationOfEachDateAskedFor)
{
    Retainer<Astro::EclipticToTrueEquatorialNowObject> frame(new Astro::EclipticToTrueEquatorialNowObject(nullptr));
    // Dates alternating as the light-time step asks for them, and one again.
    for (double date : {kDate, kDate - 2.5e-7, kDate, kDate + 1.0, kDate}) {
        double achieved;
        // A matrix kept from the previous call would fail here even for the closest pair of dates,
        // which are 2.5e-7 day or about 0.02 s apart.
        EXPECT_EQ(frame->getTransformFromParent(date, 0.01, achieved), Astro::calcEclipticToTrueEquatorial(date))
            << date;
    }
}

// The rotation of the true-equator frame into the Earth-fixed frame.
CMatrix<double> earthRotation(double julianDateTD)
{
    // The rotation depends on the date alone, so no parent is needed.
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    double achieved;
    return earth->getTransformFromParent(julianDateTD, 0.01, achieved);
}

TEST(EarthOrientationTest, RotationBySiderealTimeAboutThePole)
{
    for (double date : {kDate, kDate + 0.25, 2446895.5, 2460000.123}) {
        const double theta = Calendar::getGreenwichSiderealTimeRad(date);
        const CMatrix<double> m = earthRotation(date);
        // The first index belongs to the input component and the second to the output: x' = x cos
        // θ + z sin θ and z' = z cos θ − x sin θ. Swapping the two indices would turn the Earth
        // the wrong way.
        const double rows[4][4] = {{std::cos(theta), 0, -std::sin(theta), 0},
                                   {0, 1, 0, 0},
                                   {std::sin(theta), 0, std::cos(theta), 0},
                                   {0, 0, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_NEAR(m(i, j), rows[i][j], 1e-15) << date << " " << i << "," << j;
            }
        }
        // A point at right ascension α, declination δ lands at east longitude α − θ.
        const double alpha = 1.1, delta = 0.4;
        const CVector3<double> p = m.transformPoint(
            {-std::sin(alpha) * std::cos(delta), std::sin(delta), std::cos(alpha) * std::cos(delta)});
        const double lon = std::atan2(-p.x, p.z);
        // The two longitudes may differ by a whole turn, which remainder removes before the
        // comparison with zero.
        EXPECT_NEAR(std::remainder(lon - (alpha - theta), kTwoPi), 0.0, 1e-14) << date;
        EXPECT_NEAR(p.y, std::sin(delta), 1e-15);
    }
}

TEST(EarthOrientationTest, IdentityWhereSiderealTimeIsZero)
{
    // Walk to the instant near J2000 where mean sidereal time passes 0.
    double date = kDate;
    for (int i = 0; i < 6; ++i) {
        // The remainder is signed, so the walk goes to the nearer zero. At J2000 sidereal time is
        // near 280°, taken as about −80°, and the first step moves the date about 0.22 day
        // forward.
        const double theta = std::remainder(Calendar::getGreenwichSiderealTimeRad(date), kTwoPi);
        date -= theta / (kTwoPi * 1.00273790935);
    }
    const CMatrix<double> m = earthRotation(date);
    for (int i = 0; i < 16; ++i) {
        // A double holds a Julian date of this size in steps of about 4.7e-10 day, in which the
        // Earth turns about 3e-9 rad, so the tolerance cannot be much tighter.
        EXPECT_NEAR(m[i], Math::simd_double4x4_identity[i], 1e-8) << i;
    }
}

TEST(EarthOrientationTest, GreenwichMeridianAgainstAnAlmanacSiderealTime)
{
    // Meeus, Astronomical Algorithms, 2nd ed., example 12.a: at 1987 April 10,
    // 0h UT mean sidereal time at Greenwich is 13h 10m 46.3668s. The star on
    // the equator at that right ascension stands on the Greenwich meridian.
    const double date = Calendar::convertUTCToTDT(2446895.5);
    // One hour of right ascension is 15°, so this is about 197.693° in radians.
    const double alpha = (13 + 10 / 60.0 + 46.3668 / 3600.0) * 15 * Math::kRadiansPerDegree;
    const CVector3<double> p = earthRotation(date).transformPoint({-std::sin(alpha), 0, std::cos(alpha)});
    // 1 ms of sidereal time is 7.3e-8 rad.
    EXPECT_NEAR(std::atan2(-p.x, p.z), 0.0, 7.3e-8);
}

TEST(EarthOrientationTest, SizeBrightnessAndRates)
{
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    EXPECT_EQ(earth->getRadius(), 6378137.0);
    CVector3<double> radii{};
    earth->getRadii(radii);
    // The shorter polar radius stands in the y place, matching the pole axis of the rotation. The
    // outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(radii, (CVector3<double>{6378137.0, 6356752.314245, 6378137.0}));
    EXPECT_EQ(earth->getOrbitalPeriod(), 365.256363004);
    EXPECT_FALSE(earth->hasRings());
    EXPECT_EQ(earth->getRotationRate(), 360.9856235);
    Astro::Magnitude_1_0 law{};
    // A nonzero start shows that the call really writes the distance.
    float sunDistance = 9.0f;
    EXPECT_TRUE(earth->getMagnitudeParameters(law, sunDistance));
    EXPECT_EQ(law.magnitude10, Astro::Earth::magnitude_1_0.magnitude10);
    EXPECT_EQ(sunDistance, 0.0f);

    // Seen from 1 AU, the visibility angle is the generic one lowered by the refraction.
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> viewer(new PointObject(root.get(), {0, 0, 1}));
    Retainer<Astro::EarthOrientationObject> placed(new Astro::EarthOrientationObject(root.get()));
    Astro::TransformCache cache;
    // The qualified name bypasses the virtual override and gives the base result, here about
    // 4.26e-5 rad − π/2.
    const double generic = placed->Object::getVisibilityRiseSetAngleForViewer(viewer.get(), kDate, cache);
    EXPECT_DOUBLE_EQ(generic, std::atan(6378137.0 / kMetresPerAU) - Math::kPi / 2);
    // The refraction term is about 0.567° in radians. The comparison is exact, so the override has
    // to add this very constant to the base result.
    EXPECT_EQ(placed->getVisibilityRiseSetAngleForViewer(viewer.get(), kDate, cache), generic + -0.009890780871051864);
}

} // namespace
