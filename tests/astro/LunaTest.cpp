#include "astro/Luna.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "astro/LunaObject.h"
#include "astro/OrbitalElements.h"
#include "astro/Orientation.h"
#include "astro/Precession.h"
#include "astro/Retainer.h"
#include "astro/TransformCache.h"
#include "toolbox/MathConstants.h"
#include "astro/AstronomicalConstants.h"
#include "tests/ReferenceRows.h"

using namespace Astro;
using namespace Astro::Earth;

namespace {

using Math::kDegreesPerRadian;
using Math::kTwoPi;
constexpr double kJ2000 = 2451545.0;
using Astro::kMetresPerAU;

std::map<std::string, double> readReference(const std::string& name)
{
    std::map<std::string, double> values;
    for (const ReferenceRows::Row& row : ReferenceRows::read(std::string(CORVALA_TEST_DATA_DIR) + "/" + name)) {
        if (row.size() >= 2) values[row[0]] = row.number(1);
    }
    return values;
}

bool isRotation(const CMatrix<double>& m, double tolerance)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double dot = 0;
            for (int k = 0; k < 3; ++k) dot += m(i, k) * m(j, k);
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > tolerance) return false;
        }
    }
    return m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1;
}

} // namespace

// --- Lunar theory -----------------------------------------------------------

// Meeus, example 47.a (tests/data/lunar): the book prints the arguments to
// 1e-6 degree, the position to 1e-6 degree and 0.1 km.
TEST(LunaTheory, WorkedExampleOfTheBook)
{
    auto ref = readReference("lunar/meeus_47a.txt");
    ASSERT_EQ(ref.count("jde"), 1u) << "missing tests/data/lunar/meeus_47a.txt";
    const double jde = ref["jde"];

    Luna::LunaParameters p;
    p.calcParams((jde - kJ2000) / 36525.0);
    struct Row {
        const char* name;
        double got;
    } rows[] = {{"Lp", p.Lp * kDegreesPerRadian},
                {"D", p.D * kDegreesPerRadian},
                {"M", p.M * kDegreesPerRadian},
                {"Mp", p.Mp * kDegreesPerRadian},
                {"F", p.F * kDegreesPerRadian}};
    for (const auto& row : rows) {
        EXPECT_NEAR(row.got, ref[row.name], 1e-6) << row.name;
    }
    EXPECT_NEAR(p.E, ref["E"], 1e-6);

    double l, b, r;
    Luna::calcLunaLocation(jde, l, b, r);
    EXPECT_NEAR(l * kDegreesPerRadian, ref["longitude"], 1e-6);
    EXPECT_NEAR(b * kDegreesPerRadian, ref["latitude"], 1e-6);
    EXPECT_NEAR(r / 1000.0, ref["distance"], 0.05);
}

