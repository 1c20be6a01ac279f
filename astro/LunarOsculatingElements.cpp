/*
 * Sums trigonometric series for the size, shape and orientation of the Moon's orbit at one
 * instant, and for its place along it. The date gives four angles through polynomials, the angles
 * drive the term tables, and small extra terms in X1 to X8 are added. The first
 * calcLunarOsculatingElements answers in kilometres and radians; the second calls it and stores
 * the result in astronomical units and degrees. Nothing is kept between calls.
 */
#include <cmath>

#include "astro/OrbitalElements.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

using Math::kDegreesPerRadian;
using Math::kTwoPi;

// One periodic term: integer multipliers of D, l, l', F and the amplitude.
struct Term {
    int d, l, lp, f;
    double amplitude;
};

// Only the largest terms of each series are carried: the rows below are the
// ones published with the series' description, largest first, and no others
// are made up. The series have 30, 45, 18, 58, 22 and 38 rows in all; each
// row left out is smaller than the leading rows carried here (the semi-major
// axis also carries its smallest row, 1.3 km). Nothing in the widget reads
// these elements.
constexpr Term kSemiMajorAxis[] = {
    // km, cosines
    {2, 0, 0, 0, 3400.4},  {2, -1, 0, 0, -635.6}, {0, 1, 0, 0, -235.6}, {2, 0, -1, 0, 218.1}, {2, 1, 0, 0, 181.0},
    {2, -1, -1, 0, -39.9}, {2, 0, 1, 0, -38.4},   {4, -1, 0, 0, 33.8},  {4, 0, 0, 0, 28.8},   {2, -2, 0, 0, 1.3},
};
constexpr Term kEccentricity[] = {
    // cosines
    {2, -1, 0, 0, 0.014217},  {2, -2, 0, 0, 0.008551},  {0, 1, 0, 0, -0.001383},  {2, 1, 0, 0, 0.001353},
    {4, -3, 0, 0, -0.001146}, {4, -2, 0, 0, -0.000915}, {2, -1, -1, 0, 0.000869}, {2, 0, 0, 0, -0.000628},
};
// These amplitudes are pure numbers: their sum corrects the sine of half the inclination, not an
// angle.
constexpr Term kSinHalfInclination[] = {
    // cosines
    {2, 0, 0, -2, 0.0011776}, {2, 0, 0, 0, -0.0000971},  {0, 0, 0, 2, 0.0000908},
    {0, 2, 0, -2, 0.0000623}, {2, 0, -1, -2, 0.0000483},
};
constexpr Term kPerigeeLongitude[] = {
    // degrees, sines
    {2, -1, 0, 0, -15.448}, {2, -2, 0, 0, -9.642}, {0, 1, 0, 0, -2.721}, {4, -3, 0, 0, 2.607},
    {4, -2, 0, 0, 2.085},   {2, 1, 0, 0, 1.477},   {4, -4, 0, 0, 0.968}, {2, -1, -1, 0, -0.949},
};
constexpr Term kNodeLongitude[] = {
    // degrees, sines
    {2, 0, 0, -2, -1.4979}, {0, 0, 1, 0, -0.15},    {2, 0, 0, 0, -0.1226},
    {0, 0, 0, 2, 0.1176},   {0, 2, 0, -2, -0.0801}, {2, 0, -1, -2, -0.0616},
};
constexpr Term kMeanLongitude[] = {
    // degrees, sines
    {2, 0, 0, 0, -0.92581}, {2, -1, 0, 0, 0.33262},  {0, 0, 1, 0, -0.18402},
    {0, 1, 0, 0, 0.11007},  {2, 0, -1, 0, -0.06055}, {2, -2, 0, 0, 0.04741},
};

struct Arguments {
    double D, l, lp, F; // degrees

    // The row {2, -1, 0, 0} means 2D − l. At T = 0 that is 2 · 297.8502 − 134.9634 = 460.737
    // degrees, whose sine is 0.9825, so the perigee row −15.448 adds about −15.18 degrees.
    double operator()(const Term& t) const { return (t.d * D + t.l * l + t.lp * lp + t.f * F) / kDegreesPerRadian; }
};

// The result has the unit of the table's amplitudes. A table marked "sines" must go to sumSines
// instead, as nothing in Term tells the two kinds apart.
template<std::size_t N> double sumCosines(const Term (&terms)[N], const Arguments& args)
{
    double sum = 0.0;
    for (const Term& t : terms) sum += t.amplitude * std::cos(args(t));
    return sum;
}

template<std::size_t N> double sumSines(const Term (&terms)[N], const Arguments& args)
{
    double sum = 0.0;
    for (const Term& t : terms) sum += t.amplitude * std::sin(args(t));
    return sum;
}

double sinDeg(double degrees)
{
    return std::sin(degrees / kDegreesPerRadian);
}
double cosDeg(double degrees)
{
    return std::cos(degrees / kDegreesPerRadian);
}

} // namespace

