/*
 * Derives the lit fraction of a disc from the angle at the body between Sun and observer. The
 * geocentric variant fetches both positions in the Earth centre's frame through one cache, then
 * applies the same formula.
 */
#include "astro/IlluminatedFraction.h"

#include <algorithm>
#include <cmath>

#include "astro/TransformCache.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

// AU; far below what either position needs for a fraction to 1e-5.
constexpr double kPositionPrecision = 1e-8;

} // namespace

double illuminatedFraction(const CVector3<double>& sunPosition, const CVector3<double>& bodyPosition)
{
    const CVector3<double> toSun = sunPosition - bodyPosition;
    const CVector3<double> toObserver = -bodyPosition;
    const double lengths = toSun.length() * toObserver.length();
    // Guards the division below: a zero length leaves the phase angle undefined.
    if (!std::isfinite(lengths) || lengths == 0.0) {
        return Math::kNaN;
    }
    // Rounding can carry the quotient just past ±1; the clamp keeps the result in [0, 1]. A body
    // halfway to the Sun gives -1, hence 0.
    const double cosPhaseAngle = std::clamp(toSun.dot(toObserver) / lengths, -1.0, 1.0);
    return 0.5 * (1.0 + cosPhaseAngle);
}

double geocentricIlluminatedFraction(Object& sun, Object& moon, Object& earthCentre, double jdTD)
{
    TransformCache cache;
    const CVector3<double> sunPosition
        = cache.getTransformFromObject(&sun, &earthCentre, jdTD, kPositionPrecision, true).getTranslation();
    const CVector3<double> moonPosition
        = cache.getTransformFromObject(&moon, &earthCentre, jdTD, kPositionPrecision, true).getTranslation();
    return illuminatedFraction(sunPosition, moonPosition);
}

} // namespace Astro
