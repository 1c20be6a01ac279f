// The Moon at an instant as the host reports it: its place in the cycle of
// phases, the lit part of its disc, the phase's name, its age, the mask of
// its picture and the principal phases around it. `moon` prints it; the
// bar's tooltip shows its name and illumination.
#pragma once

#include <vector>

#include "astro/LunarPhaseInfo.h"
#include "sky/SeasonsOfYear.h"
#include "widget/DayRecords.h"

namespace Host {

// A principal phase with its instant, as `seasons` lists it.
using PrincipalPhase = Widget::PhaseOfYear;

struct MoonReport {
    double julianDateTD = 0.0;
    // The position in the cycle of phases (0 new, 0.25 first quarter, ...),
    // from which the picture is chosen; not the lit part of the disc.
    double fraction = 0.0;
    // The lit part of the disc, seen from the Earth's centre.
    double illuminatedFraction = 0.0;
    Astro::LunarPhaseName phaseName = Astro::LunarPhaseName::newMoon;
    double ageDays = 0.0;
    bool nearPrincipalPhase = false;
    int maskIndex = -1;
    bool mirrored = false;
    // The principal phase at or before the instant and the four after it.
    std::vector<PrincipalPhase> phases;
};

// Whether a report lists the principal phases around its instant: each is
// refined on the lunar theory, many times the cost of the rest, so what
// shows only the phase at the instant (the bar, the desktop's tooltip)
// leaves them out.
enum class PrincipalPhases { listed, leftOut };

// The report at jdTD (Julian date TD). The illuminated fraction needs the
// coefficient file (for the Earth's position): its failure when the file
// cannot be had.
// The principal phases are on `clock` (null: ΔT from the documented
// polynomial); a report that leaves them out needs none.
Widget::Outcome<MoonReport> moonReportForJulianDateTD(double jdTD, const Calendar::LeapSecondClock* clock,
                                                      PrincipalPhases phases = PrincipalPhases::listed);

// "new", "firstQuarter" ... for a principal phase (0 … 3), and the eight
// names "new", "waxingCrescent" ... "waningCrescent".
const char* jsonPhaseName(int phase);
const char* jsonPhaseName(Astro::LunarPhaseName name);

// The key of the phase's name in the localized table ("PHASE_WAXING_CRESCENT").
const char* phaseNameKey(Astro::LunarPhaseName name);

} // namespace Host
