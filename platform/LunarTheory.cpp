#include "platform/LunarTheory.h"

#include <libnova/lunar.h>

#include <cmath>
#include <mutex>

namespace Platform {

namespace {

// libnova keeps its last answer in static storage (the date, the place, the
// precision): one call at a time.
std::mutex libnovaLunar;

// libnova drops each term smaller than this (radians in the angles, km in
// the distance): 0.1" and 0.13 km at worst from every term, for a twelfth
// of their cost. The largest that keeps the Moon's calendar and the
// eclipses well inside what they are asked to be (phases 0.6 s, apsides
// 7 s, solar contacts 1.1 s worst); at 1e-7 the solar contacts reach 2.5 s
// and the apsides 34 s, at 1e-9 (a third of the cost of every term) the
// apsides come within 3.4 s.
constexpr double kTruncation = 1e-8;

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
