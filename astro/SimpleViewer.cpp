#include "astro/SimpleViewer.h"

#include <cmath>

#include "toolbox/MathConstants.h"

namespace Astro {

namespace {
using Math::kRadiansPerDegree;
// No terrain check above this height: the observer is airborne.
constexpr double kSurfaceCheckCeiling = 22000.0;
} // namespace

SimpleViewer::SimpleViewer(Object* parent)
    : ParentedObject(parent), _latitude(37.33528333333334), _longitude(-121.89221666666667), _elevation(39.0),
      _surfaceElevation(0.0), _revision(0), _transform(Math::simd_double4x4_identity), _transformValid(false)
{}

SimpleViewer::~SimpleViewer() = default;

Object* SimpleViewer::getBodyObject()
{
    Object* parent = getParent();
    return parent ? parent->getBodyObject() : this;
}

std::uint32_t SimpleViewer::getTransformRevision()
{
    return _revision.load(std::memory_order_acquire);
}

void SimpleViewer::invalidateTransformCache()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _transformValid = false;
    }
    _revision.fetch_add(1, std::memory_order_release);
    Object::invalidateTransformCache();
}

double SimpleViewer::read(const double& field) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return field;
}

void SimpleViewer::setLocation(double longitude, double latitude)
{
    moveTo(longitude, latitude, std::nullopt);
}

void SimpleViewer::setLocation(double longitude, double latitude, double elevation)
{
    moveTo(longitude, latitude, elevation);
}

void SimpleViewer::moveTo(double longitude, double latitude, std::optional<double> elevation)
{
    if (longitude > 180.0) {
        longitude -= 360.0;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (longitude == _longitude && latitude == _latitude && (!elevation || *elevation == _elevation)) {
            return;
        }
        _longitude = longitude;
        _latitude = latitude;
        if (elevation) {
            _elevation = *elevation;
        }
    }
    invalidateTransformCache();
    checkElevation();
}

void SimpleViewer::checkElevation()
{
    double longitude = 0.0;
    double latitude = 0.0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_elevation > kSurfaceCheckCeiling) {
            return;
        }
        longitude = _longitude;
        latitude = _latitude;
    }
    // The body is asked without the lock held.
    Object* parent = getParent();
    const double surface = parent ? parent->getSurfaceElevation(longitude, latitude) : 0.0;
    bool lifted = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _surfaceElevation = surface;
        if (_elevation < surface) {
            _elevation = surface;
            lifted = true;
        }
    }
    if (lifted) {
        invalidateTransformCache();
    }
}

CMatrix<double> SimpleViewer::getTransformFromParent(double, double, double& achievedPrecision)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_transformValid) {
        return _transform;
    }
    _transform = buildTransform();
    _transformValid = true;
    achievedPrecision = 0.0;
    return _transform;
}

CMatrix<double> SimpleViewer::buildTransform()
{
    Object* parent = getParent();
    if (!parent) {
        // An observer floating free stands at the origin of its own frame.
        return Math::simd_double4x4_identity;
    }
    const double lon = _longitude * kRadiansPerDegree;
    const double lat = _latitude * kRadiansPerDegree;
    const CVector3<double> p = parent->positionForCoordinates(lon, lat, _elevation);

    // Altitudes are measured from the plane perpendicular to the ellipsoid
    // normal, as every almanac does. On an oblate body the normal at geodetic
    // latitude φ differs from the geocentric direction P/|P| by up to 0.19°
    // on the Earth, which moves rises and sets by minutes at high latitudes;
    // so where the body is treated as a reference ellipsoid the zenith is the
    // normal. On spheres (and the scaled spheres) the two coincide or no
    // geodetic latitude exists, and the geocentric direction is used.
    CVector3<double> radii;
    parent->getRadii(radii);
    CVector3<double> up;
    if (Object::isOblateSpheroid(radii)) {
        const double cosLat = std::cos(lat);
        up = {-cosLat * std::sin(lon), std::sin(lat), cosLat * std::cos(lon)};
    } else {
        up = p / p.length();
    }

    const CVector3<double> w{-up.z, 0.0, up.x}; // up × (0, 1, 0)
    const double wLength = w.length();
    CVector3<double> east, north;
    if (wLength < 1e-40) {
        // On the polar axis east and north are undefined; keep the body's axes.
        const double s = up.y < 0.0 ? -1.0 : 1.0;
        east = {s, 0.0, 0.0};
        up = {0.0, s, 0.0};
        north = {0.0, 0.0, s};
    } else {
        east = w / wLength;
        north = east.cross(up);
    }

    // Column j of the rotation block is the j-th axis; a parent point q becomes
    // ((q − P)·east, (q − P)·up, (q − P)·north).
    return {{east.x, up.x, north.x, 0.0, east.y, up.y, north.y, 0.0, east.z, up.z, north.z, 0.0, -p.dot(east),
             -p.dot(up), -p.dot(north), 1.0}};
}

} // namespace Astro
