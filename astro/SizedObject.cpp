/*
 * Serves a body's dimensions, rings, magnitude law and period from values stored at construction;
 * only the surface elevation is looked up, through a model pointer that starts out null.
 */
#include "astro/SizedObject.h"

#include <cmath>

namespace Astro {

SizedObject::SizedObject(const CVector3<double>& radii, double orbitalPeriod, double ringInnerRadius,
                         double ringOuterRadius, const Magnitude_1_0& law, float sunDistance, Object* parent)
    : ParentedObject(parent), _radii(radii), _ringInnerRadius(ringInnerRadius), _ringOuterRadius(ringOuterRadius),
      _magnitudeLaw(law), _sunDistance(sunDistance), _elevationModel(nullptr), _orbitalPeriod(orbitalPeriod)
{}

SizedObject::~SizedObject() = default;

double SizedObject::getRadius()
{
    // Radii of (3, 2, 5) give 5: x is the first candidate, and y or z replaces it only when
    // strictly larger.
    double r = _radii.x;
    if (_radii.y > r) {
        r = _radii.y;
    }
    if (_radii.z > r) {
        r = _radii.z;
    }
    return r;
}

void SizedObject::getRadii(CVector3<double>& out)
{
    out = _radii;
}

bool SizedObject::getMagnitudeParameters(Magnitude_1_0& law, float& sunDistance)
{
    law = _magnitudeLaw;
    sunDistance = _sunDistance;
    return true;
}

double SizedObject::getSurfaceElevation(double longitude, double latitude)
{
    double e = 0.0;
    // The null test must come first. If the model returns false, whatever it left in e is dropped.
    if (_elevationModel && _elevationModel->getElevation(this, longitude, latitude, e)) {
        return e;
    }
    return 0.0;
}

double SizedObject::getOrbitalPeriod()
{
    return _orbitalPeriod;
}

bool SizedObject::hasRings()
{
    // NaN fails the comparison and infinity the finiteness test; the outer radius is not
    // consulted.
    return _ringInnerRadius > 0.0 && std::isfinite(_ringInnerRadius);
}

double SizedObject::getRingInnerRadius()
{
    return _ringInnerRadius;
}

double SizedObject::getRingOuterRadius()
{
    return _ringOuterRadius;
}

} // namespace Astro
