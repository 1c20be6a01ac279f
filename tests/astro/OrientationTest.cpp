/*
 * Checks how a body's pole and meridian follow from its orientation constants, first as angles in
 * degrees and then as a rotation matrix. The expected values are worked out beside each call:
 * linear rates, periodic terms and the Moon's own series for the angles, and body axes built from
 * vectors for the matrix. Those axes are formed in conventional coordinates and turned into engine
 * ones only for the comparison.
 */
#include "astro/Orientation.h"
#include "toolbox/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Math::kRadiansPerDegree;

struct Angles {
    double ra, dec, w;
    bool retrograde;
};

Angles angles(const Astro::Orientation& o, double t, bool lunar = false)
{
    Angles a{};
    o.calcOrientation(t, a.ra, a.dec, a.w, a.retrograde, lunar);
    return a;
}

// Conventional right-handed (X, Y, Z) to engine axes (−Y, Z, X).
CVector3<double> engine(const CVector3<double>& c)
{
    // The pole (0, 0, 1) becomes (0, 1, 0), and (1, 0, 0) becomes (0, 0, 1). This change of axes
    // reverses handedness, so cross products have to be taken before it, not after.
    return {-c.y, c.z, c.x};
}

// Elements are stored row by row. With row vectors, component k of a transformed direction is its
// dot product with column k, so the columns are the body's axes in engine coordinates.
CVector3<double> column(const CMatrix<double>& m, int k)
{
    return {m[k], m[4 + k], m[8 + k]};
}

void expectNear(const CVector3<double>& got, const CVector3<double>& want, double tol)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Pole right ascension, declination and W, each followed by its rate: per century for the pole,
// per day for W. No periodic terms are attached; the lunar flag brings in its own.
const Astro::Orientation kMoon{269.9949, 0.0031, 66.5392, 0.013, 38.3213, 13.17635815, nullptr, 0};

