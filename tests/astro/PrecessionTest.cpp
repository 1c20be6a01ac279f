#include "astro/Precession.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/Nutation.h"
#include "toolbox/MathConstants.h"

namespace {

using Math::kRadiansPerDegree;
constexpr double kRadiansPerArcsecond = kRadiansPerDegree / 3600.0;
// 1987 April 10, 0h TD: Meeus, Astronomical Algorithms, 2nd ed., example 22.a.
constexpr double kMeeus22a = 2446895.5;

// Engine components of a direction at longitude lon, latitude lat (radians).
CVector3<double> direction(double lon, double lat)
{
    return {-std::sin(lon) * std::cos(lat), std::sin(lat), std::cos(lon) * std::cos(lat)};
}

void lonLat(const CVector3<double>& v, double& lon, double& lat)
{
    // x = −Y, y = Z, z = X.
    lon = std::atan2(-v.x, v.z);
    if (lon < 0) {
        lon += 2 * Math::kPi;
    }
    lat = std::asin(v.y / v.length());
}

void expectRotation(const CMatrix<double>& m, double tolerance = 1e-15)
{
    for (int i : {3, 7, 11, 12, 13, 14}) {
        EXPECT_EQ(m[i], 0.0) << "element " << i;
    }
    EXPECT_EQ(m[15], 1.0);
    // Orthonormal rows.
    for (int r = 0; r < 3; ++r) {
        for (int s = 0; s < 3; ++s) {
            double dot = 0;
            for (int k = 0; k < 3; ++k) {
                dot += m(r, k) * m(s, k);
            }
            EXPECT_NEAR(dot, r == s ? 1.0 : 0.0, tolerance) << "rows " << r << ", " << s;
        }
    }
}

void expectIdentity(const CMatrix<double>& m, double tolerance)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m[i], Math::simd_double4x4_identity[i], tolerance) << "element " << i;
    }
}

TEST(Nutation, MeeusExample22a)
{
    double dpsi = 0, deps = 0;
    Astro::calcEquatorialNutation(kMeeus22a, dpsi, deps);
    // Meeus gives −3.788″ and +9.443″ from the same truncated series.
    EXPECT_NEAR(dpsi * 3600.0, -3.788, 0.0005);
    EXPECT_NEAR(deps * 3600.0, 9.443, 0.0005);
}

TEST(Nutation, DominantTermAtJ2000)
{
    double dpsi = 0, deps = 0;
    Astro::calcEquatorialNutation(2451545.0, dpsi, deps);
    // The Ω term alone is −17.1996″ · sin 125.04452° ≈ −14.09″; the others
    // shift it by about a second of arc.
    EXPECT_NEAR(dpsi * 3600.0, -17.1996 * std::sin(125.04452 * kRadiansPerDegree), 1.5);
    EXPECT_NEAR(dpsi * 3600.0, -13.9, 0.1);
    EXPECT_NEAR(deps * 3600.0, -5.77, 0.1);
}

// The true equator takes the obliquity alone; it must be the very value the
// full nutation gives, at dates a light time apart as the search asks them.
TEST(Nutation, ObliquityAloneIsTheFullNutationsObliquity)
{
    for (double t : {kMeeus22a, 2451545.0, 2460374.5, 2460374.5 - 2.46e-7, 2378495.0, 2488069.5}) {
        double psi = 0.0, eps = 0.0;
        Astro::calcEquatorialNutation(t, psi, eps);
        EXPECT_EQ(Astro::calcEquatorialNutationInObliquity(t), eps) << t;
    }
}

TEST(MeanObliquity, Values)
{
    EXPECT_EQ(Astro::calcMeanObliquity(2451545.0), 23.43929111111111);
    // Meeus example 22.a: 23°26′27.407″.
    EXPECT_NEAR(Astro::calcMeanObliquity(kMeeus22a), 23.0 + 26.0 / 60.0 + 27.407 / 3600.0, 0.002 / 3600.0);
}

TEST(Precession, IdentityAtJ2000)
{
    expectIdentity(Astro::calcEquatorialFromJ2K(2451545.0), 0.0);
    expectIdentity(Astro::calcEquatorialToJ2K(2451545.0), 0.0);
}

TEST(Precession, InverseComposesToIdentity)
{
    for (double t : {2446895.5, 2460000.25, 2378495.0, 2488069.5}) {
        SCOPED_TRACE(t);
        const CMatrix<double> from = Astro::calcEquatorialFromJ2K(t);
        const CMatrix<double> to = Astro::calcEquatorialToJ2K(t);
        expectRotation(from);
        expectIdentity(Math::multiply(to, from), 1e-15);
        expectIdentity(Math::multiply(from, to), 1e-15);
    }
}

