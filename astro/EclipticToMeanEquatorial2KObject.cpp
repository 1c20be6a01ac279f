/*
 * Composes one rotation from two precession steps, and reports the parent's radius as its own, or
 * 0 without a parent.
 */
#include "astro/EclipticToMeanEquatorial2KObject.h"

#include "astro/Precession.h"

namespace Astro {

EclipticToMeanEquatorial2KObject::EclipticToMeanEquatorial2KObject(Object* parent) : ParentedObject(parent) {}

EclipticToMeanEquatorial2KObject::~EclipticToMeanEquatorial2KObject() = default;

CMatrix<double> EclipticToMeanEquatorial2KObject::getTransformFromParent(double julianDateTD, double,
                                                                         double& achievedPrecision)
{
    achievedPrecision = 0.0;
    // Both factors take the same date because they meet in that date's mean equator; swapping them
    // would give another rotation.
    return Math::multiply(calcEclipticToMeanEquatorial(julianDateTD), calcEquatorialToJ2K(julianDateTD));
}

double EclipticToMeanEquatorial2KObject::getRadius()
{
    Object* parent = getParent();
    return parent ? parent->getRadius() : 0.0;
}

} // namespace Astro
