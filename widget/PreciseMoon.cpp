#include "widget/PreciseMoon.h"

#include "platform/LunarTheory.h"

namespace Widget {

namespace {

class ElpMoon final : public Astro::PreciseMoon {
public:
    explicit ElpMoon(Platform::LunarTruncation truncation) : _truncation(truncation) {}

    CVector3<double> geocentricJ2000Km(double julianDateTT) const override
    {
        const std::array<double, 3> p = Platform::moonGeocentricJ2000Km(julianDateTT, _truncation);
        return {p[0], p[1], p[2]};
    }

private:
    Platform::LunarTruncation _truncation;
};

} // namespace

const Astro::PreciseMoon& preciseMoon()
{
    static const ElpMoon moon(Platform::LunarTruncation::finest);
    return moon;
}

const Astro::PreciseMoon& preciseMoonForContacts()
{
    static const ElpMoon moon(Platform::LunarTruncation::tenthOfAnArcsecond);
    return moon;
}

} // namespace Widget
