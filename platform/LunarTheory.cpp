#include "platform/LunarTheory.h"

#include <libnova/lunar.h>

#include <cmath>
#include <mutex>

namespace Platform {

namespace {

// libnova keeps its last answer in static storage (the date, the place, the
// precision): one call at a time.
std::mutex libnovaLunar;

// libnova drops each term smaller than this (radians in longitude and
// latitude, km in distance): 0.02" and 0.03 km at worst from every term,
// a quarter of their cost. (At 1e-8, 0.1" and 0.13 km: the apsides'
// instants part by seconds.)
constexpr double kTruncation = 1e-9;

constexpr double kRadiansPerArcsecond = 3.14159265358979323846 / 648000.0;

// The fitted mean longitude of the Moon (W1) less ELP 2000-82B's: the
// correction of Chapront, Chapront-Touzé and Francou (2002) fitted to
// DE405 (ELP/MPP02's constants: W1 in t² is -6.8084" there against
// -5.8883" in ELP 2000-82B, the tidal acceleration of the 1980s, plus
// that fit's own corrections). The theory's other arguments move by less
// and only through its periodic terms, which libnova's sums do not let us
// reach: left as they are. Arcseconds; t in Julian centuries TT from
// J2000.
double meanLongitudeCorrectionArcseconds(double t)
{
    return -0.07008 + t * (-0.35106 + t * (-(6.8084 - 5.8883) - 0.03743 + t * (-0.00018865 + t * -0.00001024)));
}

} // namespace

std::array<double, 3> moonGeocentricJ2000Km(double julianDateTT)
{
    ln_rect_posn position{};
    {
        const std::lock_guard<std::mutex> lock(libnovaLunar);
        ln_get_lunar_geo_posn(julianDateTT, &position, kTruncation);
    }
    // The correction turns the Moon about the ecliptic's pole (that of
    // J2000 rather than of the date: some 1e-4 of a second of arc apart).
    const double angle = meanLongitudeCorrectionArcseconds((julianDateTT - 2451545.0) / 36525.0) * kRadiansPerArcsecond;
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * position.X - s * position.Y, s * position.X + c * position.Y, position.Z};
}

} // namespace Platform
