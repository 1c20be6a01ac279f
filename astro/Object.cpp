/*
 * Gives graph nodes their default answers and the geometry built on them: brightness, rising and
 * setting altitudes, surface points and common ancestors. Sizes flow from getRadius through the
 * other radius methods into discRadius, which feeds both ways of finding the rise and set
 * altitude. Distances to a viewer come from transforms in astronomical units while radii are in
 * metres, so the angle formulas convert before dividing. NaN marks a missing size or magnitude,
 * and the rise and set methods turn it into zero size.
 */
#include "astro/Object.h"

#include <bit>
#include <cmath>
#include <limits>

#include "astro/AstronomicalConstants.h"
#include "astro/IRingObject.h"
#include "astro/Magnitude_1_0.h"
#include "astro/TransformCache.h"
#include "toolbox/MathConstants.h"

// Constant initialisation puts the 1 in place before any run-time initialiser runs, so an Object
// built by another file's static initialiser still draws a valid stamp.
constinit std::atomic<std::uint32_t> gCacheStampCounter{1};

namespace Astro {

namespace {

constexpr double kAUPerMetre = 6.684587122268445e-12;
// Refraction at the horizon, -0.5667 degrees.
constexpr double kHorizonRefraction = -0.009890780871051864;
using Math::kHalfPi;

// The translation is the fourth row, elements 12 to 14. Rotation does not change its length, so
// the distance is the same in either object's axes.
double translationLength(const CMatrix<double>& m)
{
    return std::sqrt(m[12] * m[12] + m[13] * m[13] + m[14] * m[14]);
}

} // namespace

// Relaxed order is enough for distinct stamps because the addition is atomic; publishing an
// object's new state is left to the release store in invalidateTransformCache.
std::uint32_t Object::nextCacheStamp() noexcept
{
    return gCacheStampCounter.fetch_add(1, std::memory_order_relaxed);
}

Object::Object() noexcept : _cacheStamp(nextCacheStamp()) {}

Object::~Object() = default;

Object* Object::getBodyObject()
{
    return this;
}

std::uint32_t Object::getTransformRevision()
{
    return 0;
}

// Forwards virtually, so a subclass that implements just the three-argument form is still reached
// through this overload.
CMatrix<double> Object::getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision,
                                               DataStorage&)
{
    return getTransformFromParent(julianDateTD, precision, achievedPrecision);
}

bool Object::hasPhysicalSize()
{
    return true;
}

double Object::getAstroObjectVelocity(double, TransformCache&)
{
    return Math::kNaN;
}

void Object::getAuxiliaryVector(CVector3<double>& out)
{
    const double signallingNaN = std::bit_cast<double>(std::uint64_t{0x7ff4000000000000});
    out.x = signallingNaN;
    out.y = signallingNaN;
    out.z = signallingNaN;
}

// Zero stands for no size: discRadius turns it into NaN, the fixed angular radius of 0 is used
// instead, and the object rises and sets as a point.
double Object::getRadius()
{
    return 0.0;
}

double Object::getVisibleRadius()
{
    return getRadius();
}

void Object::getRadii(CVector3<double>& out)
{
    const double r = getRadius();
    out.x = r;
    out.y = r;
    out.z = r;
}

double Object::getNominalRadius()
{
    return getRadius();
}

std::array<double, 4> Object::getRadiiVector()
{
    CVector3<double> r;
    getRadii(r);
    return {r.x, r.y, r.z, 0.0};
}

double Object::getFixedAngularRadius()
{
    return 0.0;
}

float Object::getFixedMagnitude()
{
    return Math::kNaNf;
}

