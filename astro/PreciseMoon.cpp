#include "astro/PreciseMoon.h"

#include "astro/Precession.h"

namespace Astro {

CVector3<double> moonOnEclipticOfDateKm(const PreciseMoon& moon, double julianDateTT)
{
    const CVector3<double> p = moon.geocentricJ2000Km(julianDateTT);
    // J2000 ecliptic -> J2000 mean equator -> mean equator of date ->
    // ecliptic of date, in the engine's axes (x, y, z) = (−Y, Z, X).
    const CMatrix<double> toDate = calcEclipticToMeanEquatorial(2451545.0) * calcEquatorialFromJ2K(julianDateTT)
        * Math::rigidInverse(calcEclipticToMeanEquatorial(julianDateTT));
    const CVector3<double> e = toDate.transformDirection(CVector3<double>{-p.y, p.z, p.x});
    return {e.z, -e.x, e.y};
}

} // namespace Astro
