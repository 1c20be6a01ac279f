#include "astro/EarthObject.h"

namespace Astro {

namespace {
// The Earth's sidereal year in days and its reference ellipsoid (WGS 84) in
// metres, as the orbit body takes them.
constexpr double kEarthOrbitalPeriod = 365.256363004;
constexpr double kEarthEquatorialRadius = 6378137.0;
constexpr double kEarthPolarRadius = 6356752.314245;
} // namespace

EarthObject::EarthObject(Object* parent, const VSOP::VSOPBinaryFile* file) : EarthOrientationObject(nullptr)
{
    _orbitBody = new VSOPEcObject(*file, VSOP::kEarthBodyIndex, parent, kEarthOrbitalPeriod, kEarthEquatorialRadius,
                                  kEarthPolarRadius);
    _trueEquatorialFrame = new EclipticToTrueEquatorialNowObject(_orbitBody.get());
    _meanEquatorial2KFrame = new EclipticToMeanEquatorial2KObject(_orbitBody.get());
    _parent = _trueEquatorialFrame.get();
    invalidateTransformCache();
}

EarthObject::~EarthObject()
{
    // The frames before the orbit body they hang from; the base parts (and
    // the parent retainer) go after this body.
    _meanEquatorial2KFrame = nullptr;
    _trueEquatorialFrame = nullptr;
    _orbitBody = nullptr;
}

} // namespace Astro
