/*
 * Computes the instants of the Moon's principal phases from a phase number k, and finds the
 * quarter-cycle that holds a given date. Whole k is a new moon, and each step of 0.25 is the next
 * principal phase. getDateCycle calls getCycleInfo, which walks k until the instants from
 * getPhaseJulianDay enclose the date; each instant is a mean value plus periodic and planetary
 * corrections. The quarter found is cached in the object by const methods, so an object shared
 * between threads needs outside locking.
 */
#include "astro/MoonPhase.h"

#include <cmath>

#include "astro/AstronomicalConstants.h"
#include "toolbox/MathConstants.h"

namespace Astro {

// Columns: coefficient (days), E flag, E² flag, multiples of Mp, M, F, Omega.
const MoonPhase::PeriodicTerm MoonPhase::newMoonTerms[kPeriodicTermCount] = {
    {-0.40720, 0, 0, 1, 0, 0, 0},   //  1
    {0.17241, 1, 0, 0, 1, 0, 0},    //  2
    {0.01608, 0, 0, 2, 0, 0, 0},    //  3
    {0.01039, 0, 0, 0, 0, 2, 0},    //  4
    {0.00739, 1, 0, 1, -1, 0, 0},   //  5
    {-0.00514, 1, 0, 1, 1, 0, 0},   //  6
    {0.00208, 0, 1, 0, 2, 0, 0},    //  7
    {-0.00111, 0, 0, 1, 0, -2, 0},  //  8
    {-0.00057, 0, 0, 1, 0, 2, 0},   //  9
    {0.00056, 1, 0, 2, 1, 0, 0},    // 10
    {-0.00042, 0, 0, 3, 0, 0, 0},   // 11
    {0.00042, 1, 0, 0, 1, 2, 0},    // 12
    {0.00038, 1, 0, 0, 1, -2, 0},   // 13
    {-0.00024, 1, 0, 2, -1, 0, 0},  // 14
    {-0.00017, 0, 0, 0, 0, 0, 1},   // 15
    {-0.00007, 0, 0, 1, 2, 0, 0},   // 16
    {0.00004, 0, 0, 2, 0, -2, 0},   // 17
    {0.00004, 0, 0, 0, 3, 0, 0},    // 18
    {0.00003, 0, 0, 1, 1, -2, 0},   // 19
    {0.00003, 0, 0, 2, 0, 2, 0},    // 20
    {-0.00003, 0, 0, 1, 1, 2, 0},   // 21
    {0.00003, 0, 0, 1, -1, 2, 0},   // 22
    {-0.00002, 0, 0, 1, -1, -2, 0}, // 23
    {-0.00002, 0, 0, 3, 1, 0, 0},   // 24
    {0.00002, 0, 0, 4, 0, 0, 0},    // 25
};

// Has the same angles as newMoonTerms, row for row; the coefficients differ in the first seven
// rows.
const MoonPhase::PeriodicTerm MoonPhase::fullMoonTerms[kPeriodicTermCount] = {
    {-0.40614, 0, 0, 1, 0, 0, 0},   //  1
    {0.17302, 1, 0, 0, 1, 0, 0},    //  2
    {0.01614, 0, 0, 2, 0, 0, 0},    //  3
    {0.01043, 0, 0, 0, 0, 2, 0},    //  4
    {0.00734, 1, 0, 1, -1, 0, 0},   //  5
    {-0.00515, 1, 0, 1, 1, 0, 0},   //  6
    {0.00209, 0, 1, 0, 2, 0, 0},    //  7
    {-0.00111, 0, 0, 1, 0, -2, 0},  //  8
    {-0.00057, 0, 0, 1, 0, 2, 0},   //  9
    {0.00056, 1, 0, 2, 1, 0, 0},    // 10
    {-0.00042, 0, 0, 3, 0, 0, 0},   // 11
    {0.00042, 1, 0, 0, 1, 2, 0},    // 12
    {0.00038, 1, 0, 0, 1, -2, 0},   // 13
    {-0.00024, 1, 0, 2, -1, 0, 0},  // 14
    {-0.00017, 0, 0, 0, 0, 0, 1},   // 15
    {-0.00007, 0, 0, 1, 2, 0, 0},   // 16
    {0.00004, 0, 0, 2, 0, -2, 0},   // 17
    {0.00004, 0, 0, 0, 3, 0, 0},    // 18
    {0.00003, 0, 0, 1, 1, -2, 0},   // 19
    {0.00003, 0, 0, 2, 0, 2, 0},    // 20
    {-0.00003, 0, 0, 1, 1, 2, 0},   // 21
    {0.00003, 0, 0, 1, -1, 2, 0},   // 22
    {-0.00002, 0, 0, 1, -1, -2, 0}, // 23
    {-0.00002, 0, 0, 3, 1, 0, 0},   // 24
    {0.00002, 0, 0, 4, 0, 0, 0},    // 25
};

// Serves both first and last quarter; getPhaseJulianDay separates the two with W. The rows stand
// in another order than in the other tables, so equal row numbers do not mean equal angles.
const MoonPhase::PeriodicTerm MoonPhase::quarterTerms[kPeriodicTermCount] = {
    {-0.62801, 0, 0, 1, 0, 0, 0},   //  1
    {0.17172, 1, 0, 0, 1, 0, 0},    //  2
    {-0.01183, 1, 0, 1, 1, 0, 0},   //  3
    {0.00862, 0, 0, 2, 0, 0, 0},    //  4
    {0.00804, 0, 0, 0, 0, 2, 0},    //  5
    {0.00454, 1, 0, 1, -1, 0, 0},   //  6
    {0.00204, 0, 1, 0, 2, 0, 0},    //  7
    {-0.00180, 0, 0, 1, 0, -2, 0},  //  8
    {-0.00070, 0, 0, 1, 0, 2, 0},   //  9
    {-0.00040, 0, 0, 3, 0, 0, 0},   // 10
    {-0.00034, 1, 0, 2, -1, 0, 0},  // 11
    {0.00032, 1, 0, 0, 1, 2, 0},    // 12
    {0.00032, 1, 0, 0, 1, -2, 0},   // 13
    {-0.00028, 0, 1, 1, 2, 0, 0},   // 14
    {0.00027, 1, 0, 2, 1, 0, 0},    // 15
    {-0.00017, 0, 0, 0, 0, 0, 1},   // 16
    {-0.00005, 0, 0, 1, -1, -2, 0}, // 17
    {0.00004, 0, 0, 2, 0, 2, 0},    // 18
    {-0.00004, 0, 0, 1, 1, 2, 0},   // 19
    {0.00004, 0, 0, 1, -2, 0, 0},   // 20
    {0.00003, 0, 0, 1, 1, -2, 0},   // 21
    {0.00003, 0, 0, 0, 3, 0, 0},    // 22
    {0.00002, 0, 0, 2, 0, -2, 0},   // 23
    {0.00002, 0, 0, 1, -1, 2, 0},   // 24
    {-0.00002, 0, 0, 3, 1, 0, 0},   // 25
};

// Columns: base (degrees), rate (degrees per lunation), coefficient (days).
const MoonPhase::PlanetaryTerm MoonPhase::planetaryTerms[kPlanetaryTermCount] = {
    {299.77, 0.107408, 0.000325},  //  1 (also −0.009173·T²)
    {251.88, 0.016321, 0.000165},  //  2
    {251.83, 26.651886, 0.000164}, //  3
    {349.42, 36.412478, 0.000126}, //  4
    {84.66, 18.206239, 0.000110},  //  5
    {141.74, 53.303771, 0.000062}, //  6
    {207.14, 2.453732, 0.000060},  //  7
    {154.84, 7.306860, 0.000056},  //  8
    {34.52, 27.261239, 0.000047},  //  9
    {207.19, 0.121824, 0.000042},  // 10
    {291.34, 1.844379, 0.000040},  // 11
    {161.72, 24.198153, 0.000037}, // 12
    {239.56, 25.513099, 0.000035}, // 13
    {331.55, 3.592518, 0.000023},  // 14
};

namespace {

using Math::kNaN;
using Math::kPi;
using Math::kRadiansPerDegree;

// The estimate of k from a date is within a few quarters of the answer for
// the last and next ten thousand years and within about two thousand at a
// million years. Much farther out the polynomial in T no longer grows with k
// and the walk would never end, so it gives up after this many steps.
constexpr int kMaximumWalkSteps = 20000;

// fmod keeps the sign of its dividend, so a negative remainder is moved up a turn: −31.6 becomes
// 328.4.
double reducedDegrees(double degrees)
{
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    return r;
}

double degreesToRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Takes angles in degrees and returns days. With k = 0, the new-moon row {0.00739, 1, 0, 1, -1, 0,
// 0} gives 0.00739 · E · sin(Mp − M) = 0.00739 · 1 · sin(199.01°), about −0.0024 day or three and
// a half minutes earlier.
double periodicCorrection(const MoonPhase::PeriodicTerm (&terms)[MoonPhase::kPeriodicTermCount], double M, double Mp,
                          double F, double Omega, double E)
{
    double sum = 0.0;
    for (const MoonPhase::PeriodicTerm& term : terms) {
        double angle = 0.0;
        if (term.mp != 0) angle += term.mp * Mp;
        if (term.m != 0) angle += term.m * M;
        if (term.f != 0) angle += term.f * F;
        if (term.omega != 0) angle += term.omega * Omega;
        double value = term.coefficient;
        if (term.eFlag != 0) value *= E;
        if (term.e2Flag != 0) value *= E * E;
        sum += value * std::sin(degreesToRadians(angle));
    }
    return sum;
}

} // namespace

// Rounds k to the nearest quarter and returns 0 new, 1 first quarter, 2 full, 3 last quarter, or
// −1 for a k that is not finite.
int MoonPhase::phaseOfNumber(double k)
{
    if (!std::isfinite(k)) return -1;
    // fmod keeps this exact for any k, where a cast to int would overflow;
    // for integers it equals the two's-complement AND 3.
    double q = std::fmod(std::floor(4.0 * k + 0.5), 4.0);
    // Phases before k = 0 leave a negative remainder: k = −0.25 gives −1, which becomes 3, the
    // last quarter.
    if (q < 0.0) q += 4.0;
    return static_cast<int>(q);
}

// Returns the mean instant, before any correction, and fills in the arguments the corrections
// need: T in centuries, the four angles in degrees from 0 to 360, and E, which is 1 at T = 0.
double MoonPhase::getPhaseMeanParams(double k, double& T, double& M, double& Mp, double& F, double& Omega, double& E)
{
    T = k / 1236.85;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    const double meanInstant
        = kLunationZeroTD + kSynodicMonthDays * k + 0.00015437 * T2 - 0.00000015 * T3 + 0.00000000073 * T4;
    E = 1.0 - 0.002516 * T - 0.0000074 * T2;
    M = reducedDegrees(2.5534 + 29.1053567 * k - 0.0000014 * T2 - 0.00000011 * T3);
    Mp = reducedDegrees(201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4);
    F = reducedDegrees(160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4);
    Omega = reducedDegrees(124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3);
    return meanInstant;
}

// k should be an exact multiple of 0.25. phaseOfNumber rounds it to choose the table, but the
// polynomials use it as given, so 0.1 would take the new-moon table with the mean instant of a
// tenth of a lunation later. Gives NaN if k is not finite.
double MoonPhase::getPhaseJulianDay(double k)
{
    const int phase = phaseOfNumber(k);
    if (phase < 0) return kNaN;

    double T, M, Mp, F, Omega, E;
    const double meanInstant = getPhaseMeanParams(k, T, M, Mp, F, Omega, E);

    const PeriodicTerm(&terms)[kPeriodicTermCount]
        = phase == 0 ? newMoonTerms : (phase == 2 ? fullMoonTerms : quarterTerms);
    const double periodic = periodicCorrection(terms, M, Mp, F, Omega, E);

    double planetary = 0.0;
    for (int i = 0; i < kPlanetaryTermCount; ++i) {
        const PlanetaryTerm& term = planetaryTerms[i];
        double argument = term.base + term.rate * k;
        // The T² part belongs to the first row alone, so that row must keep its place in the
        // table.
        if (i == 0) argument -= 0.009173 * T * T;
        planetary += term.coefficient * std::sin(argument * kRadiansPerDegree);
    }

    double result = meanInstant + periodic + planetary;
    if (phase == 1 || phase == 3) {
        const double Mr = degreesToRadians(M);
        const double Mpr = degreesToRadians(Mp);
        const double Fr = degreesToRadians(F);
        const double W = 0.00306 - 0.00038 * E * std::cos(Mr) + 0.00026 * std::cos(Mpr) - 0.00002 * std::cos(Mpr - Mr)
            + 0.00002 * std::cos(Mpr + Mr) + 0.00002 * std::cos(2.0 * Fr);
        // The correction has opposite signs at the two quarters. Its leading 0.00306 day makes the
        // first quarter about 4.4 minutes later and the last quarter as much earlier.
        result += phase == 1 ? W : -W;
    }
    return result;
}

const MoonPhase& MoonPhase::getCycleInfo(double jdTD) const
{
    // Reuses the quarter found by an earlier call. After a failed search the stored bounds are
    // NaN, both comparisons are false, and the search runs again.
    if (_startJulianDateTD <= jdTD && jdTD < _endJulianDateTD) return *this;

    // Estimates k from the mean number of lunations in a year, rounded down to a quarter: 100 days
    // after 2451545.0 gives 13.55 quarters, so k = 3.25. Multiples of 0.25 are exact in binary, so
    // the steps below add no rounding error.
    double k = std::floor((jdTD - 2451545.0) / 365.25 * 12.3685 * 4.0) * 0.25;
    double p = getPhaseJulianDay(k);
    bool walked = true;
    int steps = 0;
    // Steps back until the quarter starts at or before the date. For a NaN date the comparisons in
    // both loops are false, so neither runs and NaN reaches the stored fields.
    while (p > jdTD) {
        const double previous = k - 0.25;
        // At a huge k, subtracting 0.25 no longer changes the double, and the walk would stand
        // still.
        if (previous == k || ++steps > kMaximumWalkSteps) {
            walked = false;
            break;
        }
        k = previous;
        p = getPhaseJulianDay(k);
    }

    double next = getPhaseJulianDay(k + 0.25);
    steps = 0;
    // A date equal to next ends the walk, so a quarter may be returned whose end is the date
    // itself. getDateCycle still gives the right position, since the end of one quarter and the
    // start of the next have the same value.
    while (walked && next < jdTD) {
        if (k + 0.25 == k || ++steps > kMaximumWalkSteps) {
            walked = false;
            break;
        }
        p = next;
        k = k + 0.25;
        next = getPhaseJulianDay(k + 0.25);
    }

    if (!walked) {
        // k becomes NaN with the dates, so a caller can detect the failure from phaseNumber as
        // well.
        k = p = next = kNaN;
    }
    _phaseNumber = k;
    _phaseFraction = k - std::floor(k);
    _startJulianDateTD = p;
    _endJulianDateTD = next;
    _quarterLength = next - p;
    return *this;
}

double MoonPhase::getDateCycle(double jdTD, bool& nearPrincipalPhase) const
{
    getCycleInfo(jdTD);
    // With NaN bounds this is NaN and the test below is false, so no principal phase is reported.
    const double nearer = std::fmin(jdTD - _startJulianDateTD, _endJulianDateTD - jdTD);
    nearPrincipalPhase = nearer < 0.5;
    // Interpolates linearly within the quarter, then keeps the fractional part. With k = 3.25 and
    // a quarter of 7.4 days, 1.85 days after its start gives 0.25 · 0.25 + 3.25 = 3.3125, so
    // 0.3125 is returned.
    const double x = (jdTD - _startJulianDateTD) / _quarterLength * 0.25 + _phaseNumber;
    return x - std::floor(x);
}

} // namespace Astro