TEST(Precession, MeeusExample21b)
{
    // θ Persei: J2000 position with proper motion applied, precessed to
    // 2028 November 13.19 TD (Meeus, example 21.b).
    const double jd = 2462088.69;
    const CVector3<double> j2000 = direction(41.054063 * kRadiansPerDegree, 49.227750 * kRadiansPerDegree);
    const CVector3<double> ofDate = Astro::calcEquatorialFromJ2K(jd).transformDirection(j2000);
    double ra, dec;
    lonLat(ofDate, ra, dec);
    EXPECT_NEAR(ra / kRadiansPerDegree, 41.547214, 2e-6);
    EXPECT_NEAR(dec / kRadiansPerDegree, 49.348483, 2e-6);

    // And back.
    const CVector3<double> back = Astro::calcEquatorialToJ2K(jd).transformDirection(ofDate);
    EXPECT_NEAR(back.x, j2000.x, 1e-15);
    EXPECT_NEAR(back.y, j2000.y, 1e-15);
    EXPECT_NEAR(back.z, j2000.z, 1e-15);
}

TEST(EclipticToEquatorial, MeanAndTrueDifferOnlyByTheObliquity)
{
    double dpsi, deps;
    Astro::calcEquatorialNutation(kMeeus22a, dpsi, deps);
    const double eps0 = Astro::calcMeanObliquity(kMeeus22a) * kRadiansPerDegree;
    const double eps = eps0 + deps * kRadiansPerDegree;
    // Meeus example 22.a: true obliquity 23°26′36.850″.
    EXPECT_NEAR(eps, (23.0 + 26.0 / 60.0 + 36.850 / 3600.0) * kRadiansPerDegree, 0.002 * kRadiansPerArcsecond);

    struct Case {
        const char* name;
        CMatrix<double> m;
        double e;
    };
    const Case cases[] = {
        {"mean", Astro::calcEclipticToMeanEquatorial(kMeeus22a), eps0},
        {"true", Astro::calcEclipticToTrueEquatorial(kMeeus22a), eps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRotation(c.m);
        const CMatrix<double> want
            = {{std::cos(c.e), -std::sin(c.e), 0, 0, std::sin(c.e), std::cos(c.e), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(c.m[i], want[i], 1e-16) << "element " << i;
        }
        // The equinox direction stays fixed.
        const CVector3<double> z = c.m.transformDirection({0, 0, 1});
        EXPECT_EQ(z.x, 0.0);
        EXPECT_EQ(z.y, 0.0);
        EXPECT_EQ(z.z, 1.0);
        // The ecliptic pole tilts toward engine −x... i.e. toward RA 270°:
        // the ecliptic pole lies at RA 18h, Dec 90° − ε.
        double ra, dec;
        lonLat(c.m.transformDirection({0, 1, 0}), ra, dec);
        EXPECT_NEAR(ra / kRadiansPerDegree, 270.0, 1e-12);
        EXPECT_NEAR(dec, Math::kPi / 2 - c.e, 1e-15);
    }
}

TEST(EclipticToEquatorial, SummerSolsticePointHasDeclinationEqualToObliquity)
{
    // Ecliptic longitude 90° maps to RA 90° and Dec +ε.
    const double t = 2451545.0;
    const CVector3<double> v = Astro::calcEclipticToMeanEquatorial(t).transformDirection(direction(Math::kPi / 2, 0));
    double ra, dec;
    lonLat(v, ra, dec);
    EXPECT_NEAR(ra / kRadiansPerDegree, 90.0, 1e-12);
    EXPECT_NEAR(dec / kRadiansPerDegree, 23.43929111111111, 1e-12);
}

TEST(Galactic, CentreAndPole)
{
    const CMatrix<double> g = Astro::getGalacticToEclipticTransform();
    EXPECT_EQ(g, Astro::GalacticToEclipticTransform64);
    // The published constants are orthonormal to about 1e-7 only.
    expectRotation(g, 1e-7);
    double lon, lat;
    // The galactic centre is the galactic frame's reference direction (engine z).
    lonLat(g.transformDirection({0, 0, 1}), lon, lat);
    EXPECT_NEAR(lon / kRadiansPerDegree, 266.84, 0.005);
    EXPECT_NEAR(lat / kRadiansPerDegree, -5.54, 0.005);
    // The north galactic pole (engine y).
    lonLat(g.transformDirection({0, 1, 0}), lon, lat);
    EXPECT_NEAR(lat / kRadiansPerDegree, 29.81, 0.005);
}

} // namespace
