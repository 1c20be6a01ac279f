#pragma once

#include "astro/CVector3.h"
#include "astro/ElevationModel.h"
#include "astro/IRingObject.h"
#include "astro/Magnitude_1_0.h"
#include "astro/ParentedObject.h"

namespace Astro {

// A body with a size: radii along its own x, y, z axes in metres (y is the
// polar axis), an optional ring system, a magnitude law and an orbital period.
class SizedObject : public ParentedObject, public IRingObject {
public:
    SizedObject(const CVector3<double>& radii, double orbitalPeriod, double ringInnerRadius, double ringOuterRadius,
                const Magnitude_1_0& law, float sunDistance, Object* parent);
    ~SizedObject() override;

    // The largest of the three radii.
    double getRadius() override;
    void getRadii(CVector3<double>& out) override;
    bool getMagnitudeParameters(Magnitude_1_0& law, float& sunDistance) override;
    // The elevation model's answer when there is one and it answers, else 0.
    double getSurfaceElevation(double longitude, double latitude) override;
    double getOrbitalPeriod() override;

    // True exactly when the inner ring radius is positive and finite.
    bool hasRings() override;
    double getRingInnerRadius() override;
    double getRingOuterRadius() override;

protected:
    CVector3<double> _radii;
    double _ringInnerRadius;
    double _ringOuterRadius;
    Magnitude_1_0 _magnitudeLaw;
    // Astronomical units; used when a magnitude is asked for without an illuminator.
    float _sunDistance;
    ElevationModel* _elevationModel; // not owned
    double _orbitalPeriod;           // days
};

} // namespace Astro
