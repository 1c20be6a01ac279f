#pragma once

#include "astro/ParentedObject.h"

namespace Astro {

// The true equator and equinox of date, hanging from a body whose frame has
// the axes of the ecliptic and equinox of date (the Earth's orbit body): a
// pure rotation, same origin. Stateless apart from its parent, so several
// threads (each with its own transform cache) may use it at once; the
// transform cache of each search keeps the rotation of its current date.
class EclipticToTrueEquatorialNowObject : public ParentedObject {
public:
    explicit EclipticToTrueEquatorialNowObject(Object* parent);
    ~EclipticToTrueEquatorialNowObject() override;

    using Object::getTransformFromParent;
    // Ecliptic of date -> true equator of date; achieved precision 0.
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;
    // The parent's velocity; NaN without a parent.
    double getAstroObjectVelocity(double julianDateTD, TransformCache& cache) override;
    // The parent's radius.
    double getRadius() override;
};

} // namespace Astro
