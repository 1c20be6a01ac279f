#include "platform/EarthOrientationModels.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace Platform {

namespace {

// ERFA's two-part dates, split at the Julian date's integer part for the
// best resolution.
struct TwoPart {
    double a;
    double b;
};

TwoPart split(double julianDate)
{
    const double a = std::floor(julianDate);
    return {a, julianDate - a};
}

Rotation3 flat(const double m[3][3])
{
    return {m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]};
}

struct Nutation {
    double epsa; // mean obliquity of date, IAU 2006
    double dpsi; // nutation in longitude, IAU 2000B
};

// Bias-precession-nutation, IAU 2006 precession (Fukushima-Williams angles)
// with the IAU 2000B nutation.
Nutation biasPrecessionNutation(TwoPart tt, double rnpb[3][3])
{
    double gamb = 0.0, phib = 0.0, psib = 0.0, epsa = 0.0;
    eraPfw06(tt.a, tt.b, &gamb, &phib, &psib, &epsa);
    double dpsi = 0.0, deps = 0.0;
    eraNut00b(tt.a, tt.b, &dpsi, &deps);
    eraFw2m(gamb, phib, psib + dpsi, epsa + deps, rnpb);
    return {epsa, dpsi};
}

} // namespace

EarthOrientationAt earthOrientationAt(double julianDateTT, double julianDateUT1)
{
    const TwoPart tt = split(julianDateTT);
    const TwoPart ut = split(julianDateUT1);
    double rnpb[3][3];
    const Nutation nutation = biasPrecessionNutation(tt, rnpb);
    // GAST = GMST (IAU 2006: the Earth rotation angle and the precession's
    // polynomial) + the equation of the equinoxes, Δψ cos ε_A on the IAU
    // 2000B nutation and the complementary terms' two largest (2.64 mas
    // sin Ω, 0.06 mas sin 2Ω, of eraEect00's 33). Within 0.04 mas over
    // 1900-2100 of the Earth rotation angle less the equation of the
    // origins taken from the matrix (eraS06, eraEors), at a third of the
    // cost.
    const double centuries = ((tt.a - ERFA_DJ00) + tt.b) / ERFA_DJC;
    const double node = eraFaom03(centuries);
    const double complementary = (2640.96e-6 * std::sin(node) + 63.52e-6 * std::sin(2.0 * node)) * ERFA_DAS2R;
    const double gast
        = eraAnp(eraGmst06(ut.a, ut.b, tt.a, tt.b) + nutation.dpsi * std::cos(nutation.epsa) + complementary);
    return {flat(rnpb), gast};
}

double earthRotationAngle(double julianDateUT1)
{
    const TwoPart ut = split(julianDateUT1);
    return eraEra00(ut.a, ut.b);
}

Rotation3 trueEclipticFromGCRS(double julianDateTT)
{
    const TwoPart tt = split(julianDateTT);
    double rm[3][3];
    eraEcm06(tt.a, tt.b, rm);
    double dpsi = 0.0, deps = 0.0;
    eraNut00b(tt.a, tt.b, &dpsi, &deps);
    // The equinox moves along the ecliptic by Δψ: longitudes grow by it.
    eraRz(-dpsi, rm);
    return flat(rm);
}

} // namespace Platform
