#pragma once

// Nutation (IAU 1980 theory, 63 terms) and mean obliquity of the ecliptic
// (Laskar). Both keep a per-thread memo: the frame objects and the Moon ask
// for the same date many times in a row. The nutation's memo holds the last
// 128 dates, as the light-time correction asks for pairs of close dates and
// a day's searches of the Sun and the Moon ask for the same dates twice.

namespace Astro {

// Nutation in longitude and in obliquity.
//   julianDateTD  Julian date, dynamical time (days)
//   nutationInLongitude, nutationInObliquity  outputs, degrees
// Meeus, Astronomical Algorithms, 2nd ed., ch. 22 (the terms down to 0.0003").
void calcEquatorialNutation(double julianDateTD, double& nutationInLongitude,
                            double& nutationInObliquity);

// The nutation in obliquity alone, degrees: the value calcEquatorialNutation
// gives, through the same memo, without summing the longitude terms.
double calcEquatorialNutationInObliquity(double julianDateTD);

// Mean obliquity of the ecliptic, Laskar's ten-term polynomial.
//   julianDateTD  Julian date, dynamical time (days)
// Returns degrees. Valid within about 10000 years of J2000.
double calcMeanObliquity(double julianDateTD);

}  // namespace Astro
