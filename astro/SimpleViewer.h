#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "astro/ParentedObject.h"

namespace Astro {

// The observer: stands on its parent body at a geodetic longitude, latitude
// (degrees, east and north positive) and elevation (metres). Its frame is the
// local horizon: origin at the observer, x east, y up, z north; a point at
// azimuth A (from north through east) and altitude h lies in direction
// (sin A cos h, sin h, cos A cos h).
//
// The transform from the parent depends only on the location, so it is built
// once and kept until the location changes. Every effective change calls
// invalidateTransformCache(), which also bumps the revision that transform
// caches mix into their keys; setting the same location again keeps all
// cached work valid.
//
// Threads: getTransformFromParent may be called from several threads (each
// with its own transform cache), and the location may change while they do.
// _mutex guards the location and the kept transform together; an
// invalidation drops the kept transform first and draws the new revision and
// stamp after it, so a cache that sees the new stamp also gets the new
// transform. A computation that overlaps a move may mix the two places; its
// entries carry the old stamp and are not reused afterwards.
class SimpleViewer : public ParentedObject {
public:
    explicit SimpleViewer(Object* parent);
    ~SimpleViewer() override;

    Object* getBodyObject() override;
    std::uint32_t getTransformRevision() override;
    using Object::getTransformFromParent;
    // Body-fixed frame -> horizon frame; independent of the date and the
    // precision. Achieved precision 0 when built, untouched when kept.
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision) override;
    void invalidateTransformCache() override;

    // Degrees. A longitude above 180 has 360 subtracted once.
    void setLocation(double longitude, double latitude);
    // Degrees, degrees, metres.
    void setLocation(double longitude, double latitude, double elevation);
    // Lifts the observer to the body's surface when it stands below it (not
    // checked above 22000 m).
    void checkElevation();

    double getLongitude() const { return read(_longitude); }
    double getLatitude() const { return read(_latitude); }
    double getElevation() const { return read(_elevation); }
    // The terrain elevation the body last reported for the location, metres.
    double getLastSurfaceElevation() const { return read(_surfaceElevation); }

private:
    // The setLocation forms: stores and invalidates unless nothing changes;
    // without an elevation the present one is kept and not compared.
    void moveTo(double longitude, double latitude, std::optional<double> elevation);
    // One field of the location, under _mutex.
    double read(const double& field) const;
    // With _mutex held.
    CMatrix<double> buildTransform();

    mutable std::mutex _mutex;
    double _latitude;
    double _longitude;
    double _elevation;
    double _surfaceElevation;
    std::atomic<std::uint32_t> _revision;
    CMatrix<double> _transform;
    bool _transformValid;
};

} // namespace Astro
