#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "astro/CMatrix.h"
#include "astro/CVector3.h"
#include "astro/Retained.h"
#include "astro/Retainer.h"

// Source of every object's cache stamp: one process-wide counter starting at
// 1. A draw is fetch-and-add 1 and yields the value before the addition, so
// stamps are unique and every new stamp is larger than all earlier ones.
extern constinit std::atomic<std::uint32_t> gCacheStampCounter;

namespace Astro {

class DataStorage;
class TransformCache;
struct Magnitude_1_0;

// A node of the object graph. It knows its parent and produces the transform
// from its parent's frame into its own frame at a Julian date TD: row vectors,
// p' = p · M, so the translation row is minus the object's origin as seen in
// the parent, rotated into the object's axes. Positions in transforms are
// astronomical units, body sizes metres, angles radians.
//
// _cacheStamp names the current state of the transform. It is drawn at
// construction and again by invalidateTransformCache(), which must be called
// whenever anything other than the date that the transform depends on
// changes; caches treat a changed stamp as "everything for this object is
// stale". The stamp is atomic: one thread may invalidate an object (an
// observer moved) while others read its stamp through their transform
// caches. A subclass changes its state first and draws the stamp after, so
// that whoever reads the new stamp also sees the new state (release and
// acquire).
//
// Created on the heap and used only through Retainers; abstract.
class Object : public Retained {
public:
    Object() noexcept;
    ~Object() override;

    virtual Object* getParent() = 0;
    // The body this object belongs to (an observer reports the body it stands on).
    virtual Object* getBodyObject();
    // Mixed into the transform cache's keys; 0 unless the object counts its own changes.
    virtual std::uint32_t getTransformRevision();

    // Parent frame -> this object's frame at julianDateTD. `precision` is the
    // largest error the caller accepts; `achievedPrecision` comes in preset to
    // `precision` and is lowered to the error achieved (0 for analytic
    // objects) or left alone.
    virtual CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision)
        = 0;
    // The overload the transform cache calls; `storage` holds per-object data
    // (only series-evaluating objects use it). Defaults to the overload above.
    virtual CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision,
                                                   DataStorage& storage);

    virtual bool hasPhysicalSize();
    virtual double getAstroObjectVelocity(double julianDateTD, TransformCache& cache);
    virtual void getAuxiliaryVector(CVector3<double>& out);
    // Metres.
    virtual double getRadius();
    virtual double getVisibleRadius();
    virtual void getRadii(CVector3<double>& out);
    virtual double getNominalRadius();
    // (x, y, z, 0) from getRadii.
    virtual std::array<double, 4> getRadiiVector();
    // Radians.
    virtual double getFixedAngularRadius();
    virtual float getFixedMagnitude();
    // `illuminator` may be null.
    virtual float getApparentMagnitude(Object* viewer, Object* illuminator, double julianDateTD, TransformCache& cache);
    // False with outputs untouched when the object has no magnitude law.
    virtual bool getMagnitudeParameters(Magnitude_1_0& law, float& sunDistance);
    // Degrees in, metres out.
    virtual double getSurfaceElevation(double longitude, double latitude);
    // Days.
    virtual double getOrbitalPeriod();
    // Degrees per day.
    virtual double getRotationRate();
    virtual double getVisibilityRiseSetAngleForViewer(Object* viewer, double julianDateTD, TransformCache& cache);
    // Days between altitude samples of a rise/set search.
    virtual double getRiseSetSampleInterval();
    // Whether getTransformFromParent gives the same transform at every date
    // (false unless the object says so). A light-time correction, which only
    // moves the date, then cannot change it, and the transform cache does
    // not work out the light time of such an object.
    virtual bool hasTransformFromParentOfEveryDate();
    // Altitude of the object's centre at rising and setting, radians.
    virtual double riseSetAngleForViewer(Object* viewer, double julianDateTD, TransformCache& cache);
    virtual double calcAngularRadiusFromViewer(Object* viewer, double julianDateTD, TransformCache& cache);
    // What riseSetAngleForViewer gives for the object at `distance`
    // (astronomical units) from the viewer, a distance the caller has
    // already: no position of the graph is asked for.
    double riseSetAngleAtDistance(double distance);
    // Draws a new _cacheStamp.
    virtual void invalidateTransformCache();

    // The point at geodetic longitude and latitude (radians, east and north
    // positive) and elevation (metres) in this object's own frame,
    // astronomical units, on the ellipsoid or sphere given by getRadii().
    CVector3<double> positionForCoordinates(double longitude, double latitude, double elevation);

    // Nearest common ancestor, each object counting as its own ancestor; null
    // when the two share none. `other` must not be null.
    Object* findCommonParent(Object* other);

    std::uint32_t getCacheStamp() const noexcept { return _cacheStamp.load(std::memory_order_acquire); }

    // Whether radii (x, y, z; y polar) describe an oblate spheroid that
    // positionForCoordinates treats as a reference ellipsoid with geodetic
    // latitudes: equal equatorial radii and a flattening strictly between 0
    // and 0.2.
    static bool isOblateSpheroid(const CVector3<double>& radii);

    // Draws the next stamp from gCacheStampCounter.
    static std::uint32_t nextCacheStamp() noexcept;

private:
    // The radius (metres) whose angle from the viewer is the object's
    // angular radius; NaN where the fixed angular radius stands instead.
    double discRadius();

    std::atomic<std::uint32_t> _cacheStamp;
};

} // namespace Astro
