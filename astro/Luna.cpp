/*
 * Sums the lunar series for one date. The date becomes mean arguments in calcParams, their sines
 * and cosines are combined into the 120 row arguments, and the weighted sums plus the additive
 * terms give longitude, latitude and distance. The row layout from seriesRows() is built once and
 * then shared unchanged, while parameters, multiples and sums belong to each call. Longitude and
 * distance rows hold indices 0 to 59 and latitude rows 60 to 119, a split that the layout and both
 * summing loops must agree on. The vector overload converts the result of the scalar one.
 */
#include "astro/Luna.h"

#include <cmath>

#include "astro/AngleCombinations.h"
#include "astro/Fmod360.h"
#include "astro/SineCosineMultiples.h"
#include "toolbox/MathConstants.h"

namespace Astro {
namespace Earth {
namespace Luna {

namespace {

using Math::kDegreesPerRadian;
using Math::kTwoPi;

// Degrees into [0, 360).
double reduceDegrees(double degrees)
{
    double r = fmod360(degrees);
    if (r < 0.0) {
        r += 360.0;
    }
    // Adding 360 to a tiny negative remainder can round to exactly 360: -1e-20 + 360.0 is 360.0.
    // That case becomes 0, which keeps the upper bound exclusive.
    return r < 360.0 ? r : 0.0;
}

double reduceRadians(double radians)
{
    // std::fmod keeps the sign of its dividend, so a date before the epoch can leave a negative
    // remainder: -1 stays -1 and becomes about 5.283 after the full turn is added.
    double r = std::fmod(radians, kTwoPi);
    if (r < 0.0) {
        r += kTwoPi;
    }
    return r < kTwoPi ? r : 0.0;
}

// Mean argument from its polynomial in T (degrees), reduced and in radians.
double meanArgument(double c0, double c1, double c2, double c3, double c4, double T)
{
    // Horner's scheme evaluates the polynomial. The reduction comes before the conversion because
    // a turn is exactly 360 in degrees, while 2π is rounded; with many turns in the argument that
    // rounding would add up.
    return reduceDegrees(c0 + T * (c1 + T * (c2 + T * (c3 + T * c4)))) / kDegreesPerRadian;
}

// E^|m| for the multipliers of M in the tables (0, ±1, ±2), formed once per
// date rather than once per row.
struct EccentricityFactors {
    // Indexed by the absolute multiplier of M, so a table row with a multiplier beyond ±2 would
    // need a longer array.
    double byMultiplier[3];

