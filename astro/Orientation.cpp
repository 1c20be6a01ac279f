#include "astro/Orientation.h"

#include <cmath>

#include "astro/CVector3.h"
#include "astro/Fmod360.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

// The IAU periodic terms of the Moon: argument Eₙ = constant + rate·d
// (degrees, d in days from J2000) with amplitudes (degrees) for the pole's
// right ascension (sine), its declination (cosine) and W (sine).
struct LunarTerm {
    double constant;
    double ratePerDay;
    double raSine;
    double decCosine;
    double meridianSine;
};

constexpr LunarTerm kLunarTerms[13] = {
    {125.045, -0.0529921, -3.8787, 1.5419, 3.561},   //  E1
    {250.089, -0.1059842, -0.1204, 0.0239, 0.1208},  //  E2
    {260.008, 13.0120009, 0.07, -0.0278, -0.0642},   //  E3
    {176.625, 13.3407154, -0.0172, 0.0068, 0.0158},  //  E4
    {357.529, 0.9856003, 0.0, 0.0, 0.0252},          //  E5
    {311.589, 26.4057084, 0.0072, -0.0029, -0.0066}, // E6
    {134.963, 13.064993, 0.0, 0.0009, -0.0047},      //  E7
    {276.617, 0.3287146, 0.0, 0.0, -0.0046},         //  E8
    {34.226, 1.7484877, 0.0, 0.0, 0.0028},           //  E9
    {15.134, -0.1589763, -0.0052, 0.0008, 0.0052},   // E10
    {119.743, 0.0036096, 0.0, 0.0, 0.004},           // E11
    {239.961, 0.1643573, 0.0, 0.0, 0.0019},          // E12
    {25.053, 12.9590088, 0.0043, -0.0009, -0.0044},  // E13
};

using Math::kRadiansPerDegree;

// Conventional (X, Y, Z) to engine (−Y, Z, X).
CVector3<double> engineForm(double X, double Y, double Z)
{
    return {-Y, Z, X};
}

} // namespace

void Orientation::calcOrientation(double julianDateTD, double& ra, double& dec, double& w, bool& retrograde,
                                  bool lunar) const
{
    const double d = julianDateTD - 2451545.0;
    const double T = d / 36525.0;

    w = meridian + meridianRate * d;
    ra = poleRA + poleRARate * T;
    dec = poleDec + poleDecRate * T;

    for (int i = 0; i < termCount; ++i) {
        const TrigTerm& term = terms[i];
        const double argument = (term.phase + term.rate * T + term.rateSquared * T * T) / Math::kDegreesPerRadian;
        ra += term.raSine * std::sin(argument);
        dec += term.decCosine * std::cos(argument);
        w += term.meridianSine * std::sin(argument) + term.meridianCosine * std::cos(argument)
            + term.meridianSquared * T * T;
    }

    if (lunar) {
        for (const LunarTerm& term : kLunarTerms) {
            const double E = (term.constant + term.ratePerDay * d) * kRadiansPerDegree;
            const double sinE = std::sin(E);
            ra += term.raSine * sinE;
            dec += term.decCosine * std::cos(E);
            w += term.meridianSine * sinE;
        }
        w += -1.4e-12 * d * d;
    }

    w = fmod360(w);
    retrograde = meridianRate < 0.0;
}

CMatrix<double> Orientation::calcOrientation(double julianDateTD, double& w, bool withMeridian) const
{
    double a = 0.0;
    double b = 0.0;
    bool retrograde = false;
    calcOrientation(julianDateTD, a, b, w, retrograde, false);

    const double ar = a * kRadiansPerDegree;
    const double br = b * kRadiansPerDegree;
    // The pole P and the ascending node N of the body's equator (90° ahead of
    // the pole's right ascension), in engine axes.
    const CVector3<double> pole = engineForm(std::cos(br) * std::cos(ar), std::cos(br) * std::sin(ar), std::sin(br));
    const CVector3<double> node
        = engineForm(std::cos(ar + 90.0 * kRadiansPerDegree), std::sin(ar + 90.0 * kRadiansPerDegree), 0.0);
    const CVector3<double> row0 = pole.cross(node);

    // Rows (row0, P, N), then transposed: the columns are the engine forms of
    // −y_b, z_b (the pole) and x_b (the node), so the matrix maps reference
    // coordinates to body-fixed ones.
    CMatrix<double> m
        = {{row0.x, pole.x, node.x, 0.0, row0.y, pole.y, node.y, 0.0, row0.z, pole.z, node.z, 0.0, 0.0, 0.0, 0.0, 1.0}};
    if (withMeridian) {
        const CVector3<double> axis{m[1], m[5], m[9]};
        m = Math::multiply(Math::axisAngleRotation(axis, -w * kRadiansPerDegree), m);
    }
    return m;
}

} // namespace Astro