TEST(LunaTheory, ArgumentsAtJ2000AreTheConstantTerms)
{
    Luna::LunaParameters p;
    p.calcParams(0.0);
    EXPECT_DOUBLE_EQ(p.Lp, 218.3164477 / kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(p.D, 297.8501921 / kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(p.M, 357.5291092 / kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(p.Mp, 134.9633964 / kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(p.F, 93.272095 / kDegreesPerRadian);
    EXPECT_EQ(p.A1, 2.0900317792632097);
    EXPECT_EQ(p.A2, 0.9265952998837896);
    EXPECT_EQ(p.A3, 5.470734540376226);
    EXPECT_EQ(p.E, 1.0);
}

// Mean arguments are reduced into one turn whatever the sign of T.
TEST(LunaTheory, ArgumentsAndLongitudeStayInOneTurn)
{
    for (double T : {-30.0, -1.3, -0.0001, 0.0, 0.37, 5.0, 30.0}) {
        Luna::LunaParameters p;
        p.calcParams(T);
        for (double a : {p.Lp, p.D, p.M, p.Mp, p.F, p.A1, p.A2, p.A3}) {
            EXPECT_GE(a, 0.0) << "T " << T;
            EXPECT_LT(a, kTwoPi) << "T " << T;
        }
    }
    // Step through two months in small steps around J2000 and a few far dates,
    // so the longitude passes 0 / 360 several times.
    for (double jd = kJ2000 - 30.0; jd < kJ2000 + 30.0; jd += 0.0731) {
        double l, b, r;
        Luna::calcLunaLocation(jd, l, b, r);
        ASSERT_GE(l, 0.0) << jd;
        ASSERT_LT(l, kTwoPi) << jd;
        ASSERT_LT(std::fabs(b), 5.4 / kDegreesPerRadian) << jd;
        ASSERT_GT(r, 356000e3) << jd;
        ASSERT_LT(r, 407000e3) << jd;
    }
}

// The mean motion of the longitude: about 13.176 degrees per day.
TEST(LunaTheory, LongitudeAdvancesAtTheMeanRate)
{
    double l0, l1, b, r;
    Luna::calcLunaLocation(kJ2000, l0, b, r);
    Luna::calcLunaLocation(kJ2000 + 27.321582, l1, b, r); // one sidereal month
    double diff = std::remainder(l1 - l0, kTwoPi) * kDegreesPerRadian;
    EXPECT_NEAR(diff, 0.0, 7.0) << "back near the same longitude after a sidereal month";
}

TEST(LunaTheory, VectorFormIsTheSamePositionInEngineAxes)
{
    for (double jd : {kJ2000, 2448724.5, 2460000.25, 2433282.5}) {
        double l, b, r;
        Luna::calcLunaLocation(jd, l, b, r);
        CVector3<double> v;
        Luna::calcLunaLocation(jd, v);
        EXPECT_NEAR(v.length(), r / kMetresPerAU, 1e-15) << jd;
        EXPECT_EQ(std::signbit(v.y), std::signbit(b)) << jd;
        // Engine axes (−Y, Z, X): longitude from atan2(−x, z), latitude from y.
        double lon = std::atan2(-v.x, v.z);
        if (lon < 0) lon += kTwoPi;
        EXPECT_NEAR(lon, l, 1e-12) << jd;
        EXPECT_NEAR(std::asin(v.y / v.length()), b, 1e-12) << jd;
    }
}

namespace {

// The series as published: each row's argument summed in radians, one
// library sine or cosine per row, E^|m| by pow.
void plainLunaLocation(double jd, double& l, double& b, double& r)
{
    Luna::LunaParameters p;
    p.calcParams((jd - kJ2000) / 36525.0);
    double sumL = 0.0, sumR = 0.0, sumB = 0.0;
    for (const auto& row : Luna::longitudeDistanceTerms) {
        const double a = row[0] * p.D + row[1] * p.M + row[2] * p.Mp + row[3] * p.F;
        const double e = std::pow(p.E, std::fabs(row[1]));
        sumL += row[4] * std::sin(a) * e;
        sumR += row[5] * std::cos(a) * e;
    }
    sumL += 3958.0 * std::sin(p.A1) + 1962.0 * std::sin(p.Lp - p.F) + 318.0 * std::sin(p.A2);
    for (const auto& row : Luna::latitudeTerms) {
        const double a = row[0] * p.D + row[1] * p.M + row[2] * p.Mp + row[3] * p.F;
        sumB += row[4] * std::sin(a) * std::pow(p.E, std::fabs(row[1]));
    }
    sumB += -2235.0 * std::sin(p.Lp) + 382.0 * std::sin(p.A3) + 175.0 * std::sin(p.A1 - p.F)
        + 175.0 * std::sin(p.A1 + p.F) + 127.0 * std::sin(p.Lp - p.Mp) - 115.0 * std::sin(p.Lp + p.Mp);
    l = std::fmod(p.Lp * kDegreesPerRadian + sumL * 0.000001, 360.0) / kDegreesPerRadian;
    b = sumB * 0.000001 / kDegreesPerRadian;
    r = 385000560.0 + sumR;
}

} // namespace

// The rows are formed by angle addition from the multiples of D, M, M', F,
// which rounds differently from one library call per row: the position
// must still be the published sum's to a few units in the last place
// (measured over 1900-2100: 2 ulp in longitude, 4 in latitude, 1 in
// distance; the limits below allow twice that).
TEST(LunaTheory, AngleAdditionKeepsThePublishedSumToAFewUlp)
{
    double worstL = 0.0, worstB = 0.0, worstR = 0.0;
    for (double jd = 2415020.5; jd < 2488069.5; jd += 7.3) {
        double l, b, r, pl, pb, pr;
        Luna::calcLunaLocation(jd, l, b, r);
        plainLunaLocation(jd, pl, pb, pr);
        worstL = std::max(worstL, std::fabs(std::remainder(l - pl, kTwoPi)));
        worstB = std::max(worstB, std::fabs(b - pb));
        worstR = std::max(worstR, std::fabs(r - pr));
    }
    EXPECT_LE(worstL, 4.0 * 8.9e-16); // ulp of longitudes in [4, 8) rad
    EXPECT_LE(worstB, 8.0 * 1.4e-17); // ulp of latitudes near 0.09 rad
    EXPECT_LE(worstR, 2.0 * 6.0e-8);  // ulp of distances near 4e8 m
}

// --- Orbital elements -------------------------------------------------------

TEST(OrbitalElementsTest, ConstructorDerivesRates)
{
    OrbitalElements e(1.0, 0.1, 10.0, -18.6, 5.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.25, kJ2000);
    EXPECT_DOUBLE_EQ(e.nodeRate, -0.052990660396105185) << "a node period replaces the node rate";
    EXPECT_EQ(e.periapsisRate, 0.25) << "no apsidal period keeps the given rate";
    EXPECT_DOUBLE_EQ(e.meanMotion, std::sqrt(0.00029591220828559115)) << "Gaussian k for a = 1 AU";
    EXPECT_EQ(e.referenceNode, 0.0);
    EXPECT_EQ(e.referenceInclination, 0.0);

    OrbitalElements given(2.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 10.0, 0.0, kJ2000);
    EXPECT_EQ(given.meanMotion, 0.5);
    EXPECT_DOUBLE_EQ(given.periapsisRate, 360.0 / (10.0 * 365.25));
}

TEST(OrbitalElementsTest, OrbitTransform)
{
    // All angles zero: the identity.
    OrbitalElements flat(1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, kJ2000);
    EXPECT_EQ(flat.orbitTransform(kJ2000 + 100.0), Math::simd_double4x4_identity);

    // With reference angles 0 it is coordTransform with reference angles 0,
    // and the node and argument drift with their rates.
    OrbitalElements e(1.0, 0.2, 40.0, 0.0, 0.5, 0.0, 0.0, 12.0, 70.0, 0.0, -0.25, kJ2000);
    const double dt = 10.0;
    CMatrix<double> got = e.orbitTransform(kJ2000 + dt);
    CMatrix<double> want
        = OrbitalElements::coordTransform((40.0 + 0.5 * dt) / kDegreesPerRadian, (70.0 - 0.25 * dt) / kDegreesPerRadian,
                                          12.0 / kDegreesPerRadian, 0.0, 0.0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << i;
    CMatrix<double> stored;
    e.getOrbitTransform(kJ2000 + dt, stored);
    EXPECT_EQ(stored, got);
    EXPECT_TRUE(isRotation(got, 1e-14));

    // A reference plane adds its two rotations after the orbit's own.
    e.referenceNode = 30.0;
    e.referenceInclination = 20.0;
    CMatrix<double> withReference = e.orbitTransform(kJ2000 + dt);
    CMatrix<double> expected
        = OrbitalElements::coordTransform((40.0 + 0.5 * dt) / kDegreesPerRadian, (70.0 - 0.25 * dt) / kDegreesPerRadian,
                                          12.0 / kDegreesPerRadian, 30.0 / kDegreesPerRadian, 20.0 / kDegreesPerRadian);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(withReference[i], expected[i], 1e-15) << i;

    // Like every transform from a parent it maps parent coordinates into the
    // orbit's frame: with only a node Ω, the direction at longitude Ω,
    // (−sin Ω, 0, cos Ω), becomes the orbit's z axis; with an argument ω as
    // well, the direction of the periapsis does.
    OrbitalElements node(1.0, 0.0, 30.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, kJ2000);
    CVector3<double> p = node.orbitTransform(kJ2000).transformDirection(
        {-std::sin(30.0 / kDegreesPerRadian), 0.0, std::cos(30.0 / kDegreesPerRadian)});
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_NEAR(p.y, 0.0, 1e-15);
    EXPECT_NEAR(p.z, 1.0, 1e-15);
    OrbitalElements both(1.0, 0.0, 30.0, 0.0, 0.0, 0.0, 0.0, 0.0, 45.0, 0.0, 0.0, kJ2000);
    p = both.orbitTransform(kJ2000).transformDirection(
        {-std::sin(75.0 / kDegreesPerRadian), 0.0, std::cos(75.0 / kDegreesPerRadian)});
    EXPECT_NEAR(p.z, 1.0, 1e-15);
}

TEST(OrbitalElementsTest, OrbitRadii)
{
    struct Case {
        double e;
        double semiMinor, periapsis;
    } cases[] = {
        {0.0, 2.0, 2.0},
        {0.5, 2.0 * std::sqrt(0.75), 1.0},
        {1.0, 0.0, 2.0},
    };
    for (const auto& c : cases) {
        OrbitalElements o(2.0, c.e, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, kJ2000);
        double a, b, q;
        o.getOrbitRadii(a, b, q);
        EXPECT_EQ(a, 2.0) << "e " << c.e;
        EXPECT_DOUBLE_EQ(b, c.semiMinor) << "e " << c.e;
        EXPECT_DOUBLE_EQ(q, c.periapsis) << "e " << c.e;
    }
    OrbitalElements hyperbola(2.0, 1.5, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, kJ2000);
    double a, b, q;
    hyperbola.getOrbitRadii(a, b, q);
    EXPECT_DOUBLE_EQ(q, 1.0);
    EXPECT_TRUE(std::isnan(b)) << "no real semi-minor axis";
}

// Only the leading terms are carried, so the check is against the mean orbit:
// the osculating elements oscillate around it within known bounds.
TEST(LunarOsculatingElementsTest, NearTheMeanOrbit)
{
    for (double jd = kJ2000 - 400.0; jd < kJ2000 + 400.0; jd += 3.7) {
        double a, e, i, w, node, m;
        calcLunarOsculatingElements(jd, a, e, i, w, node, m);
        const double T = (jd - kJ2000) / 36525.0;
        ASSERT_NEAR(a, 383397.6, 4500.0) << jd;
        ASSERT_GT(e, 0.026) << jd;
        ASSERT_LT(e, 0.077) << jd;
        ASSERT_NEAR(i * kDegreesPerRadian, 5.145, 0.2) << jd;
        const double meanNode = 125.0446 - 1934.13618 * T;
        ASSERT_NEAR(std::remainder(node * kDegreesPerRadian - meanNode, 360.0), 0.0, 2.0) << jd;
        for (double angle : {w, node, m}) ASSERT_LT(std::fabs(angle), kTwoPi) << jd;
    }
}

TEST(LunarOsculatingElementsTest, ElementsFormMatchesTheSixValues)
{
    const double jd = 2448724.5;
    double a, e, i, w, node, m;
    calcLunarOsculatingElements(jd, a, e, i, w, node, m);
    OrbitalElements el(1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    calcLunarOsculatingElements(jd, el);
    EXPECT_DOUBLE_EQ(el.semiMajorAxis, a / 149597870.7);
    EXPECT_EQ(el.eccentricity, e);
    EXPECT_DOUBLE_EQ(el.inclination, i * kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(el.periapsisArgument, w * kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(el.ascendingNode, node * kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(el.meanAnomaly, m * kDegreesPerRadian);
    EXPECT_EQ(el.nodeRate, 0.0);
    EXPECT_EQ(el.periapsisRate, 0.0);
    EXPECT_DOUBLE_EQ(el.meanMotion, 1.0 / (el.semiMajorAxis * std::sqrt(el.semiMajorAxis / 0.00029591220828559115)));
    EXPECT_EQ(el.epoch, jd);
}

// --- The Moon object --------------------------------------------------------

TEST(LunaObjectTest, BodyProperties)
{
    Retainer<LunaObject> moon(new LunaObject(nullptr));
    EXPECT_EQ(moon->getRadius(), 1737500.0);
    EXPECT_EQ(moon->getOrbitalPeriod(), 27.3217);
    EXPECT_EQ(moon->getRotationRate(), 13.17635815);
    EXPECT_FALSE(moon->hasRings());
    Magnitude_1_0 law{};
    float sunDistance = 0;
    ASSERT_TRUE(moon->getMagnitudeParameters(law, sunDistance));
    EXPECT_EQ(law.magnitude10, 0.21f);
    EXPECT_EQ(law.phaseCubic, 2.00f);
    EXPECT_EQ(sunDistance, 1.000001018f);
    EXPECT_EQ(moon->getOrbitParent(), nullptr);

    Retainer<LunaObject> child(new LunaObject(moon.get()));
    EXPECT_EQ(child->getOrbitParent(), moon.get());
    EXPECT_EQ(child->getOrbitParent(), child->getParent());
}

// The transform moves the Moon's centre to the origin, is rigid, and its
// rotation is the ecliptic -> mean equator -> J2000 -> body chain.
TEST(LunaObjectTest, TransformFromParent)
{
    Retainer<LunaObject> moon(new LunaObject(nullptr));
    for (double jd : {kJ2000, 2448724.5, 2460676.5}) {
        for (double precision : {0.0, 0.01, 1.0}) {
            double achieved = 42.0;
            CMatrix<double> m = moon->getTransformFromParent(jd, precision, achieved);
            EXPECT_EQ(achieved, 0.0) << "analytic: achieved precision 0";
            EXPECT_TRUE(isRotation(m, 1e-12));
            CVector3<double> v;
            Luna::calcLunaLocation(jd, v);
            CVector3<double> centre = m.transformPoint(v);
            EXPECT_NEAR(centre.length(), 0.0, 1e-15) << jd;

            double w;
            CMatrix<double> rotation = calcEclipticToMeanEquatorial(jd) * calcEquatorialToJ2K(jd)
                * Orientation(269.9949, 0.0031, 66.5392, 0.013, 38.3213, 13.17635815, nullptr, 0)
                      .calcOrientation(jd, w, true);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) EXPECT_NEAR(m(i, j), rotation(i, j), 1e-15);
            }
        }
    }
}

// The Moon turns one face to the Earth: in the Moon's body frame the Earth
// lies near the prime meridian (engine z) and the equator, within the
// optical librations (under 8 degrees in longitude, 7 in latitude).
TEST(LunaObjectTest, PrimeMeridianFacesTheEarth)
{
    Retainer<LunaObject> moon(new LunaObject(nullptr));
    for (double jd = kJ2000; jd < kJ2000 + 60.0; jd += 1.3) {
        double achieved;
        CMatrix<double> m = moon->getTransformFromParent(jd, 0.0, achieved);
        CVector3<double> earth = m.transformPoint({0.0, 0.0, 0.0});
        earth = earth / earth.length();
        const double longitude = std::atan2(-earth.x, earth.z) * kDegreesPerRadian;
        const double latitude = std::asin(earth.y) * kDegreesPerRadian;
        EXPECT_LT(std::fabs(longitude), 9.0) << jd;
        EXPECT_LT(std::fabs(latitude), 8.0) << jd;
    }
}

TEST(LunaObjectTest, OrbitTransformIgnoresPrecisionAndCache)
{
    Retainer<LunaObject> moon(new LunaObject(nullptr));
    TransformCache cacheA, cacheB;
    const double jd = 2448724.5;
    OrbitTransform a = moon->orbitTransformFromParent(jd, 0.0, cacheA);
    OrbitTransform b = moon->orbitTransformFromParent(jd, 0.5, cacheB);
    EXPECT_EQ(a.transform, b.transform);
    EXPECT_EQ(a.eccentricity, b.eccentricity);
    EXPECT_EQ(a.semiMajorAxis, b.semiMajorAxis);

    OrbitalElements el(1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    calcLunarOsculatingElements(jd, el);
    EXPECT_EQ(a.transform, el.orbitTransform(jd));
    EXPECT_EQ(a.eccentricity, el.eccentricity);
    EXPECT_EQ(a.semiMajorAxis, el.semiMajorAxis);
    EXPECT_DOUBLE_EQ(a.semiMinorAxis, el.semiMajorAxis * std::sqrt(1 - el.eccentricity * el.eccentricity));
    EXPECT_DOUBLE_EQ(a.periapsisDistance, el.semiMajorAxis * (1 - el.eccentricity));
}
