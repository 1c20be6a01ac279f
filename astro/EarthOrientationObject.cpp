/*
 * Places the spinning Earth in its parent's frame by one rotation about the pole, whose angle
 * depends on the date alone. Velocity comes from the parent, since the spin moves no origin.
 */
#include "astro/EarthOrientationObject.h"

#include "astro/Magnitude.h"
#include "astro/Orientation.h"
#include "calendar/JulianCalendar.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {
// In radians, like the angle it is added to.
constexpr double kHorizonRefraction = -0.009890780871051864; // -0.5667 degrees
} // namespace

EarthOrientationObject::EarthOrientationObject(Object* parent)
    : SizedObject(CVector3<double>{6378137.0, 6356752.314245, 6378137.0}, 365.256363004, 0.0, 0.0, Earth::magnitude_1_0,
                  0.0f, parent)
{}

EarthOrientationObject::~EarthOrientationObject() = default;

CMatrix<double> EarthOrientationObject::getTransformFromParent(double julianDateTD, double, double& achievedPrecision)
{
    achievedPrecision = 0.0;
    const double theta = Calendar::getGreenwichSiderealTimeRad(julianDateTD);
    // axisAngleRotation turns row vectors by the negated angle, hence -theta. The parent's (0, 0,
    // 1) becomes (sin θ, 0, cos θ), which is longitude -θ; at θ = 90° it lies on x, 90° west.
    return Math::axisAngleRotation(CVector3<double>{0.0, 1.0, 0.0}, -theta);
}

double EarthOrientationObject::getAstroObjectVelocity(double julianDateTD, TransformCache& cache)
{
    Object* parent = getParent();
    return parent ? parent->getAstroObjectVelocity(julianDateTD, cache) : Math::kNaN;
}

double EarthOrientationObject::getRotationRate()
{
    return Earth::orientation.meridianRate;
}

double EarthOrientationObject::getVisibilityRiseSetAngleForViewer(Object* viewer, double julianDateTD,
                                                                  TransformCache& cache)
{
    return Object::getVisibilityRiseSetAngleForViewer(viewer, julianDateTD, cache) + kHorizonRefraction;
}

} // namespace Astro
