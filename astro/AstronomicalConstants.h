#pragma once

// The astronomical constants the engine shares, each defined once with its
// source. Metres, days, Julian dates on dynamical time.

namespace Astro {

// The astronomical unit, metres: exact by definition (IAU 2012 Resolution
// B2).
inline constexpr double kMetresPerAU = 149597870700.0;

// The speed of light, astronomical units per day: c = 299 792 458 m/s,
// exact by the SI's definition of the metre, times 86 400 s, over
// kMetresPerAU (the IAU 2009 system of astronomical constants).
inline constexpr double kSpeedOfLightAUPerDay = 173.1446326742403;

// The speed of light the light-time correction divides by, astronomical
// units per day: this system's own value, 0.002 % below the IAU's
// kSpeedOfLightAUPerDay (it puts the astronomical unit at about
// 149 600 943 km). Every position seen from the observer, and so every
// rise and set, is computed with it; changing it moves them.
inline constexpr double kLightTimeSpeedOfLightAUPerDay = 173.14107734297392;

// The Sun's radius, metres: 696 342 km, from the transits of Mercury of
// 2003 and 2006 seen by SOHO/MDI (Emilio et al., Astrophysical Journal
// 750:135, 2012).
inline constexpr double kSunRadiusMetres = 6.96342e8;

// The Moon's mean radius, metres: 1737.5 km, within 0.1 km of the IAU
// working group's 1737.4 km (Archinal et al., Celestial Mechanics and
// Dynamical Astronomy 109:101, 2011).
inline constexpr double kMoonRadiusMetres = 1737500.0;

// The lunations of Meeus, Astronomical Algorithms, 2nd ed., eq. 49.1: the
// mean new moon of lunation 0 (6 January 2000), Julian date TD, and the
// mean synodic month, days.
inline constexpr double kLunationZeroTD = 2451550.09766;
inline constexpr double kSynodicMonthDays = 29.530588861;

} // namespace Astro
