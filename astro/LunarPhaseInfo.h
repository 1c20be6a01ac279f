// Where the Moon stands in its cycle of phases at an instant, in the words
// people use: the phase's name and the Moon's age.
//
// Names: a principal phase (new, first quarter, full, last quarter) is an
// instant; its name holds from half a day before it to half a day after it
// (the same window as MoonPhase::getDateCycle's nearPrincipalPhase), so
// each principal name covers one day. Between those windows the name is
// that of the quarter-cycle: waxing crescent from new moon to first
// quarter, waxing gibbous to full moon, waning gibbous to last quarter,
// waning crescent to the next new moon. The instants are those of
// MoonPhase (Meeus, Astronomical Algorithms, 2nd ed., ch. 49).
//
// Every date here is a Julian date on dynamical time (TD), in days.
#pragma once

namespace Astro {

enum class LunarPhaseName {
    newMoon,
    waxingCrescent,
    firstQuarter,
    waxingGibbous,
    fullMoon,
    waningGibbous,
    lastQuarter,
    waningCrescent,
};

struct LunarPhaseInfo {
    // MoonPhase::getDateCycle: the position in the cycle, [0, 1), linear in
    // time between principal phases (0 new, 0.25 first quarter, ...).
    double cycleFraction = 0.0;
    // Less than half a day from the nearer principal phase.
    bool nearPrincipalPhase = false;
    LunarPhaseName name = LunarPhaseName::newMoon;
    // The new moon at or before the instant, and the days since it.
    double lastNewMoonTD = 0.0;
    double ageDays = 0.0;
};

// The phase at jdTD. NaN fields (and newMoon) for a date too far from the
// present for the phase series, or NaN.
LunarPhaseInfo lunarPhaseInfo(double jdTD);

} // namespace Astro
