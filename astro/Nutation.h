#pragma once

// Nutation (IAU 1980 theory, 63 terms) and mean obliquity of the ecliptic
// (Laskar). Both keep a per-thread memo of the last date asked for: the
// frame objects and the Moon ask for the same date many times in a row.

namespace Astro {

// Nutation in longitude and in obliquity.
//   julianDateTD  Julian date, dynamical time (days)
//   nutationInLongitude, nutationInObliquity  outputs, degrees
// Meeus, Astronomical Algorithms, 2nd ed., ch. 22 (the terms down to 0.0003").
void calcEquatorialNutation(double julianDateTD, double& nutationInLongitude,
                            double& nutationInObliquity);

// Mean obliquity of the ecliptic, Laskar's ten-term polynomial.
//   julianDateTD  Julian date, dynamical time (days)
// Returns degrees. Valid within about 10000 years of J2000.
double calcMeanObliquity(double julianDateTD);

}  // namespace Astro
