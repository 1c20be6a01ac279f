#pragma once

#include "astro/CMatrix.h"
#include "astro/ParentedObject.h"

namespace Astro {

// The root of the widget's scene: the solar system's barycentric frame of
// reference, to which the Sun and the Earth's orbit body are attached. It has
// no parent in the widget; its transform "from the parent" is the fixed
// galactic-to-ecliptic rotation (Precession.h), copied once at construction
// and returned at every date with achieved precision 0.
//
// Created on the heap, used through Retainers.
class SolarSystemObject : public ParentedObject {
public:
    explicit SolarSystemObject(Object* parent);
    ~SolarSystemObject() override;

    using Object::getTransformFromParent;
    // The date and the precision are ignored; achievedPrecision becomes 0.
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;

protected:
    CMatrix<double> _galacticToEclipticTransform;
};

} // namespace Astro