TEST(Orientation, EarthAngles)
{
    struct Case {
        double t, ra, dec, w;
    };
    // One day after J2000 the pole has moved by 1/36525 of its rate per century, while W has
    // gained a full daily rate: 190.147 + 360.9856235 = 551.1326235, reduced to 191.1326235.
    const Case cases[] = {
        {2451545.0, 0.0, 90.0, 190.147},
        {2451546.0, -0.641 / 36525.0, 90.0 - 0.557 / 36525.0, std::fmod(190.147 + 360.9856235, 360.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const Angles a = angles(Astro::Earth::orientation, c.t);
        EXPECT_NEAR(a.ra, c.ra, 1e-15);
        EXPECT_NEAR(a.dec, c.dec, 1e-13);
        EXPECT_NEAR(a.w, c.w, 1e-9);
        EXPECT_FALSE(a.retrograde);
    }
    EXPECT_NEAR(angles(Astro::Earth::orientation, 2451546.0).w, 191.1326235, 1e-9);
}

TEST(Orientation, RetrogradeAndNegativeW)
{
    const Astro::Orientation retro{0, 0, 90, 0, 10, -2.0, nullptr, 0};
    const Angles r = angles(retro, 2451545.0 + 100.0);
    EXPECT_TRUE(r.retrograde);
    // A negative rate marks the body retrograde. W is 10 - 200 = -190, and fmod keeps the sign, so
    // W lies between -360 and 360 and callers can't take it as positive.
    EXPECT_NEAR(r.w, std::fmod(10.0 - 200.0, 360.0), 1e-12);
    EXPECT_LT(r.w, 0.0);
    // A prograde body before J2000: the remainder keeps its sign.
    const Angles e = angles(Astro::Earth::orientation, 2451545.0 - 1.0);
    EXPECT_NEAR(e.w, std::fmod(190.147 - 360.9856235, 360.0), 1e-9);
    EXPECT_LT(e.w, 0.0);
}

TEST(Orientation, PeriodicTerms)
{
    const Astro::TrigTerm zero{};
    const Astro::Orientation withZero{10, 1, 20, 2, 30, 3, &zero, 1};
    const Astro::Orientation none{10, 1, 20, 2, 30, 3, nullptr, 0};
    // A count below 0 must add no terms, as the null pointer beside it can't be read.
    const Astro::Orientation negativeCount{10, 1, 20, 2, 30, 3, nullptr, -3};
    const double t = 2451545.0 + 4000.0;
    const Angles base = angles(none, t);
    for (const Astro::Orientation* o : {&withZero, &negativeCount}) {
        const Angles a = angles(*o, t);
        EXPECT_EQ(a.ra, base.ra);
        EXPECT_EQ(a.dec, base.dec);
        EXPECT_EQ(a.w, base.w);
    }

    // One term with every coefficient set: argument = 30° + 60°·T + 0·T².
    const Astro::TrigTerm term{30.0, 60.0, 0.0, 0.5, 0.25, 0.125, 0.0625, 0.01};
    const Astro::Orientation withTerm{10, 1, 20, 2, 30, 3, &term, 1};
    // T is in centuries, about 0.1095, which makes the argument about 36.57°. The day count alone
    // drives W: 30 + 3 * 4000 = 12030, or 150 after reduction, far enough from a full turn that
    // the small terms can simply be added to it.
    const double T = 4000.0 / 36525.0;
    const double arg = (30.0 + 60.0 * T) * kRadiansPerDegree;
    const Angles a = angles(withTerm, t);
    EXPECT_NEAR(a.ra, base.ra + 0.5 * std::sin(arg), 1e-12);
    EXPECT_NEAR(a.dec, base.dec + 0.25 * std::cos(arg), 1e-12);
    EXPECT_NEAR(a.w, base.w + 0.125 * std::sin(arg) + 0.0625 * std::cos(arg) + 0.01 * T * T, 1e-9);
}

TEST(Orientation, LunarTermsAtJ2000)
{
    // At d = 0 each argument is its constant; E1 dominates.
    const Angles plain = angles(kMoon, 2451545.0);
    const Angles lunar = angles(kMoon, 2451545.0, true);
    // Entry i of the four tables belongs to the same term. Right ascension and W take the sine,
    // declination the cosine; a 0 marks an angle the term leaves alone. The first term alone gives
    // about -3.18° in right ascension and -0.89° in declination.
    const double consts[13] = {125.045, 250.089, 260.008, 176.625, 357.529, 311.589, 134.963,
                               276.617, 34.226,  15.134,  119.743, 239.961, 25.053};
    const double raAmp[13] = {-3.8787, -0.1204, 0.07, -0.0172, 0, 0.0072, 0, 0, 0, -0.0052, 0, 0, 0.0043};
    const double decAmp[13] = {1.5419, 0.0239, -0.0278, 0.0068, 0, -0.0029, 0.0009, 0, 0, 0.0008, 0, 0, -0.0009};
    const double wAmp[13]
        = {3.561, 0.1208, -0.0642, 0.0158, 0.0252, -0.0066, -0.0047, -0.0046, 0.0028, 0.0052, 0.004, 0.0019, -0.0044};
    double ra = 0, dec = 0, w = 0;
    for (int i = 0; i < 13; ++i) {
        ra += raAmp[i] * std::sin(consts[i] * kRadiansPerDegree);
        dec += decAmp[i] * std::cos(consts[i] * kRadiansPerDegree);
        w += wAmp[i] * std::sin(consts[i] * kRadiansPerDegree);
    }
    EXPECT_NEAR(lunar.ra - plain.ra, ra, 1e-12);
    EXPECT_NEAR(lunar.dec - plain.dec, dec, 1e-12);
    EXPECT_NEAR(lunar.w - plain.w, w, 1e-12);
}

TEST(OrientationMatrix, EarthAtJ2000)
{
    double w = 0;
    // With false the matrix leaves W out, but W is still handed back for the caller to apply.
    const CMatrix<double> noW = Astro::Earth::orientation.calcOrientation(2451545.0, w, false);
    EXPECT_NEAR(w, 190.147, 1e-12);
    // Pole along the J2000 pole (engine y), node at RA 90° (engine −x).
    expectNear(column(noW, 1), {0, 1, 0}, 1e-15);
    expectNear(column(noW, 2), {-1, 0, 0}, 1e-15);
    expectNear(column(noW, 0), {0, 0, 1}, 1e-15);
    for (int i : {3, 7, 11, 12, 13, 14}) {
        EXPECT_EQ(noW[i], 0.0);
    }
    EXPECT_EQ(noW[15], 1.0);
}

TEST(OrientationMatrix, MeridianRotationAgainstConventionalAxes)
{
    // Body axes built independently in conventional axes: x_b = N cos W +
    // Q sin W (prime meridian), z_b = P, y_b = z_b × x_b; the matrix columns
    // must be the engine forms of −y_b, z_b, x_b.
    for (double t : {2451545.0, 2451545.0 + 1234.56, 2446895.5}) {
        SCOPED_TRACE(t);
        double w = 0;
        const CMatrix<double> m = kMoon.calcOrientation(t, w, true);
        Angles a = angles(kMoon, t);
        // The matrix is built from the angles without the lunar series, so the flag is left at its
        // default above.
        EXPECT_EQ(w, a.w);
        const double ra = a.ra * kRadiansPerDegree, dec = a.dec * kRadiansPerDegree, wr = a.w * kRadiansPerDegree;
        const CVector3<double> P{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
        const CVector3<double> N{std::cos(ra + Math::kPi / 2), std::sin(ra + Math::kPi / 2), 0};
        const CVector3<double> Q = P.cross(N);
        const CVector3<double> xb = N * std::cos(wr) + Q * std::sin(wr);
        const CVector3<double> yb = P.cross(xb);
        expectNear(column(m, 0), engine(-yb), 1e-14);
        expectNear(column(m, 1), engine(P), 1e-14);
        expectNear(column(m, 2), engine(xb), 1e-14);
        // And the matrix maps the prime-meridian direction onto body z.
        expectNear(m.transformDirection(engine(xb)), {0, 0, 1}, 1e-14);
    }
}

TEST(OrientationMatrix, WithoutMeridianDependsOnlyOnThePole)
{
    const Astro::Orientation a{269.9949, 0.0031, 66.5392, 0.013, 0.0, 13.0, nullptr, 0};
    const Astro::Orientation b{269.9949, 0.0031, 66.5392, 0.013, 77.0, -5.0, nullptr, 0};
    double wa, wb;
    const double t = 2455000.5;
    EXPECT_EQ(a.calcOrientation(t, wa, false), b.calcOrientation(t, wb, false));
    // Makes sure the two bodies really differ in W; otherwise the equality above would prove
    // nothing.
    EXPECT_NE(wa, wb);

    // W = 0: the rotation changes nothing.
    const Astro::Orientation still{269.9949, 0.0031, 66.5392, 0.013, 0.0, 0.0, nullptr, 0};
    double w0;
    const CMatrix<double> with = still.calcOrientation(t, w0, true);
    const CMatrix<double> without = still.calcOrientation(t, w0, false);
    EXPECT_EQ(w0, 0.0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(with[i], without[i], 1e-16) << i;
    }
}

} // namespace
