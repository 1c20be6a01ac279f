#include "astro/PrincipalPhases.h"

#include <cmath>

#include "astro/AstronomicalConstants.h"
#include "astro/Luna.h"
#include "astro/PreciseMoon.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

using Math::kHalfPi;
using Math::kNaN;
using Math::kTwoPi;
constexpr double kSpeedOfLightKmPerDay = 299792.458 * 86400.0;
// The elongation's mean rate, radians per day: the first secant step.
constexpr double kElongationRate = kTwoPi / kSynodicMonthDays;
constexpr double kSettledDays = 1e-7; // 9 ms
constexpr int kMaxSteps = 12;

// The Sun's apparent longitude on the mean ecliptic of date: the Earth's
// place a light time before, turned about.
double sunLongitude(const VSOP::VSOPBinaryFile& file, double julianDateTT)
{
    double lbr[3] = {kNaN, kNaN, kNaN};
    file.evaluate(VSOP::kEarthBodyIndex, julianDateTT, 0.0, lbr);
    file.evaluate(VSOP::kEarthBodyIndex, julianDateTT - lbr[2] / kSpeedOfLightAUPerDay, 0.0, lbr);
    return lbr[0] + 0.5 * kTwoPi;
}

// The longitude less the Sun's less the phase's, radians in [−π, π).
double off(double moonLongitude, double sunLongitude, int quarter)
{
    return std::remainder(moonLongitude - sunLongitude - quarter * kHalfPi, kTwoPi);
}

// On the engine's own theory (its light time held in its mean longitude).
double engineElongationOff(const VSOP::VSOPBinaryFile& file, int quarter, double julianDateTT)
{
    double longitude = 0.0, latitude = 0.0, metres = 0.0;
    Earth::Luna::calcLunaLocation(julianDateTT, longitude, latitude, metres);
    return off(longitude, sunLongitude(file, julianDateTT), quarter);
}

// On the fuller theory, the Moon a light time before (from the engine's
// distance, kilometres off: a few microseconds of its motion).
double elongationOff(const VSOP::VSOPBinaryFile& file, const PreciseMoon& moon, int quarter, double julianDateTT)
{
    double longitude = 0.0, latitude = 0.0, metres = 0.0;
    Earth::Luna::calcLunaLocation(julianDateTT, longitude, latitude, metres);
    const double seenAt = julianDateTT - metres / 1000.0 / kSpeedOfLightKmPerDay;
    const CVector3<double> ofDate = moonOnEclipticOfDateKm(moon, seenAt);
    return off(std::atan2(ofDate.y, ofDate.x), sunLongitude(file, julianDateTT), quarter);
}

} // namespace

double principalPhaseJulianDateTT(const VSOP::VSOPBinaryFile& file, const PreciseMoon& moon, int quarter,
                                  double guessTT)
{
    // Secant steps on the engine's theory, whose places cost little: its
    // phase lies within some 15 s of the fuller theory's, and its last
    // secant is the elongation's rate there to a part in 10^4.
    double t0 = guessTT;
    double f0 = engineElongationOff(file, quarter, t0);
    if (!std::isfinite(f0)) {
        return kNaN;
    }
    double t1 = t0 - f0 / kElongationRate;
    double rate = kElongationRate;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double f1 = engineElongationOff(file, quarter, t1);
        if (!std::isfinite(f1)) {
            return kNaN;
        }
        if (f1 == f0 || std::fabs(t1 - t0) < kSettledDays) {
            break;
        }
        rate = (f1 - f0) / (t1 - t0);
        const double next = t1 - f1 / rate;
        t0 = t1, f0 = f1;
        t1 = next;
    }
    // One Newton step on the fuller theory with that rate: the two
    // theories' rates differ by a part in 10^4 or less (the fuller one's
    // difference from the engine's, arcseconds, changes over days), so
    // what the step leaves is below a millisecond.
    const double f = elongationOff(file, moon, quarter, t1);
    if (!std::isfinite(f)) {
        return kNaN;
    }
    return t1 - f / rate;
}

} // namespace Astro