    explicit EccentricityFactors(double E) : byMultiplier{1.0, E, std::pow(E, 2.0)} {}
};

} // namespace

// Meeus, Table 47.A. Longitude in 0.000001 degree, distance in metres.
const double longitudeDistanceTerms[60][6] = {
    {0, 0, 1, 0, 6288774, -20905355},
    {2, 0, -1, 0, 1274027, -3699111},
    {2, 0, 0, 0, 658314, -2955968},
    {0, 0, 2, 0, 213618, -569925},
    {0, 1, 0, 0, -185116, 48888},
    {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},
    {2, -1, -1, 0, 57066, -152138},
    {2, 0, 1, 0, 53322, -170733},
    {2, -1, 0, 0, 45758, -204586}, // 10
    {0, 1, -1, 0, -40923, -129620},
    {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},
    {2, 0, 0, -2, 15327, 10321},
    {0, 0, 1, 2, -12528, 0},
    {0, 0, 1, -2, 10980, 79661},
    {4, 0, -1, 0, 10675, -34782},
    {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},
    {2, 1, -1, 0, -7888, 24208}, // 20
    {2, 1, 0, 0, -6766, 30824},
    {1, 0, -1, 0, -5163, -8379},
    {1, 1, 0, 0, 4987, -16675},
    {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},
    {4, 0, 0, 0, 3861, -11650},
    {2, 0, -3, 0, 3665, 14403},
    {0, 1, -2, 0, -2689, -7003},
    {2, 0, -1, 2, -2602, 0},
    {2, -1, -2, 0, 2390, 10056}, // 30
    {1, 0, 1, 0, -2348, 6322},
    {2, -2, 0, 0, 2236, -9884},
    {0, 1, 2, 0, -2120, 5751},
    {0, 2, 0, 0, -2069, 0},
    {2, -2, -1, 0, 2048, -4950},
    {2, 0, 1, -2, -1773, 4130},
    {2, 0, 0, 2, -1595, 0},
    {4, -1, -1, 0, 1215, -3958},
    {0, 0, 2, 2, -1110, 0},
    {3, 0, -1, 0, -892, 3258}, // 40
    {2, 1, 1, 0, -810, 2616},
    {4, -1, -2, 0, 759, -1897},
    {0, 2, -1, 0, -713, -2117},
    {2, 2, -1, 0, -700, 2354},
    {2, 1, -2, 0, 691, 0},
    {2, -1, 0, -2, 596, 0},
    {4, 0, 1, 0, 549, -1423},
    {0, 0, 4, 0, 537, -1117},
    {4, -1, 0, 0, 520, -1571},
    {1, 0, -2, 0, -487, -1739}, // 50
    {2, 1, 0, -2, -399, 0},
    {0, 0, 2, -2, -381, -4421},
    {1, 1, 1, 0, 351, 0},
    {3, 0, -2, 0, -340, 0},
    {4, 0, -3, 0, 330, 0},
    {2, -1, 2, 0, 327, 0},
    {0, 2, 1, 0, -323, 1165},
    {1, 1, -1, 0, 299, 0},
    {2, 0, 3, 0, 294, 0},
    {2, 0, -1, -2, 0, 8752}, // 60
};

// Meeus, Table 47.B. Latitude in 0.000001 degree.
const double latitudeTerms[60][5] = {
    {0, 0, 0, 1, 5128122}, {0, 0, 1, 1, 280602},  {0, 0, 1, -1, 277693}, {2, 0, 0, -1, 173237},
    {2, 0, -1, 1, 55413},  {2, 0, -1, -1, 46271}, {2, 0, 0, 1, 32573},   {0, 0, 2, 1, 17198},
    {2, 0, 1, -1, 9266},   {0, 0, 2, -1, 8822}, // 10
    {2, -1, 0, -1, 8216},  {2, 0, -2, -1, 4324},  {2, 0, 1, 1, 4200},    {2, 1, 0, -1, -3359},
    {2, -1, -1, 1, 2463},  {2, -1, 0, 1, 2211},   {2, -1, -1, -1, 2065}, {0, 1, -1, -1, -1870},
    {4, 0, -1, -1, 1828},  {0, 1, 0, 1, -1794}, // 20
    {0, 0, 0, 3, -1749},   {0, 1, -1, 1, -1565},  {1, 0, 0, 1, -1491},   {0, 1, 1, 1, -1475},
    {0, 1, 1, -1, -1410},  {0, 1, 0, -1, -1344},  {1, 0, 0, -1, -1335},  {0, 0, 3, 1, 1107},
    {4, 0, 0, -1, 1021},   {4, 0, -1, 1, 833}, // 30
    {0, 0, 1, -3, 777},    {4, 0, -2, 1, 671},    {2, 0, 0, -3, 607},    {2, 0, 2, -1, 596},
    {2, -1, 1, -1, 491},   {2, 0, -2, 1, -451},   {0, 0, 3, -1, 439},    {2, 0, 2, 1, 422},
    {2, 0, -3, -1, 421},   {2, 1, -1, 1, -366}, // 40
    {2, 1, 0, 1, -351},    {4, 0, 0, 1, 331},     {2, -1, 1, 1, 315},    {2, -2, 0, -1, 302},
    {0, 0, 1, 3, -283},    {2, 1, 1, -1, -229},   {1, 1, 0, -1, 223},    {1, 1, 0, 1, 223},
    {0, 1, -2, -1, -220},  {2, 1, -1, -1, -220}, // 50
    {1, 0, 1, 1, -185},    {2, -1, -2, -1, 181},  {0, 1, 2, 1, -177},    {4, 0, -2, -1, 176},
    {4, -1, -1, -1, 166},  {1, 0, 1, -1, -164},   {4, 0, 1, -1, 132},    {1, 0, -1, -1, -119},
    {4, -1, 0, -1, 115},   {2, -2, 0, 1, 107}, // 60
};

// The first value is the semi-major axis in astronomical units: 384748 km / 149597870.7 km =
// 0.00257188.
const OrbitalElements orbitalElements(0.00257188152611854, 0.0549006, 125.08, -18.6, 0.0, 13.176358, 135.27, 5.145,
                                      318.15, -5.997, 0.0, 2451545.0);

// Fills every field, and must run before any of them is read, since the struct has no initial
// values.
void LunaParameters::calcParams(double T)
{
    Lp = meanArgument(218.3164477, 481267.88123421, -0.0015786, 1.0 / 538841.0, -1.0 / 65194000.0, T);
    D = meanArgument(297.8501921, 445267.1114034, -0.0018819, 1.0 / 545868.0, -1.0 / 113065000.0, T);
    M = meanArgument(357.5291092, 35999.0502909, -0.0001536, 1.0 / 24490000.0, 0.0, T);
    Mp = meanArgument(134.9633964, 477198.8675055, 0.0087414, 1.0 / 69699.0, -1.0 / 14712000.0, T);
    F = meanArgument(93.272095, 483202.0175233, -0.0035639, -1.0 / 3526000.0, 1.0 / 863310000.0, T);
    // The constants of A1, A2 and A3 are already in radians, unlike the polynomials above, so they
    // take the radian reduction: 2.09003 is 119.75 degrees.
    A1 = reduceRadians(2.0900317792632097 + 2.301199165462003 * T);
    A2 = reduceRadians(0.9265952998837896 + 8364.739847732933 * T);
    A3 = reduceRadians(5.470734540376226 + 8399.684725296609 * T);
    // E stays close to 1: at T = 1 it is 1 - 0.002516 - 0.0000074 = 0.9974766, and its square is
    // about 0.99496.
    E = 1.0 - 0.002516 * T - 0.0000074 * T * T;
}

namespace {

// The rows of both tables as combinations of D, M, M' and F (multipliers
// within ±4), longitude and distance rows first, with the E power each
// row's M multiplier calls for.
struct SeriesRows {
    static constexpr int kRows = 120;
    // Every row adds at most three multiples to its first.
    static constexpr int kBufferSize = AngleCombinations<4, 4>::kFirstSum + 3 * kRows;
    // A row's index here is its position in the list from multipliers(), and row() is later asked
    // for it by that index.
    AngleCombinations<4, 4> combinations;
    int eccentricityPower[kRows];

