/*
 * Builds the rotations between the J2000 equator, the equator of date and the ecliptic, in engine
 * axes where y is the pole and z the equinox. Precession comes from three angles in arcseconds,
 * and its reverse is the inverse of the same matrix. The two ecliptic rotations share one helper
 * and differ only in the obliquity they pass.
 */
#include "astro/Precession.h"

#include <cmath>

#include "astro/Nutation.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

// One arcsecond in radians, π / 648000.
constexpr double kArcsecondsToRadians = 4.84813681109536e-06;
using Math::kRadiansPerDegree;

// Rotation by the obliquity `e` (radians) about the equinox axis (engine z).
CMatrix<double> eclipticToEquatorial(double e)
{
    const double c = std::cos(e);
    const double s = std::sin(e);
    // With row vectors the second row is the image of the ecliptic pole: (sin e, cos e, 0), tilted
    // away from the equator's pole by e.
    return {{c, -s, 0.0, 0.0, s, c, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}};
}

} // namespace

CMatrix<double> calcEquatorialFromJ2K(double julianDateTD)
{
    // T is 0 at J2000, where all three angles vanish and the matrix is the identity. At T = 1,
    // zeta is about 2306.54 arcseconds (0.641°) and theta about 2003.84 (0.557°).
    const double T = (julianDateTD - 2451545.0) / 36525.0;
    const double zeta = (2306.2181 + (0.30188 + 0.017998 * T) * T) * T * kArcsecondsToRadians;
    const double z = (2306.2181 + (1.09468 + 0.018203 * T) * T) * T * kArcsecondsToRadians;
    const double theta = (2004.3109 + (-0.42665 - 0.041833 * T) * T) * T * kArcsecondsToRadians;
    // Case tells the angles apart: cz and sz belong to zeta, cZ and sZ to z.
    const double cz = std::cos(zeta), sz = std::sin(zeta);
    const double cZ = std::cos(z), sZ = std::sin(z);
    const double ct = std::cos(theta), st = std::sin(theta);
    // Engine form of R3(−z) R2(θ) R3(−ζ).
    return {{cz * cZ - ct * sz * sZ, sz * st, cz * sZ + sz * cZ * ct, 0.0, sZ * st, ct, -cZ * st, 0.0,
             -sz * cZ - cz * sZ * ct, cz * st, cz * cZ * ct - sz * sZ, 0.0, 0.0, 0.0, 0.0, 1.0}};
}

CMatrix<double> calcEquatorialToJ2K(double julianDateTD)
{
    return Math::rigidInverse(calcEquatorialFromJ2K(julianDateTD));
}

CMatrix<double> calcEclipticToMeanEquatorial(double julianDateTD)
{
    return eclipticToEquatorial(calcMeanObliquity(julianDateTD) * kRadiansPerDegree);
}

CMatrix<double> calcEclipticToTrueEquatorial(double julianDateTD)
{
    // Only the obliquity tilts the equator; the longitude is not applied.
    return eclipticToEquatorial((calcMeanObliquity(julianDateTD) + calcEquatorialNutationInObliquity(julianDateTD))
                                * kRadiansPerDegree);
}

CMatrix<double> getGalacticToEclipticTransform()
{
    // A fixed matrix, so the result does not depend on a date.
    return GalacticToEclipticTransform64;
}

} // namespace Astro
