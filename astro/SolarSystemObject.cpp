/*
 * Answers transform requests by copying a matrix stored at construction.
 */
#include "astro/SolarSystemObject.h"

#include "astro/Precession.h"

namespace Astro {

SolarSystemObject::SolarSystemObject(Object* parent)
    : ParentedObject(parent), _galacticToEclipticTransform(getGalacticToEclipticTransform())
{}

SolarSystemObject::~SolarSystemObject() = default;

CMatrix<double> SolarSystemObject::getTransformFromParent(double, double, double& achievedPrecision)
{
    // Written on every call, so the caller's variable need not be initialised.
    achievedPrecision = 0.0;
    return _galacticToEclipticTransform;
}

} // namespace Astro
