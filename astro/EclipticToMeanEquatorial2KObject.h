#pragma once

#include "astro/ParentedObject.h"

namespace Astro {

// The mean equator and equinox of J2000, hanging from a body whose frame has
// the axes of the ecliptic and equinox of date (the Earth's orbit body): a
// pure rotation, same origin. Stateless apart from its parent.
class EclipticToMeanEquatorial2KObject : public ParentedObject {
public:
    explicit EclipticToMeanEquatorial2KObject(Object* parent);
    ~EclipticToMeanEquatorial2KObject() override;

    using Object::getTransformFromParent;
    // Ecliptic of date -> mean equator of date -> mean equator of J2000.
    // Achieved precision 0 whatever was asked.
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;
    // The parent's radius (the frame shares its body's size).
    double getRadius() override;
};

} // namespace Astro
