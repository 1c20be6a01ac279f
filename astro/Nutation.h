#pragma once

// Nutation (IAU 1980 theory, 63 terms) and mean obliquity of the ecliptic
// (Laskar). Pure functions of the date, safe from any thread.

namespace Astro {

// Nutation in longitude and in obliquity.
//   julianDateTD  Julian date, dynamical time (days)
//   nutationInLongitude, nutationInObliquity  outputs, degrees
// Meeus, Astronomical Algorithms, 2nd ed., ch. 22 (the terms down to 0.0003").
void calcEquatorialNutation(double julianDateTD, double& nutationInLongitude, double& nutationInObliquity);

// The nutation in obliquity alone, degrees: the value calcEquatorialNutation
// gives, bit for bit, without summing the longitude terms (all the true
// equator needs).
double calcEquatorialNutationInObliquity(double julianDateTD);

// Mean obliquity of the ecliptic, Laskar's ten-term polynomial.
//   julianDateTD  Julian date, dynamical time (days)
// Returns degrees. Valid within about 10000 years of J2000.
double calcMeanObliquity(double julianDateTD);

} // namespace Astro
