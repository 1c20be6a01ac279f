#pragma once

#include "astro/IOrbitObject.h"
#include "astro/Orientation.h"
#include "astro/SizedObject.h"

namespace Astro {

// The Moon in the object graph. Its parent is the Earth's orbit body, whose
// frame is the mean ecliptic and equinox of date centred on the Earth.
// The transform from the parent, applied in this order (row vectors):
//   1. translation by minus the geocentric position (lunar theory, AU),
//   2. ecliptic of date -> mean equator of date,
//   3. mean equator of date -> J2000 mean equator,
//   4. J2000 equator -> the Moon's body-fixed frame (IAU rotation model,
//      secular terms only, prime meridian included),
// so the result is in the Moon's own axes (y to its north pole, z to its
// prime meridian). Analytic: achieved precision 0 for any requested one. No
// state beyond the constant rotation model; the transform cache caches it.
class LunaObject : public SizedObject, public IOrbitObject {
public:
    explicit LunaObject(Object* parent);
    ~LunaObject() override;

    // `precision` is ignored; `achievedPrecision` is set to 0.
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;
    using SizedObject::getTransformFromParent;

    // The prime meridian's rate, 13.17635815 degrees per day.
    double getRotationRate() override;

    // The parent, as getParent().
    Object* getOrbitParent() override;
    // The osculating orbit at the date (calcLunarOsculatingElements); the
    // precision and the cache are not used.
    OrbitTransform orbitTransformFromParent(double julianDateTD, double precision, TransformCache& cache) override;

protected:
    Orientation _orientation;
};

} // namespace Astro
