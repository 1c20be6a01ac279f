/*
 * Supplies the date's rotation from ecliptic to true equatorial axes and takes velocity and radius
 * from the parent body, whose origin it shares.
 */
#include "astro/EclipticToTrueEquatorialNowObject.h"

#include "astro/Precession.h"
#include "toolbox/MathConstants.h"

namespace Astro {

EclipticToTrueEquatorialNowObject::EclipticToTrueEquatorialNowObject(Object* parent) : ParentedObject(parent) {}

EclipticToTrueEquatorialNowObject::~EclipticToTrueEquatorialNowObject() = default;

CMatrix<double> EclipticToTrueEquatorialNowObject::getTransformFromParent(double julianDateTD, double,
                                                                          double& achievedPrecision)
{
    // The requested precision is ignored; the rotation depends on the date alone.
    achievedPrecision = 0.0;
    return calcEclipticToTrueEquatorial(julianDateTD);
}

double EclipticToTrueEquatorialNowObject::getAstroObjectVelocity(double julianDateTD, TransformCache& cache)
{
    Object* parent = getParent();
    return parent ? parent->getAstroObjectVelocity(julianDateTD, cache) : Math::kNaN;
}

double EclipticToTrueEquatorialNowObject::getRadius()
{
    Object* parent = getParent();
    // Without a parent the radius is 0, while the velocity above is NaN.
    return parent ? parent->getRadius() : 0.0;
}

} // namespace Astro
