#pragma once

#include "astro/CMatrix.h"

namespace Astro {

class Object;
class TransformCache;

// An osculating orbit around getOrbitParent(): the orbit's transform from the
// parent's frame and its shape. Distances in astronomical units.
struct OrbitTransform {
    CMatrix<double> transform;
    double eccentricity;
    double semiMajorAxis;
    double semiMinorAxis;
    double periapsisDistance;
};

// A body that can describe its orbit around another.
class IOrbitObject {
public:
    virtual ~IOrbitObject() = default;

    virtual Object* getOrbitParent() = 0;
    virtual OrbitTransform orbitTransformFromParent(double julianDateTD, double precision, TransformCache& cache) = 0;
};

} // namespace Astro
