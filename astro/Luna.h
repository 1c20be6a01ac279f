#pragma once

// The Moon's geocentric position from the truncated ELP-2000/82 lunar theory
// as published in J. Meeus, Astronomical Algorithms, 2nd ed. (1998), chapter
// 47: 60 periodic terms for longitude and distance (Table 47.A) and 60 for
// latitude (Table 47.B), plus the additive terms of A1, A2, A3 and E.
// Referred to the mean ecliptic and equinox of date: no nutation is applied.
// Every call computes the arguments and all 120 terms; no state is kept.

#include "astro/AstronomicalConstants.h"
#include "astro/CVector3.h"
#include "astro/Magnitude.h"
#include "astro/OrbitalElements.h"

namespace Astro {
namespace Earth {
namespace Luna {

// Mean radius, metres (AstronomicalConstants.h).
inline constexpr double radius = kMoonRadiusMetres;

// Rows of Table 47.A: multipliers of D, M, M', F, then the coefficient of the
// sine for the longitude (0.000001 degree) and of the cosine for the distance
// (metres).
extern const double longitudeDistanceTerms[60][6];
// Rows of Table 47.B: multipliers of D, M, M', F and the coefficient of the
// sine for the latitude (0.000001 degree).
extern const double latitudeTerms[60][5];

// The Moon's mean orbit (semi-major axis 384748 km, node and apsides
// regressing with periods of 18.6 and 5.997 years), epoch J2000.0.
extern const OrbitalElements orbitalElements;

// Fundamental arguments for one date, radians (E is dimensionless).
struct LunaParameters {
    double Lp; // mean longitude of the Moon, L'
    double D;  // mean elongation of the Moon
    double M;  // mean anomaly of the Sun
    double Mp; // mean anomaly of the Moon, M'
    double F;  // argument of latitude of the Moon
    double A1; // additive argument (Venus)
    double A2; // additive argument (Jupiter)
    double A3; // additive argument (flattening of the Earth)
    double E;  // eccentricity factor of the Earth's orbit

    // T: Julian centuries (TD) from J2000.0. Mean arguments are reduced into
    // [0, 2π), Meeus eq. 47.1-47.6.
    void calcParams(double T);
};

// Geocentric ecliptic longitude in [0, 2π) and latitude (radians), and the
// distance between the centres of the Earth and the Moon (metres).
//   julianDateTD  Julian date, dynamical time (days)
void calcLunaLocation(double julianDateTD, double& longitude, double& latitude, double& distance);

// The same position in the engine's axes (x, y, z) = (−Y, Z, X) of the mean
// ecliptic of date, astronomical units.
void calcLunaLocation(double julianDateTD, CVector3<double>& position);

} // namespace Luna
} // namespace Earth
} // namespace Astro
