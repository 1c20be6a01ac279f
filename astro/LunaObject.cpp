/*
 * Joins the lunar theory and a rotation model into the Moon's frame, and derives its orbit
 * separately from osculating elements. The frame and the rotation rate both rely on _orientation,
 * which the constructor sets; the orbit does not use it.
 */
#include "astro/LunaObject.h"

#include "astro/Luna.h"
#include "astro/OrbitalElements.h"
#include "astro/Precession.h"

namespace Astro {

LunaObject::LunaObject(Object* parent)
    : SizedObject({Earth::Luna::radius, Earth::Luna::radius, Earth::Luna::radius}, 27.3217, 0.0, 0.0,
                  Earth::Luna::magnitude_1_0, static_cast<float>(Earth::orbitalElements_t.semiMajorAxis[0]), parent),
      _orientation(269.9949, 0.0031, 66.5392, 0.013, 38.3213, 13.17635815, nullptr, 0)
{}

LunaObject::~LunaObject() = default;

CMatrix<double> LunaObject::getTransformFromParent(double julianDateTD, double /*precision*/, double& achievedPrecision)
{
    CVector3<double> v;
    Earth::Luna::calcLunaLocation(julianDateTD, v);
    CMatrix<double> translation = Math::simd_double4x4_identity;
    // Negated so that the Moon's centre, at v in the parent's frame, lands on the origin.
    translation.setTranslation(-v);

    double w = 0.0;
    const CMatrix<double> bodyRotation = _orientation.calcOrientation(julianDateTD, w, true);
    // With row vectors the leftmost factor acts first. The translation has to lead because v is
    // given in ecliptic axes, before any rotation.
    CMatrix<double> result
        = translation * calcEclipticToMeanEquatorial(julianDateTD) * calcEquatorialToJ2K(julianDateTD) * bodyRotation;
    achievedPrecision = 0.0;
    return result;
}

double LunaObject::getRotationRate()
{
    return _orientation.meridianRate;
}

Object* LunaObject::getOrbitParent()
{
    return getParent();
}

OrbitTransform LunaObject::orbitTransformFromParent(double julianDateTD, double /*precision*/,
                                                    TransformCache& /*cache*/)
{
    // These values only construct the object; the results are read after
    // calcLunarOsculatingElements has received it.
    OrbitalElements elements(1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, julianDateTD);
    calcLunarOsculatingElements(julianDateTD, elements);
    OrbitTransform result;
    result.transform = elements.orbitTransform(julianDateTD);
    result.eccentricity = elements.eccentricity;
    elements.getOrbitRadii(result.semiMajorAxis, result.semiMinorAxis, result.periapsisDistance);
    return result;
}

} // namespace Astro
