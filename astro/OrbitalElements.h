#pragma once

// Keplerian elements whose node and periapsis drift linearly with time, and
// the rotation that carries the orbit plane into the parent's frame.
// Angles in degrees, rates in degrees per day, distances in astronomical
// units, epoch a Julian date (TD).

#include "astro/CMatrix.h"

namespace Astro {

class OrbitalElements {
public:
    // A node period P (years) other than 0 replaces the node rate by
    // 360 / (P · 365.25) degrees per day; an apsidal period likewise the
    // periapsis rate. A mean motion of 0 is derived from the semi-major axis
    // (Gaussian constant, radians per day).
    OrbitalElements(double semiMajorAxis, double eccentricity, double ascendingNode, double nodePeriod, double nodeRate,
                    double meanMotion, double meanAnomaly, double inclination, double periapsisArgument,
                    double apsidalPeriod, double periapsisRate, double epoch);

    // The orbit's rotation at `julianDate`: Ry(−ω) Rx(−i) Ry(−Ω) in the
    // engine's axes and product order (row vectors, A · B applies A first),
    // or coordTransform when the reference plane is tilted. Ω and ω drift
    // with their rates and are taken modulo 360 keeping their sign. For an
    // orbit in the reference plane it maps the parent's direction at
    // longitude Ω + ω onto the engine z axis.
    CMatrix<double> orbitTransform(double julianDate) const;
    void getOrbitTransform(double julianDate, CMatrix<double>& out) const;

    // Ry(−argument) Rx(−inclination) Ry(−node) Rx(−referenceInclination)
    // Ry(−referenceNode); all angles in radians.
    static CMatrix<double> coordTransform(double node, double argument, double inclination, double referenceNode,
                                          double referenceInclination);

    // a, b = a √(1 − e²), and the periapsis distance a (1 − e) for an ellipse,
    // a (e − 1) for a hyperbola, a for e = 0 or exactly 1.
    void getOrbitRadii(double& semiMajor, double& semiMinor, double& periapsisDistance) const;

    double semiMajorAxis; // AU
    double eccentricity;
    double inclination;          // degrees
    double periapsisArgument;    // degrees, at the epoch
    double ascendingNode;        // degrees, at the epoch
    double meanMotion;           // as given, or radians per day when derived
    double meanAnomaly;          // degrees, at the epoch
    double periapsisRate;        // degrees per day
    double nodeRate;             // degrees per day
    double referenceNode;        // degrees; 0 as constructed
    double referenceInclination; // degrees; 0 as constructed
    double epoch;                // Julian date
};

// Mean orbital elements as cubic polynomials in T, Julian centuries from the
// epoch: each {constant, T, T², T³}.
struct MeanOrbitalElements {
    double meanLongitude[4]; // degrees
    double semiMajorAxis[4]; // AU
    double eccentricity[4];
    double inclination[4];         // degrees
    double ascendingNode[4];       // degrees
    double perihelionLongitude[4]; // degrees
    double epoch;                  // Julian date
};

namespace Earth {
// The Earth's mean elements referred to the mean ecliptic and equinox of date
// (Meeus, Astronomical Algorithms, Table 31.A). Only the semi-major axis is
// read in this system (the Moon's mean distance from the Sun).
inline constexpr MeanOrbitalElements orbitalElements_t{
    {100.466457, 36000.7698278, 0.00030322, 0.00000002},
    {1.000001018, 0.0, 0.0, 0.0},
    {0.01670863, -0.000042037, -0.0000001267, 0.00000000014},
    {0.0, 0.0, 0.0, 0.0},
    {0.0, 0.0, 0.0, 0.0},
    {102.937348, 1.7195366, 0.00045688, -0.000000018},
    2451545.0,
};
} // namespace Earth

// The Moon's osculating elements at a date from a trigonometric series in the
// fundamental arguments D, l, l', F.
//   julianDateTD   Julian date, dynamical time (days)
//   semiMajorAxis  km
//   inclination, perigeeArgument, ascendingNode, meanAnomaly: radians, the
//   last three modulo 2π keeping their sign.
// Only the largest terms of each series are carried (see
// LunarOsculatingElements.cpp); nothing in the widget reads these elements.
void calcLunarOsculatingElements(double julianDateTD, double& semiMajorAxis, double& eccentricity, double& inclination,
                                 double& perigeeArgument, double& ascendingNode, double& meanAnomaly);

// The same elements as OrbitalElements osculating at their own epoch (the
// date): AU, degrees, no drift, mean motion derived from a.
void calcLunarOsculatingElements(double julianDateTD, OrbitalElements& elements);

} // namespace Astro
