#pragma once

#include "astro/CMatrix.h"
#include "astro/SizedObject.h"

namespace Astro {

// The Sun: a sized body at the origin of its parent (the solar-system root)
// with the parent's axes at every date, so its transform from the parent is
// the identity (achieved precision 0). Radius kSunRadiusMetres
// (AstronomicalConstants.h).
//
// Its apparent magnitude comes from its absolute magnitude (4.83) and the
// viewer's distance; the magnitude law it carries (−26.74 at 1 AU) is only
// what getMagnitudeParameters reports.
class SolObject : public SizedObject {
public:
    explicit SolObject(Object* parent);
    ~SolObject() override;

    // The identity; both doubles are ignored.
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;
    using SizedObject::getTransformFromParent;
    // True: the identity at every date.
    bool hasTransformFromParentOfEveryDate() override;

    // 4.83 + 5 (log10 d − 1) with d the viewer's distance in parsecs; 4.83
    // when that distance is zero or not finite. `illuminator` is not used.
    float getApparentMagnitude(Object* viewer, Object* illuminator, double julianDateTD,
                               TransformCache& cache) override;

protected:
    CMatrix<double> _transformFromParent;
};

} // namespace Astro
