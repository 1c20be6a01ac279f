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

// The Moon's apparent longitude less the Sun's less the phase's, radians
// in [−π, π).
double elongationOff(const VSOP::VSOPBinaryFile& file, const PreciseMoon& moon, int quarter, double julianDateTT)
{
    double lbr[3] = {kNaN, kNaN, kNaN};
    file.evaluate(VSOP::kEarthBodyIndex, julianDateTT, 0.0, lbr);
    file.evaluate(VSOP::kEarthBodyIndex, julianDateTT - lbr[2] / kSpeedOfLightAUPerDay, 0.0, lbr);
    const double sunLongitude = lbr[0] + 0.5 * kTwoPi;

    // The light time from the engine's own distance, kilometres off: a few
    // microseconds of the Moon's motion.
    double longitude = 0.0, latitude = 0.0, metres = 0.0;
    Earth::Luna::calcLunaLocation(julianDateTT, longitude, latitude, metres);
    const double seenAt = julianDateTT - metres / 1000.0 / kSpeedOfLightKmPerDay;
    const CVector3<double> ofDate = moonOnEclipticOfDateKm(moon, seenAt);
    const double moonLongitude = std::atan2(ofDate.y, ofDate.x);
    return std::remainder(moonLongitude - sunLongitude - quarter * kHalfPi, kTwoPi);
}

} // namespace

double principalPhaseJulianDateTT(const VSOP::VSOPBinaryFile& file, const PreciseMoon& moon, int quarter,
                                  double guessTT)
{
    double t0 = guessTT;
    double f0 = elongationOff(file, moon, quarter, t0);
    if (!std::isfinite(f0)) {
        return kNaN;
    }
    double t1 = t0 - f0 / kElongationRate;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double f1 = elongationOff(file, moon, quarter, t1);
        if (!std::isfinite(f1)) {
            return kNaN;
        }
        if (std::fabs(t1 - t0) < kSettledDays || f1 == f0) {
            return t1;
        }
        const double next = t1 - f1 * (t1 - t0) / (f1 - f0);
        t0 = t1, f0 = f1;
        t1 = next;
    }
    return t1;
}

} // namespace Astro
