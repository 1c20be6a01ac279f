// The precise sky's orientation (IAU 2006 precession, IAU 2000B nutation,
// the Earth rotation angle and the equation of the origins, through ERFA)
// as the engine sees it: the axes' conversion, a published value, and the
// engine's own IAU 1976/1980 models within their known differences.
#include "widget/PreciseOrientation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/Nutation.h"
#include "astro/Precession.h"
#include "calendar/JulianCalendar.h"
#include "toolbox/MathConstants.h"

namespace {

constexpr double kArcsecond = Math::kRadiansPerDegree / 3600.0;

double angleBetween(const CVector3<double>& a, const CVector3<double>& b)
{
    return std::atan2(a.cross(b).length(), a.dot(b));
}

// The engine's axes: x = −Y, y = Z (the pole), z = X (the equinox).
const CVector3<double> kEquinox{0.0, 0.0, 1.0};
const CVector3<double> kPole{0.0, 1.0, 0.0};

TEST(PreciseOrientation, EngineRotationKeepsTheAxesAndTheSense)
{
    // A conventional rotation of the frame by +a about Z (SOFA's Rz(a)): a
    // vector on X comes out at longitude −a.
    const double a = 0.3;
    const CMatrix<double> m
        = Astro::engineRotation({std::cos(a), std::sin(a), 0.0, -std::sin(a), std::cos(a), 0.0, 0.0, 0.0, 1.0});
    const CVector3<double> v = m.transformDirection(kEquinox);
    EXPECT_NEAR(std::atan2(-v.x, v.z), -a, 1e-15);
    EXPECT_NEAR(v.y, 0.0, 1e-15);
    EXPECT_NEAR(m.transformDirection(kPole).y, 1.0, 1e-15);
}

TEST(PreciseOrientation, SiderealTimeMatchesThePublishedValueAndTheEnginesModel)
{
    // SOFA's test of GAST (IAU 2000B) at MJD 53736 (TT and UT1 alike):
    // 1.754166136510680589 rad. IAU 2006 precession moves it by well under
    // 10 mas.
    const double jd = 2400000.5 + 53736.0;
    const Astro::SkyOrientation& orientation = Widget::preciseOrientation();
    EXPECT_NEAR(orientation.earthAt(jd, jd).apparentSiderealTime, 1.754166136510680589, 10e-3 * kArcsecond);
    // The engine's IAU 1982 mean sidereal time with the 1980 nutation's
    // equation of the equinoxes: the same at J2000 to a few mas, a century
    // away 0.3" apart, as the equinoxes of the two precessions are (the
    // Earth itself turns alike: a rise or a set does not move).
    for (const auto& [date, most] :
         {std::pair{2415020.0, 0.4}, std::pair{2451545.0, 0.02}, std::pair{2488070.0, 0.4}}) {
        double dpsi = 0.0, deps = 0.0;
        Astro::calcEquatorialNutation(date, dpsi, deps);
        const double engine = Calendar::getGreenwichSiderealTimeRadFromUT(date)
            + dpsi * Math::kRadiansPerDegree
                * std::cos((Astro::calcMeanObliquity(date) + deps) * Math::kRadiansPerDegree);
        EXPECT_NEAR(std::remainder(orientation.earthAt(date, date).apparentSiderealTime - engine, Math::kTwoPi), 0.0,
                    most * kArcsecond)
            << date;
    }
}

TEST(PreciseOrientation, TheEquinoxOfDateAgreesWithTheOldModelsAsFarAsTheyAgree)
{
    // Where the theories' ecliptic of date puts the true equinox, by the
    // IAU 2006/2000B models and by the engine's IAU 1976/1980 ones: a
    // century from J2000 they part by about 0.3" (the precession rate's
    // change) and the nutation's tens of mas; at J2000 by the frame bias
    // and the equinox offsets, under 0.1".
    const Astro::SkyOrientation& orientation = Widget::preciseOrientation();
    for (const auto& [date, most] :
         {std::pair{2451545.0, 0.1}, std::pair{2415020.0, 0.45}, std::pair{2488070.0, 0.45}}) {
        const CMatrix<double> iau
            = Astro::theoryEclipticToGCRS(date) * orientation.earthAt(date, date).trueEquatorFromGCRS;
        double dpsi = 0.0, deps = 0.0;
        Astro::calcEquatorialNutation(date, dpsi, deps);
        const CMatrix<double> engine = Math::axisAngleRotation(kPole, dpsi * Math::kRadiansPerDegree)
            * Astro::calcEclipticToTrueEquatorial(date);
        // The true equator's equinox and pole, seen in the theories'
        // ecliptic of date.
        const CMatrix<double> iauBack = Math::rigidInverse(iau), engineBack = Math::rigidInverse(engine);
        EXPECT_LT(angleBetween(iauBack.transformDirection(kEquinox), engineBack.transformDirection(kEquinox))
                      / kArcsecond,
                  most)
            << date;
        EXPECT_LT(angleBetween(iauBack.transformDirection(kPole), engineBack.transformDirection(kPole)) / kArcsecond,
                  most)
            << date;
    }
}

} // namespace