// The phase angle is measured at this object between the directions to viewer and illuminator: at
// right angles the cosine is 0 and the phase π/2. Without a law the answer is the fixed magnitude,
// NaN unless overridden.
float Object::getApparentMagnitude(Object* viewer, Object* illuminator, double julianDateTD, TransformCache& cache)
{
    Magnitude_1_0 law{};
    float sunDistance = 0.0f;
    if (!getMagnitudeParameters(law, sunDistance)) {
        return getFixedMagnitude();
    }
    if (sunDistance == 0.0f) {
        sunDistance = 1.0f;
    }

    // The viewer's position in this object's frame.
    const CVector3<double> v = cache.getTransformFromObject(viewer, this, julianDateTD, 0.01, false).getTranslation();
    const double dv = v.length();
    const CVector3<double> u = v / dv;

    if (!illuminator) {
        return law.calcApparentMagnitude(sunDistance, static_cast<float>(dv), 0.0f);
    }

    // An object that lights itself keeps distance 1 and phase 0, since normalising its zero
    // distance to itself would give NaN.
    double ds = 1.0;
    double cosPhase = 1.0;
    if (illuminator != this) {
        const CVector3<double> s
            = cache.getTransformFromObject(illuminator, this, julianDateTD, 0.01, false).getTranslation();
        ds = s.length();
        cosPhase = u.dot(s / ds);
        // Rounding can carry the dot product of two unit vectors just past ±1, where acos returns
        // NaN.
        if (cosPhase < -1.0) {
            cosPhase = -1.0;
        } else if (cosPhase > 1.0) {
            cosPhase = 1.0;
        }
    }
    const float phase = static_cast<float>(std::acos(cosPhase));

    if (law.planeLinear == 0.0f && law.planeQuadratic == 0.0f) {
        return law.calcApparentMagnitude(static_cast<float>(ds), static_cast<float>(dv), phase);
    }
    // y is the object's polar axis, so |u.y| is the sine of the viewer's
    // elevation above the object's equatorial plane.
    return law.calcApparentMagnitudeWithPlaneAngle(static_cast<float>(ds), static_cast<float>(dv), phase,
                                                   static_cast<float>(std::fabs(u.y)));
}

bool Object::getMagnitudeParameters(Magnitude_1_0&, float&)
{
    return false;
}

double Object::getSurfaceElevation(double, double)
{
    return 0.0;
}

double Object::getOrbitalPeriod()
{
    return 0.0;
}

double Object::getRotationRate()
{
    return 0.0;
}

// Uses the bare body radius, with neither rings nor refraction: a far viewer gets nearly −π/2, and
// the value rises as the distance shrinks.
double Object::getVisibilityRiseSetAngleForViewer(Object* viewer, double julianDateTD, TransformCache& cache)
{
    const double r = getRadius();
    if (r == 0.0 || std::isnan(r)) {
        return 0.0;
    }
    const double d = translationLength(cache.getTransformFromObject(viewer, this, julianDateTD, 0.001, false));
    return std::atan(r / (d * kMetresPerAU)) - kHalfPi;
}

double Object::getRiseSetSampleInterval()
{
    return 1.0 / 24.0;
}

bool Object::hasTransformFromParentOfEveryDate()
{
    return false;
}

// The upper edge appears while the centre is still below the horizon by refraction plus angular
// radius: 0.2667° gives −0.5667° − 0.2667° = −0.8334°.
double Object::riseSetAngleForViewer(Object* viewer, double julianDateTD, TransformCache& cache)
{
    double s = calcAngularRadiusFromViewer(viewer, julianDateTD, cache);
    if (std::isnan(s)) {
        s = 0.0;
    }
    return kHorizonRefraction - s;
}

double Object::calcAngularRadiusFromViewer(Object* viewer, double julianDateTD, TransformCache& cache)
{
    const double r = discRadius();
    if (std::isnan(r)) {
        return getFixedAngularRadius();
    }
    const double d = translationLength(cache.getTransformFromObject(viewer, this, julianDateTD, 0.01, false));
    return std::atan(r / (d * kMetresPerAU));
}

// Chooses the size as calcAngularRadiusFromViewer does but without calling it, so the two must
// change together for both altitudes to agree.
double Object::riseSetAngleAtDistance(double distance)
{
    const double r = discRadius();
    double s = std::isnan(r) ? getFixedAngularRadius() : std::atan(r / (distance * kMetresPerAU));
    if (std::isnan(s)) {
        s = 0.0;
    }
    return kHorizonRefraction - s;
}

