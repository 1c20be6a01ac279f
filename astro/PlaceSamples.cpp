#include "astro/PlaceSamples.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "astro/TopocentricPlace.h"
#include "toolbox/MathConstants.h"

namespace Astro {

bool appendPlaceSamples(TopocentricPlace& place, double startTD, double endTD, double interval, ViewingSamples& samples)
{
    // The dates as getSamples makes them (see there): the count as a
    // saturated 32-bit ⌈x⌉, 0 for NaN.
    const double c = std::ceil((endTD - startTD) / interval);
    const std::int32_t n = std::isnan(c) ? 0
        : c >= 2147483647.0              ? std::numeric_limits<std::int32_t>::max()
        : c <= -2147483648.0             ? std::numeric_limits<std::int32_t>::min()
                                         : static_cast<std::int32_t>(c);
    if (n < -2) {
        return false;
    }
    const double step = (endTD - startTD) / n;
    const double limit = step + endTD;
    for (double t = startTD - step; t < limit; t = step + t) {
        const TopocentricPlace::Position p = place.at(t);
        ViewingSample sample;
        sample._julianDateTD = t;
        // Observer frame: x east, y up, z north.
        sample._azimuth = static_cast<float>(std::atan2(p.direction.x, p.direction.z));
        sample._altitude = static_cast<float>(p.altitude);
        sample._magnitude = Math::kNaNf;
        samples.push_back(sample);
    }
    return true;
}

} // namespace Astro
