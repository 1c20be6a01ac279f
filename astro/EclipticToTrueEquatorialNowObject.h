#pragma once

#include <memory>

#include "astro/ParentedObject.h"
#include "astro/SharedRecordSlot.h"

namespace Astro {

// The true equator and equinox of date, hanging from a body whose frame has
// the axes of the ecliptic and equinox of date (the Earth's orbit body): a
// pure rotation, same origin.
//
// The rotation involves the nutation series, and every chain through this
// frame asks for it at the same date, so the last result is kept in a
// one-entry memo. The memo is an immutable record behind a shared pointer,
// read and replaced only atomically (SharedRecordSlot): several
// threads (each with its own transform cache) may use the frame at once; a
// reader always holds a whole record, and when two dates race the last
// store wins and the other result is just not memoised.
class EclipticToTrueEquatorialNowObject : public ParentedObject {
public:
    struct Cache {
        Cache(double date, const CMatrix<double>& m) : julianDateTD(date), transform(m) {}
        const double julianDateTD;
        const CMatrix<double> transform;
    };

    explicit EclipticToTrueEquatorialNowObject(Object* parent);
    ~EclipticToTrueEquatorialNowObject() override;

    using Object::getTransformFromParent;
    // Ecliptic of date -> true equator of date; achieved precision 0.
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;
    // The parent's velocity; NaN without a parent.
    double getAstroObjectVelocity(double julianDateTD, TransformCache& cache) override;
    // The parent's radius.
    double getRadius() override;

    // The current memo record (empty before the first request).
    std::shared_ptr<const Cache> getCachedTransform() const;

private:
    SharedRecordSlot<Cache> _cache;
};

} // namespace Astro
