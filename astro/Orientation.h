#pragma once

// Rotation model of a body after the IAU Working Group on Cartographic
// Coordinates and Rotational Elements: right ascension and declination of the
// north pole and the prime-meridian angle W, each linear in time plus optional
// periodic terms, all referred to the J2000 mean equator and equinox.

#include "astro/CMatrix.h"

namespace Astro {

// One periodic term. Its argument is phase + rate·T + rateSquared·T² (degrees,
// T in Julian centuries from J2000); a zero coefficient contributes nothing.
struct TrigTerm {
    double phase;           // degrees
    double rate;            // degrees per Julian century
    double rateSquared;     // degrees per Julian century squared
    double raSine;          // degrees, times sin(argument), added to the pole RA
    double decCosine;       // degrees, times cos(argument), added to the pole Dec
    double meridianSine;    // degrees, times sin(argument), added to W
    double meridianCosine;  // degrees, times cos(argument), added to W
    double meridianSquared; // degrees per Julian century squared, times T², added to W
};

struct Orientation {
    double poleRA;         // right ascension of the pole at J2000.0, degrees
    double poleRARate;     // degrees per Julian century
    double poleDec;        // declination of the pole at J2000.0, degrees
    double poleDecRate;    // degrees per Julian century
    double meridian;       // W at J2000.0, degrees
    double meridianRate;   // degrees per day (negative: retrograde rotation)
    const TrigTerm* terms; // periodic terms, not owned; may be null
    int termCount;         // number of terms; 0 or less means none

    constexpr Orientation(double poleRA_, double poleRARate_, double poleDec_, double poleDecRate_, double meridian_,
                          double meridianRate_, const TrigTerm* terms_, int termCount_)
        : poleRA(poleRA_), poleRARate(poleRARate_), poleDec(poleDec_), poleDecRate(poleDecRate_), meridian(meridian_),
          meridianRate(meridianRate_), terms(terms_), termCount(termCount_)
    {}

    // Pole and prime meridian at a date.
    //   julianDateTD  Julian date, dynamical time (days)
    //   ra, dec, w    outputs, degrees; w is reduced modulo 360 keeping its sign,
    //                 so dates before J2000 may give a negative W
    //   retrograde    output, true when meridianRate is negative
    //   lunar         adds the IAU periodic terms of the Moon (E1 … E13)
    void calcOrientation(double julianDateTD, double& ra, double& dec, double& w, bool& retrograde, bool lunar) const;

    // Rotation from the J2000 equatorial frame to the body-fixed frame (engine
    // axes: y to the body's north pole; with the W rotation, z to the prime
    // meridian). Uses the secular terms and the periodic terms, never the lunar
    // ones.
    //   julianDateTD  Julian date, dynamical time (days)
    //   w             output, degrees, as in the angles form
    //   withMeridian  false leaves out the rotation by W (z then points to the
    //                 ascending node of the body's equator)
    CMatrix<double> calcOrientation(double julianDateTD, double& w, bool withMeridian) const;
};

namespace Earth {
// The Earth's rotation model (secular terms only).
inline constexpr Orientation orientation{0.0, -0.641, 90.0, -0.557, 190.147, 360.9856235, nullptr, 0};
} // namespace Earth

} // namespace Astro
