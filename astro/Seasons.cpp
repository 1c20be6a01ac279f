

#include "astro/Nutation.h"
#include "astro/AstronomicalConstants.h"
#include "astro/Seasons.h"
#include "astro/SkyOrientation.h"
#include "calendar/JulianCalendar.h"
#include "toolbox/MathConstants.h"
#include <cmath>

namespace Astro {

namespace {

using Math::kHalfPi;
using Math::kNaN;
using Math::kRadiansPerDegree;
using Math::kTwoPi;
// The Sun's mean motion in longitude, radians per day: Newton's steps
// need no better.
constexpr double kSolarRate = kTwoPi / 365.2422;
constexpr double kSettledDays = 1e-6; // 0.09 s
constexpr int kMaxSteps = 12;
// VSOP87's dynamical ecliptic and equinox to FK5, in longitude (Meeus
// eq. 32.3; the term in the latitude, under 0.001", left out).
constexpr double kToFK5 = -0.09033 / 3600.0 * kRadiansPerDegree;

} // namespace

const char* seasonName(Season season)
{
    switch (season) {
    case Season::MarchEquinox:
        return "marchEquinox";
    case Season::JuneSolstice:
        return "juneSolstice";
    case Season::SeptemberEquinox:
        return "septemberEquinox";
    case Season::DecemberSolstice:
        return "decemberSolstice";
    }
    return "";
}

double apparentSolarLongitude(const VSOP::VSOPBinaryFile& file, double julianDateTT, const SkyOrientation* orientation)
{
    double lbr[3] = {kNaN, kNaN, kNaN};
    file.evaluate(VSOP::kEarthBodyIndex, julianDateTT, 0.0, lbr);
    // The Sun as seen now stands where the Earth's place a light time ago
    // puts it: geometric longitude + 180°, aberration included.
    file.evaluate(VSOP::kEarthBodyIndex, julianDateTT - lbr[2] / kSpeedOfLightAUPerDay, 0.0, lbr);
    if (orientation) {
        const double lambda = lbr[0] + 0.5 * kTwoPi;
        const double beta = -lbr[1];
        // Engine axes (x, y, z) = (−Y, Z, X) of the ecliptic of date.
        const CVector3<double> sun{-std::cos(beta) * std::sin(lambda), std::sin(beta),
                                   std::cos(beta) * std::cos(lambda)};
        const CVector3<double> onTrueEcliptic
            = (theoryEclipticToGCRS(julianDateTT) * orientation->trueEclipticFromGCRS(julianDateTT))
                  .transformDirection(sun);
        const double longitude = std::atan2(-onTrueEcliptic.x, onTrueEcliptic.z);
        return longitude < 0.0 ? longitude + kTwoPi : longitude;
    }
    double nutationInLongitude = 0.0, nutationInObliquity = 0.0;
    calcEquatorialNutation(julianDateTT, nutationInLongitude, nutationInObliquity);
    const double longitude
        = std::fmod(lbr[0] + 0.5 * kTwoPi + kToFK5 + nutationInLongitude * kRadiansPerDegree, kTwoPi);
    return longitude < 0.0 ? longitude + kTwoPi : longitude;
}

double seasonJulianDateTT(const VSOP::VSOPBinaryFile& file, int year, Season season, const SkyOrientation* orientation)
{
    const int index = static_cast<int>(season);
    const double target = index * kHalfPi;
    // The 21st of March, June, September, December: within two days.
    double t = Calendar::dayMonthYearToDays(21, 3 + 3 * index, year, true) - 0.5;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double longitude = apparentSolarLongitude(file, t, orientation);
        if (std::isnan(longitude)) {
            return kNaN;
        }
        const double correction = std::remainder(target - longitude, kTwoPi) / kSolarRate;
        t += correction;
        if (std::fabs(correction) < kSettledDays) {
            return t;
        }
    }
    return t;
}

} // namespace Astro
