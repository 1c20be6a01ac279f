#include "astro/EclipticToTrueEquatorialNowObject.h"

#include <limits>

#include "astro/Precession.h"

namespace Astro {

EclipticToTrueEquatorialNowObject::EclipticToTrueEquatorialNowObject(Object* parent) : ParentedObject(parent) {}

EclipticToTrueEquatorialNowObject::~EclipticToTrueEquatorialNowObject()
{
    // The memo goes before the parent, as in the reverse of construction.
    _cache.store(nullptr);
}

CMatrix<double> EclipticToTrueEquatorialNowObject::getTransformFromParent(double julianDateTD, double,
                                                                          double& achievedPrecision)
{
    achievedPrecision = 0.0;
    const std::shared_ptr<const Cache> current = _cache.load();
    if (current && current->julianDateTD == julianDateTD) {
        return current->transform;
    }
    const CMatrix<double> m = calcEclipticToTrueEquatorial(julianDateTD);
    _cache.store(std::make_shared<const Cache>(julianDateTD, m));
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
    return _cache.load();
}

double EclipticToTrueEquatorialNowObject::getRadius()
{
    Object* parent = getParent();
    return parent ? parent->getRadius() : 0.0;
}

} // namespace Astro
