

/*
 * Derives a planet's appearance from two heliocentric positions: the Earth's at the instant and
 * the planet's earlier by the light time. Their difference gives the distances and angles, and
 * these feed the magnitude law last. The vectors are in the engine axes of the mean ecliptic of
 * date, so a pole has to be carried into that frame before latitudes are measured from it.
 */
#include "astro/CMatrix.h"
#include "astro/AstronomicalConstants.h"
#include "astro/PlanetAspect.h"
#include "astro/PlanetMagnitude.h"
#include "astro/Precession.h"
#include "toolbox/MathConstants.h"
#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

using Math::kNaN;
using Math::kPi;
using Math::kRadiansPerDegree;
using Math::kTwoPi;
constexpr double kJ2000 = 2451545.0;

// Heliocentric position, engine axes of the mean ecliptic of date, AU.
CVector3<double> heliocentric(const VSOP::VSOPBinaryFile& file, std::uint32_t body, double julianDateTT)
{
    // Anything the evaluation leaves unwritten stays NaN and reaches the finite test in
    // planetAspect.
    double lbr[3] = {kNaN, kNaN, kNaN};
    file.evaluate(body, julianDateTT, 0.0, lbr);
    return engineAxesFromSpherical(lbr[0], lbr[1], lbr[2]);
}

// Engine axes: the ecliptic longitude.
double longitudeOf(const CVector3<double>& v)
{
    return std::atan2(-v.x, v.z);
}

// The planet's north pole in the engine axes of the mean ecliptic of date.
CVector3<double> poleOfDate(const PlanetConstants& c, double julianDateTT)
{
    const double a = c.poleRightAscension * kRadiansPerDegree;
    const double d = c.poleDeclination * kRadiansPerDegree;
    const CVector3<double> j2000{-std::cos(d) * std::sin(a), std::sin(d), std::cos(d) * std::cos(a)};
    // The left factor applies first: J2000 equator to equator of date, then on to the ecliptic of
    // date.
    const CMatrix<double> toEclipticOfDate
        = calcEquatorialFromJ2K(julianDateTT) * Math::rigidInverse(calcEclipticToMeanEquatorial(julianDateTT));
    return toEclipticOfDate.transformDirection(j2000);
}

} // namespace

PlanetAspect planetAspect(const VSOP::VSOPBinaryFile& file, Planet planet, double julianDateTT)
{
    const PlanetConstants& c = planetConstants(planet);
    const CVector3<double> earth = heliocentric(file, VSOP::kEarthBodyIndex, julianDateTT);
    CVector3<double> body = heliocentric(file, c.bodyIndex, julianDateTT);
    // The first pass takes the light time from the planet's place at the instant itself, the
    // second from the place just corrected. At 5 AU it is about 0.029 days.
    for (int step = 0; step < 2; ++step) {
        body = heliocentric(file, c.bodyIndex, julianDateTT - (body - earth).length() / kSpeedOfLightAUPerDay);
    }
    // The Sun stays at the heliocentric origin, so its light time changes
    // nothing.
    const CVector3<double> sun = -earth;
    const CVector3<double> fromEarth = body - earth;

    PlanetAspect aspect{kNaN, kNaN, false, kNaN, kNaN, kNaN, kNaN};
    if (!std::isfinite(fromEarth.length()) || !std::isfinite(sun.length())) {
        return aspect;
    }
    aspect.sunDistance = body.length();
    aspect.earthDistance = fromEarth.length();
    aspect.elongation = angleBetween(fromEarth, sun);
    // The remainder brings the difference into [−π, π] across the jump of atan2: a planet at −170°
    // and the Sun at 170° differ by −340°, which becomes +20°, so east.
    aspect.eastOfSun = std::remainder(longitudeOf(fromEarth) - longitudeOf(sun), kTwoPi) > 0.0;
    aspect.phaseAngle = angleBetween(-body, -fromEarth);
    aspect.illuminatedFraction = 0.5 * (1.0 + std::cos(aspect.phaseAngle));

    PlanetIllumination illumination{aspect.sunDistance, aspect.earthDistance, aspect.phaseAngle};
    if (c.poleDeclination != 0.0) {
        const CVector3<double> pole = poleOfDate(c, julianDateTT);
        // A latitude is 90° less the angle from the pole, so 64° from the pole is 26° north. Both
        // directions start at the planet, hence the minus signs.
        illumination.sunLatitude = 0.5 * kPi - angleBetween(pole, -body);
        illumination.earthLatitude = 0.5 * kPi - angleBetween(pole, -fromEarth);
    }
    illumination.julianYear = 2000.0 + (julianDateTT - kJ2000) / 365.25;
    aspect.magnitude = planetMagnitude(planet, illumination);
    return aspect;
}

} // namespace Astro
