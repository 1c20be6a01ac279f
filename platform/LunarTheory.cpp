#include "platform/LunarTheory.h"

#include <libnova/lunar.h>

#include <mutex>

namespace Platform {

namespace {

// libnova keeps its last answer in static storage (the date, the place, the
// precision): one call at a time.
std::mutex libnovaLunar;

} // namespace

std::array<double, 3> moonGeocentricJ2000Km(double julianDateTT)
{
    const std::lock_guard<std::mutex> lock(libnovaLunar);
    ln_rect_posn position{};
    // Precision 0: every term (libnova's truncation rule drops terms that
    // matter, some 30 km at its finest setting).
    ln_get_lunar_geo_posn(julianDateTT, &position, 0.0);
    return {position.X, position.Y, position.Z};
}

} // namespace Platform
