/*
 * Places a body relative to its parent as a pure translation computed from a longitude, latitude
 * and distance. One overload sums the series at the requested precision; the other interpolates
 * through an approximator kept in the storage and ignores the precision. Both leave
 * achievedPrecision as the caller set it.
 */
#include "astro/VSOPEcObject.h"

#include <cmath>

#include "astro/DataStorage.h"
#include "astro/VSOPApproximator.h"
#include "toolbox/MathConstants.h"

namespace Astro {

VSOPEcObject::VSOPEcObject(const VSOP::VSOPBinaryFile& vsopFile, int bodyIndex, Object* parent, double orbitalPeriod,
                           double equatorialRadius, double polarRadius)
    : ParentedObject(parent), _vsopFile(&vsopFile), _bodyIndex(bodyIndex), _orbitalPeriod(orbitalPeriod),
      _equatorialRadius(equatorialRadius), _polarRadius(polarRadius)
{}

VSOPEcObject::~VSOPEcObject() = default;

CMatrix<double> VSOPEcObject::translationFromSeries(const double* lbr)
{
    const double L = lbr[0], B = lbr[1], R = lbr[2];
    CMatrix<double> m = Math::simd_double4x4_identity;
    // L = B = 0 points along -z, L = 90° along +x, and a positive B towards -y.
    m[12] = R * std::cos(B) * std::sin(L);
    m[13] = -R * std::sin(B);
    m[14] = -R * std::cos(B) * std::cos(L);
    return m;
}

CMatrix<double> VSOPEcObject::getTransformFromParent(double julianDateTD, double precision,
                                                     double& /*achievedPrecision*/)
{
    // Stays NaN when the file writes nothing (closed, or precision out of range).
    double lbr[3] = {Math::kNaN, Math::kNaN, Math::kNaN};
    _vsopFile->evaluate(static_cast<std::uint32_t>(_bodyIndex), julianDateTD, precision, lbr);
    return translationFromSeries(lbr);
}

CMatrix<double> VSOPEcObject::getTransformFromParent(double julianDateTD, double /*precision*/,
                                                     double& /*achievedPrecision*/, DataStorage& storage)
{
    // Samples are spaced a thousandth of the orbital period apart: 0.36525 days for a period of
    // 365.25.
    const VSOPApproximator& approximator = storage.getCustomCacheData<VSOPApproximator>(
        this, getCacheStamp(), _vsopFile, static_cast<std::uint32_t>(_bodyIndex), _orbitalPeriod * 0.001);
    // Needs no initial values, since evaluate writes all three on every path.
    double lbr[3];
    approximator.evaluate(julianDateTD, lbr);
    return translationFromSeries(lbr);
}

double VSOPEcObject::getAstroObjectVelocity(double /*julianDateTD*/, TransformCache& /*cache*/)
{
    // NaN carries through later arithmetic, where 0 would pass for a body at rest.
    return Math::kNaN;
}

double VSOPEcObject::getRadius()
{
    return (_equatorialRadius + _polarRadius) * 0.5;
}

} // namespace Astro
