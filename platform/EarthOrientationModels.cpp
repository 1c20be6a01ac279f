#include "platform/EarthOrientationModels.h"

#include <erfa.h>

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

// Bias-precession-nutation, IAU 2006 precession (Fukushima-Williams angles)
// with the IAU 2000B nutation.
void biasPrecessionNutation(TwoPart tt, double rnpb[3][3])
{
    double gamb = 0.0, phib = 0.0, psib = 0.0, epsa = 0.0;
    eraPfw06(tt.a, tt.b, &gamb, &phib, &psib, &epsa);
    double dpsi = 0.0, deps = 0.0;
    eraNut00b(tt.a, tt.b, &dpsi, &deps);
    eraFw2m(gamb, phib, psib + dpsi, epsa + deps, rnpb);
}

} // namespace

EarthOrientationAt earthOrientationAt(double julianDateTT, double julianDateUT1)
{
    const TwoPart tt = split(julianDateTT);
    const TwoPart ut = split(julianDateUT1);
    double rnpb[3][3];
    biasPrecessionNutation(tt, rnpb);
    // GAST = ERA − EO, the CIO locator s from the matrix's pole (IAU 2006).
    double x = 0.0, y = 0.0;
    eraBpn2xy(rnpb, &x, &y);
    const double s = eraS06(tt.a, tt.b, x, y);
    const double gast = eraAnp(eraEra00(ut.a, ut.b) - eraEors(rnpb, s));
    return {flat(rnpb), gast};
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