double Object::discRadius()
{
    double r = getVisibleRadius();
    if (!hasPhysicalSize() || !std::isfinite(r)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (auto* rings = dynamic_cast<IRingObject*>(this); rings && rings->hasRings()) {
        // A ring system widens the apparent disc, but only partly: its
        // surface brightness is far below the body's.
        const double c = rings->getRingOuterRadius();
        // A body of 60000 with rings out to 140000 gets 60000 + 0.35 × 80000 = 88000. A NaN ring
        // radius fails the comparison and leaves the body's own.
        if (c > r) {
            r = r + 0.35 * (c - r);
        }
    }
    // The negated comparison refuses NaN along with zero and negative radii.
    if (!(r > 0.0) || !std::isfinite(r)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return r;
}

void Object::invalidateTransformCache()
{
    _cacheStamp.store(nextCacheStamp(), std::memory_order_release);
}

// Radii of 1000, 900, 1000 give a flattening of 0.1 and pass; a sphere gives 0 and fails, as do
// all-zero radii, whose f is NaN. positionForCoordinates repeats this test inline, so the limits
// must stay equal.
bool Object::isOblateSpheroid(const CVector3<double>& radii)
{
    const double a = radii.z > radii.x ? radii.z : radii.x;
    const double f = (a - radii.y) / a;
    return radii.x == radii.z && f > 0.0 && f < 0.2;
}

// On the equator, longitude 0 lies on +z and 90° east on −x; the north pole is on +y.
CVector3<double> Object::positionForCoordinates(double longitude, double latitude, double elevation)
{
    CVector3<double> radii;
    getRadii(radii);
    const double a = radii.z > radii.x ? radii.z : radii.x; // rx when unordered
    const double bigR = radii.y > a ? radii.y : a;
    const double f = (a - radii.y) / a;

    const double sinLat = std::sin(latitude);
    const double cosLat = std::cos(latitude);
    const double sinLon = std::sin(longitude);
    const double cosLon = std::cos(longitude);

    if (radii.x == radii.z && f > 0.0 && f < 0.2) {
        // Geodetic coordinates on the reference ellipsoid.
        const double e2 = 2.0 * f - f * f;
        // With a = 1000 and f = 0.1, e2 is 0.19; at the pole n is 1111.1 and (1 − e2) · n is 900,
        // the polar radius.
        const double n = a / std::sqrt(1.0 - e2 * sinLat * sinLat);
        return CVector3<double>{-(n + elevation) * cosLat * sinLon, ((1.0 - e2) * n + elevation) * sinLat,
                                (n + elevation) * cosLat * cosLon}
        * kAUPerMetre;
    }

    const double k = (bigR + elevation) / kMetresPerAU;
    const CVector3<double> onSphere{k * (-sinLon * cosLat), k * sinLat, k * (cosLon * cosLat)};
    // All-zero radii make f NaN, so the second test is what prevents a division by zero below.
    if (f == 0.0 || !(bigR > 0.0)) {
        return onSphere;
    }
    // Unequal equatorial radii, prolate or too flat for geodetic latitudes:
    // stretch the sphere point onto the axes.
    return {onSphere.x * (radii.x / bigR), onSphere.y * (radii.y / bigR), onSphere.z * (radii.z / bigR)};
}

Object* Object::findCommonParent(Object* other)
{
    Object* mine = this;
    // Depths below the roots; one getParent() per step.
    int a = 0;
    for (Object* o = mine->getParent(); o; o = o->getParent()) {
        ++a;
    }
    int b = 0;
    for (Object* o = other->getParent(); o; o = o->getParent()) {
        ++b;
    }
    // Levelling the depths first lets both sides meet at the shared ancestor on the same step:
    // from depths 3 and 1, mine climbs two.
    while (a > b) {
        mine = mine->getParent();
        --a;
    }
    while (b > a) {
        other = other->getParent();
        --b;
    }
    // From equal depths, objects in separate trees run out of parents together, which leaves mine
    // null.
    while (mine && other && mine != other) {
        mine = mine->getParent();
        other = other->getParent();
    }
    return mine;
}

} // namespace Astro