void calcLunarOsculatingElements(double julianDateTD, double& semiMajorAxis, double& eccentricity, double& inclination,
                                 double& perigeeArgument, double& ascendingNode, double& meanAnomaly)
{
    const double T = (julianDateTD - 2451545.0) / 36525.0;
    // Coefficients of T², T³, T⁴ are given in 1e-4, 1e-6, 1e-8 degree.
    const double tau2 = T * T * 0.0001;
    const double tau3 = T * T * T * 0.000001;
    const double tau4 = T * T * T * T * 0.00000001;

    Arguments args;
    args.D = 297.8502 + 445267.1115 * T - 16.3 * tau2 + 1.832 * tau3 - 0.884 * tau4;
    args.l = 134.9634 + 477198.8676 * T + 89.97 * tau2 + 14.348 * tau3 - 6.797 * tau4;
    args.lp = 357.5291 + 35999.0503 * T - 1.536 * tau2 + 0.041 * tau3;
    // The polynomial in the brackets is that of 2F, hence the half: F starts from 93.2721 degrees
    // at T = 0.
    args.F = 0.5 * (186.5442 + 966404.0351 * T - 68.058 * tau2 - 0.567 * tau3 + 0.232 * tau4);

    const double X1 = 238.2 + 854535.2 * T;
    const double X2 = 233.2 + 926533.3 * T;
    const double X3 = 103.2 + 377336.3 * T;
    const double X4 = 125.0 - 1934.1 * T;
    const double X5 = 220.2 - 1935.5 * T;
    const double X6 = 357.5 + 35999.1 * T;
    const double X7 = 119.7 + 131.8 * T;
    const double X8 = 27.8 + 131.8 * T;

    // The leading row, 3400.4 cos 2D, lengthens the axis by 3400.4 km at D = 0 or 180 degrees and
    // shortens it by as much at D = 90 or 270.
    semiMajorAxis
        = 383397.6 + sumCosines(kSemiMajorAxis, args) + T * (-0.55 * cosDeg(X1) + 0.1 * cosDeg(X2) + 0.1 * cosDeg(X3));
    eccentricity = 0.055544 + sumCosines(kEccentricity, args) - 0.0000022 * T * cosDeg(X3);
    const double g
        = 0.0449858 + sumCosines(kSinHalfInclination, args) + 0.001 * (-0.0203 * cosDeg(X4) + 0.0034 * cosDeg(X5));
    // g is the sine of half the inclination. Its constant part 0.0449858 alone gives 0.0900
    // radian, about 5.16 degrees.
    inclination = 2.0 * std::asin(g);

    const double perigee = 83.353 + 4069.0137 * T - 103.238 * tau2 - 12.492 * tau3 + 5.263 * tau4
        + 0.0024 * T * sinDeg(X3) + sumSines(kPerigeeLongitude, args);
    const double node = 125.0446 - 1934.13618 * T + 20.762 * tau2 + 2.139 * tau3 - 1.65 * tau4
        + 0.001 * (0.38 * T * sinDeg(X6) + 25.9 * sinDeg(X4) - 4.3 * sinDeg(X5)) + sumSines(kNodeLongitude, args);
    // The factor 0.001 covers the whole bracket, so its amplitudes are thousandths of a degree:
    // 3.96 adds at most 0.00396 degree.
    const double meanLongitude = 218.31665 + 481267.88134 * T - 13.268 * tau2 + 1.856 * tau3 - 1.534 * tau4
        + 0.001
            * ((14.0 * sinDeg(X6) + 5.0 * sinDeg(X1)) * tau2
               + (0.463 * sinDeg(X6) + 0.152 * sinDeg(X1) - 0.055 * sinDeg(X3) - 0.026 * sinDeg(X2)
                  - 0.071 * sinDeg(X8))
                   * T
               + 3.96 * sinDeg(X7) + 1.96 * sinDeg(X4))
        + sumSines(kMeanLongitude, args);

    // Perigee and mean longitude both include the node's longitude, so differences give the
    // argument and the anomaly. fmod keeps the sign of its dividend, so all three angles lie
    // between −2π and 2π and may be negative: the constants 83.353 − 125.0446 give −41.69 degrees,
    // not 318.31.
    perigeeArgument = std::fmod((perigee - node) / kDegreesPerRadian, kTwoPi);
    ascendingNode = std::fmod(node / kDegreesPerRadian, kTwoPi);
    meanAnomaly = std::fmod((meanLongitude - perigee) / kDegreesPerRadian, kTwoPi);
}

void calcLunarOsculatingElements(double julianDateTD, OrbitalElements& elements)
{
    double a, e, i, w, node, m;
    // The outputs are matched by position and are all doubles, so a swapped pair would still
    // compile. The perigee's argument comes before the node here, but after it in the constructor
    // call below.
    calcLunarOsculatingElements(julianDateTD, a, e, i, w, node, m);
    elements = OrbitalElements(a / 149597870.7, e, node * kDegreesPerRadian, 0.0, 0.0, 0.0, m * kDegreesPerRadian,
                               i * kDegreesPerRadian, w * kDegreesPerRadian, 0.0, 0.0, julianDateTD);
}

} // namespace Astro
