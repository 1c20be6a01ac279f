#include "astro/EclipticToTrueEquatorialNowObject.h"

#include <atomic>
#include <limits>

#include "astro/Precession.h"

namespace Astro {

EclipticToTrueEquatorialNowObject::EclipticToTrueEquatorialNowObject(Object* parent) : ParentedObject(parent) {}

EclipticToTrueEquatorialNowObject::~EclipticToTrueEquatorialNowObject()
{
    // The memo goes before the parent, as in the reverse of construction.
    std::atomic_store(&_cache, std::shared_ptr<const Cache>());
}

CMatrix<double> EclipticToTrueEquatorialNowObject::getTransformFromParent(double julianDateTD, double,
                                                                          double& achievedPrecision)
{
    achievedPrecision = 0.0;
    const std::shared_ptr<const Cache> current = std::atomic_load(&_cache);
    if (current && current->julianDateTD == julianDateTD) {
        return current->transform;
    }
    const CMatrix<double> m = calcEclipticToTrueEquatorial(julianDateTD);
    std::atomic_store(&_cache, std::shared_ptr<const Cache>(std::make_shared<const Cache>(julianDateTD, m)));
    return m;
}

double EclipticToTrueEquatorialNowObject::getAstroObjectVelocity(double julianDateTD, TransformCache& cache)
{
    Object* parent = getParent();
    return parent ? parent->getAstroObjectVelocity(julianDateTD, cache) : std::numeric_limits<double>::quiet_NaN();
}

std::shared_ptr<const EclipticToTrueEquatorialNowObject::Cache> EclipticToTrueEquatorialNowObject::getCachedTransform()
    const
{
    return std::atomic_load(&_cache);
}

double EclipticToTrueEquatorialNowObject::getRadius()
{
    Object* parent = getParent();
    return parent ? parent->getRadius() : 0.0;
}

} // namespace Astro