    // Static, because the constructor calls it to initialise a member, before the object is
    // complete. Appending the longitude table first is what puts latitude row i at index 60 + i.
    static std::vector<AngleCombinations<4, 4>::Multipliers> multipliers()
    {
        std::vector<AngleCombinations<4, 4>::Multipliers> rows;
        for (const auto& row : longitudeDistanceTerms) {
            // The tables hold multipliers as doubles beside their coefficients. They are small
            // whole numbers, so the casts lose nothing.
            rows.push_back({static_cast<int>(row[0]), static_cast<int>(row[1]), static_cast<int>(row[2]),
                            static_cast<int>(row[3])});
        }
        for (const auto& row : latitudeTerms) {
            rows.push_back({static_cast<int>(row[0]), static_cast<int>(row[1]), static_cast<int>(row[2]),
                            static_cast<int>(row[3])});
        }
        return rows;
    }

    SeriesRows() : combinations(multipliers())
    {
        for (int i = 0; i < 60; ++i) {
            // The sign of M's multiplier does not matter to the power of E: {2, -1, -1, 0} takes E
            // and {2, -2, 0, 0} takes E squared.
            eccentricityPower[i] = static_cast<int>(std::fabs(longitudeDistanceTerms[i][1]));
            eccentricityPower[60 + i] = static_cast<int>(std::fabs(latitudeTerms[i][1]));
        }
    }
};

const SeriesRows& seriesRows()
{
    // Constructed on the first call; the language makes concurrent first callers wait for that one
    // construction.
    static const SeriesRows rows;
    return rows;
}

} // namespace

void calcLunaLocation(double julianDateTD, double& longitude, double& latitude, double& distance)
{
    // A Julian century has 36525 days, so Julian date 2488070.0 gives T = 1.
    const double T = (julianDateTD - 2451545.0) / 36525.0;
    LunaParameters p;
    p.calcParams(T);
    const EccentricityFactors eccentricityFactor(p.E);

    // One library call per fundamental argument rather than one per row:
    // every row's argument is an integer combination (multipliers within ±4)
    // of D, M, M' and F, put together from these by angle addition.
    const SineCosineMultiples<4> D(p.D);
    const SineCosineMultiples<4> M(p.M);
    const SineCosineMultiples<4> Mp(p.Mp);
    const SineCosineMultiples<4> F(p.F);
    const SeriesRows& rows = seriesRows();
    SineCosine steps[SeriesRows::kBufferSize];
    // The pointers must follow the tables' column order D, M, M', F. This call fills steps, which
    // row() reads below, so it has to precede both loops; the buffer is local, so calls do not
    // share it.
    rows.combinations.evaluate({&D, &M, &Mp, &F}, steps);

    double sumL = 0.0;
    double sumR = 0.0;
    for (int i = 0; i < 60; ++i) {
        // One argument serves both sums, by its sine for longitude and its cosine for distance. In
        // the first row, M' = 0 adds nothing to the longitude and takes 20905355 m off the
        // distance.
        const double* row = longitudeDistanceTerms[i];
        const SineCosine argument = rows.combinations.row(steps, i);
        const double factor = eccentricityFactor.byMultiplier[rows.eccentricityPower[i]];
        sumL += row[4] * argument.sine * factor;
        sumR += row[5] * argument.cosine * factor;
    }

    // The additive terms: their sums and differences of arguments likewise.
    const SineCosine Lp = SineCosine::of(p.Lp);
    const SineCosine A1 = SineCosine::of(p.A1);
    // These terms carry no factor of E. Lp and A1 are kept as sine and cosine pairs because they
    // enter sums and differences; A2 stands alone, so a plain sine is enough.
    sumL += 3958.0 * A1.sine + 1962.0 * (Lp - F(1)).sine + 318.0 * std::sin(p.A2);

    double sumB = 0.0;
    for (int i = 0; i < 60; ++i) {
        sumB += latitudeTerms[i][4] * rows.combinations.row(steps, 60 + i).sine
            * eccentricityFactor.byMultiplier[rows.eccentricityPower[60 + i]];
    }
    sumB += -2235.0 * Lp.sine + 382.0 * std::sin(p.A3) + 175.0 * (A1 - F(1)).sine + 175.0 * (A1 + F(1)).sine
        + 127.0 * (Lp - Mp(1)).sine - 115.0 * (Lp + Mp(1)).sine;

    // The sum is in millionths of a degree, so the mean longitude goes back to degrees first. The
    // reduction is needed again because the correction can cross a full turn: 359.9 + 0.3 = 360.2
    // becomes 0.2.
    const double longitudeDegrees = reduceDegrees(p.Lp * kDegreesPerRadian + sumL * 0.000001);
    longitude = longitudeDegrees / kDegreesPerRadian;
    if (longitude >= kTwoPi) {
        longitude = 0.0; // 359.99999999999994 degrees can round up to a full turn
    }
    // Latitude keeps its sign and needs no reduction: its largest coefficient, 5128122, is only
    // about 5.13 degrees.
    latitude = sumB * 0.000001 / kDegreesPerRadian;
    distance = 385000560.0 + sumR;
}

void calcLunaLocation(double julianDateTD, CVector3<double>& position)
{
    double l, b, r;
    calcLunaLocation(julianDateTD, l, b, r);
    const double rAU = r / kMetresPerAU;
    // At latitude 0, longitude 0 gives (0, 0, rAU) and longitude 90 degrees gives (-rAU, 0, 0).
    position = {-rAU * std::cos(b) * std::sin(l), rAU * std::sin(b), rAU * std::cos(b) * std::cos(l)};
}

} // namespace Luna
} // namespace Earth
} // namespace Astro
