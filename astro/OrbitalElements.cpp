/*
 * Turns orbital elements into the orbit's orientation at a date and its main dimensions. The
 * constructor settles the rates once, and orbitTransform then advances node and periapsis linearly
 * from the epoch. Those angles stay in degrees until just before the rotations are built.
 */
#include "astro/OrbitalElements.h"

#include <cmath>

#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

using Math::kDegreesPerRadian;
// Gaussian gravitational constant squared, AU³ per day².
constexpr double kGaussK2 = 0.00029591220828559115;

// Rotations about the engine's y axis (the pole) and x axis.
CMatrix<double> Ry(double x)
{
    const double c = std::cos(x), s = std::sin(x);
    return {{c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}};
}

CMatrix<double> Rx(double x)
{
    const double c = std::cos(x), s = std::sin(x);
    return {{1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}};
}

} // namespace

// A non-zero period, in years of 365.25 days, overrides the rate passed for the same angle: 10
// years gives 360 / 3652.5 = 0.0986° per day, and a negative period turns backwards.
OrbitalElements::OrbitalElements(double semiMajorAxis_, double eccentricity_, double ascendingNode_, double nodePeriod,
                                 double nodeRate_, double meanMotion_, double meanAnomaly_, double inclination_,
                                 double periapsisArgument_, double apsidalPeriod, double periapsisRate_, double epoch_)
    : semiMajorAxis(semiMajorAxis_), eccentricity(eccentricity_), inclination(inclination_),
      periapsisArgument(periapsisArgument_), ascendingNode(ascendingNode_), meanMotion(meanMotion_),
      meanAnomaly(meanAnomaly_), periapsisRate(periapsisRate_), nodeRate(nodeRate_), referenceNode(0.0),
      referenceInclination(0.0), epoch(epoch_)
{
    if (nodePeriod != 0.0) {
        nodeRate = 360.0 / (nodePeriod * 365.25);
    }
    if (apsidalPeriod != 0.0) {
        periapsisRate = 360.0 / (apsidalPeriod * 365.25);
    }
    // Zero asks for Kepler's third law about the Sun, in radians per day: 1 AU gives 0.0172. The
    // absolute value keeps the root real for a negative semi-major axis.
    if (meanMotion == 0.0) {
        const double a = std::fabs(semiMajorAxis);
        meanMotion = 1.0 / (a * std::sqrt(a / kGaussK2));
    }
}

// Rotations about different axes do not commute, so the order of factors matters. At zero
// inclination argument and node merge: 30° and 40° act as one turn of 70°.
CMatrix<double> OrbitalElements::coordTransform(double node, double argument, double inclination, double referenceNode,
                                                double referenceInclination)
{
    return Ry(-argument) * Rx(-inclination) * Ry(-node) * Rx(-referenceInclination) * Ry(-referenceNode);
}

CMatrix<double> OrbitalElements::orbitTransform(double julianDate) const
{
    const double dt = julianDate - epoch;
    const double node = std::fmod(ascendingNode + nodeRate * dt, 360.0) / kDegreesPerRadian;
    const double argument = std::fmod(periapsisArgument + periapsisRate * dt, 360.0) / kDegreesPerRadian;
    const double incl = inclination / kDegreesPerRadian;
    // Zero reference angles would make the last two factors identities, so leaving them out keeps
    // the same rotation.
    if (referenceNode == 0.0 && referenceInclination == 0.0) {
        return Ry(-argument) * Rx(-incl) * Ry(-node);
    }
    return coordTransform(node, argument, incl, referenceNode / kDegreesPerRadian,
                          referenceInclination / kDegreesPerRadian);
}

void OrbitalElements::getOrbitTransform(double julianDate, CMatrix<double>& out) const
{
    out = orbitTransform(julianDate);
}

// For a = 10 and e = 0.6 the semi-minor axis is 8 and the periapsis distance 4; a circle gives a
// for all three.
void OrbitalElements::getOrbitRadii(double& semiMajor, double& semiMinor, double& periapsisDistance) const
{
    const double a = semiMajorAxis;
    const double e = eccentricity;
    semiMajor = a;
    semiMinor = a * std::sqrt(1.0 - e * e);
    if (e > 0.0 && e < 1.0) {
        periapsisDistance = a * (1.0 - e);
    } else if (e > 1.0) {
        periapsisDistance = a * (e - 1.0);
    } else {
        periapsisDistance = a;
    }
}

} // namespace Astro
