/*
 * Adapts the platform's Earth orientation models to the engine's interface through one stateless
 * object: matrices go through engineRotation, angles pass unchanged.
 */
#include "widget/PreciseOrientation.h"

#include "platform/EarthOrientationModels.h"

namespace Widget {

namespace {

class IauOrientation final : public Astro::SkyOrientation {
public:
    EarthAt earthAt(double julianDateTT, double julianDateUT1) const override
    {
        // One evaluation supplies both the matrix and the sidereal time, so they share the same TT
        // and UT1.
        const Platform::EarthOrientationAt at = Platform::earthOrientationAt(julianDateTT, julianDateUT1);
        return {Astro::engineRotation(at.trueEquatorFromGCRS), at.apparentSiderealTime};
    }

    double earthRotationAngle(double julianDateUT1) const override
    {
        return Platform::earthRotationAngle(julianDateUT1);
    }

    CMatrix<double> trueEclipticFromGCRS(double julianDateTT) const override
    {
        return Astro::engineRotation(Platform::trueEclipticFromGCRS(julianDateTT));
    }
};

} // namespace

const Astro::SkyOrientation& preciseOrientation()
{
    // Built on first use; later calls return this same object.
    static const IauOrientation orientation;
    return orientation;
}

} // namespace Widget
