#pragma once

#include <cstdint>

#include "astro/CMatrix.h"
#include "astro/ParentedObject.h"
#include "astro/vsop/VSOPBinaryFile.h"

namespace Astro {

// A body whose position relative to its parent, the solar-system root, is
// its heliocentric position from the VSOP87D series of the coefficient file:
// mean ecliptic and equinox of date, astronomical units.
//
// The transform from the parent is a pure translation (same axes) whose row
// is minus the heliocentric position in the engine's axes:
//   (R cos B sin L, −R sin B, −R cos B cos L).
// Through the transform cache (the overload with a DataStorage) the series are
// interpolated by a VSOPApproximator kept in the cache's data store, sampled
// every _orbitalPeriod × 0.001 days with the full series (the requested
// precision is not used); the overload without a store evaluates the series
// directly at the requested precision. Neither changes the achieved
// precision.
//
// The coefficient file is not owned and must outlive the object; it must be
// open whenever a transform is evaluated (with the file closed the
// translation is NaN).
class VSOPEcObject : public ParentedObject {
public:
    // orbitalPeriod in days, radii in metres.
    VSOPEcObject(const VSOP::VSOPBinaryFile& vsopFile, int bodyIndex, Object* parent, double orbitalPeriod,
                 double equatorialRadius, double polarRadius);
    ~VSOPEcObject() override;

    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision,
                                           DataStorage& storage) override;

    // No velocity is available: NaN.
    double getAstroObjectVelocity(double julianDateTD, TransformCache& cache) override;
    // Mean of the equatorial and polar radii, metres.
    double getRadius() override;

    // The translation row for series values L, B (radians), R (AU).
    static CMatrix<double> translationFromSeries(const double* lbr);

protected:
    const VSOP::VSOPBinaryFile* _vsopFile; // not owned
    int _bodyIndex;
    double _orbitalPeriod;    // days
    double _equatorialRadius; // metres
    double _polarRadius;      // metres
};

} // namespace Astro
