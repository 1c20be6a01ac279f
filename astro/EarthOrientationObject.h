#pragma once

#include "astro/SizedObject.h"

namespace Astro {

// The rotating Earth: a sized body (reference ellipsoid 6378137 m equatorial,
// 6356752.314245 m polar, y polar) whose frame turns with the Earth. Its
// parent is the frame of the true equator and equinox of date; the step from
// there is the rotation about the pole by Greenwich mean sidereal time, so
// the Earth-fixed frame has z on the Greenwich meridian, y on the north pole
// and x at longitude 90° west. No equation of the equinoxes, no polar motion.
class EarthOrientationObject : public SizedObject {
public:
    explicit EarthOrientationObject(Object* parent);
    ~EarthOrientationObject() override;

    using Object::getTransformFromParent;
    // Rotation by -θ about the engine's y axis, θ = GMST(julianDateTD);
    // achieved precision 0.
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;
    // The parent's velocity; NaN without a parent.
    double getAstroObjectVelocity(double julianDateTD, TransformCache& cache) override;
    // Degrees per day, from the Earth's rotation model.
    double getRotationRate() override;
    // The generic value lowered by the refraction at the horizon.
    double getVisibilityRiseSetAngleForViewer(Object* viewer, double julianDateTD, TransformCache& cache) override;
};

} // namespace Astro
