/*
 * Keeps the body fixed at its parent's origin and derives its brightness from the viewer's
 * distance, which it reads from a transform supplied by the caller's cache.
 */
#include "astro/SolObject.h"

#include <cmath>

#include "astro/AstronomicalConstants.h"
#include "astro/TransformCache.h"

namespace Astro {

// The two zero ring radii make hasRings() false.
SolObject::SolObject(Object* parent)
    : SizedObject({kSunRadiusMetres, kSunRadiusMetres, kSunRadiusMetres}, 1.0, 0.0, 0.0,
                  Magnitude_1_0{-26.74f, 0, 0, 0, 0, 0}, 0.0f, parent),
      _transformFromParent(Math::simd_double4x4_identity)
{}

SolObject::~SolObject() = default;

CMatrix<double> SolObject::getTransformFromParent(double, double, double& achievedPrecision)
{
    achievedPrecision = 0.0;
    return _transformFromParent;
}

bool SolObject::hasTransformFromParentOfEveryDate()
{
    return true;
}

float SolObject::getApparentMagnitude(Object* viewer, Object*, double julianDateTD, TransformCache& cache)
{
    // Absolute magnitude of the Sun, kept in single precision.
    constexpr float kAbsoluteMagnitude = 4.83f;
    const CMatrix<double> m = cache.getTransformFromObject(viewer, this, julianDateTD, 0.01, false);
    const double distance = m.getTranslation().length();
    // AU to parsecs.
    const double parsecs = distance * 4.84813681109536e-06;
    // Zero would send the logarithm to minus infinity, so it is caught before the formula.
    if (parsecs == 0.0 || !std::isfinite(parsecs)) {
        return kAbsoluteMagnitude;
    }
    // At 1 AU, log10(4.848e-6) is about -5.314, so the result is 4.83 + 5 × (-6.314) = -26.74.
    return static_cast<float>(static_cast<double>(kAbsoluteMagnitude) + 5.0 * (std::log10(parsecs) - 1.0));
}

} // namespace Astro
