/*
 * Adapts the platform's lunar position array to the engine's vector interface through one
 * stateless object.
 */
#include "widget/PreciseMoon.h"

#include "platform/LunarTheory.h"

namespace Widget {

namespace {

class ElpMoon final : public Astro::PreciseMoon {
public:
    CVector3<double> geocentricJ2000Km(double julianDateTT) const override
    {
        const std::array<double, 3> p = Platform::moonGeocentricJ2000Km(julianDateTT);
        return {p[0], p[1], p[2]};
    }
};

} // namespace

const Astro::PreciseMoon& preciseMoon()
{
    // Initialised exactly once, on the first call, even when threads race.
    static const ElpMoon moon;
    return moon;
}

} // namespace Widget
