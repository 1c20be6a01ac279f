// A year's seasons and the Moon's calendar: the equinoxes and solstices,
// the Moon's principal phases and its perigees and apogees with their
// distances, the one entry point for the host's `seasons` listing.
//
// The year is the local year of the zone given (from the first instant of
// 1 January to that of the next, by the zone's rules, Calendar::LocalDay).
// Instants come out with their scales (Calendar::Instant), computed on the
// leap-second clock given (the system's: PreciseClock.h): the
// seasons from the full VSOP87 series (astro/Seasons.h), the phases from
// Meeus's series (astro/MoonPhase.h), the apsides from the lunar theory
// (astro/LunarApsides.h), each on dynamical time and turned into UTC by
// the leap-second clock.
#pragma once

#include <vector>

#include "astro/Seasons.h"
#include "astro/WindowSearch.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/Instant.h"
#include "platform/TimeZone.h"
#include "widget/DayRecords.h"

namespace Widget {

struct SeasonOfYear {
    Astro::Season season;
    Calendar::Instant instant;
};

struct PhaseOfYear {
    int phase; // 0 new moon, 1 first quarter, 2 full moon, 3 last quarter
    Calendar::Instant instant;
};

struct ApsisOfYear {
    bool perigee; // else apogee
    Calendar::Instant instant;
    double distanceKm; // between the Earth's and the Moon's centres
};

// An apsis whose search gave up: which, near which instant (Julian date
// TD on the engine's scale), and why.
struct ApsisGaveUp {
    bool perigee; // else apogee
    double nearTD;
    Astro::SearchStatus status;
};

struct SeasonsOfYear {
    int year = 0;
    double startTD = 0.0;              // the first instant of 1 January
    double endTD = 0.0;                // that of the next 1 January
    std::vector<SeasonOfYear> seasons; // March equinox to December solstice
    std::vector<PhaseOfYear> phases;   // ascending
    std::vector<ApsisOfYear> apsides;  // ascending
    // Not apsides, and not the same as none: ascending.
    std::vector<ApsisGaveUp> apsidesGaveUp;
};

// The principal phase of Meeus's lunation number `k` (a whole number for
// a new moon, .25 a first quarter, .5 a full moon, .75 a last quarter),
// with `file` open: the instant from the theories (astro/PrincipalPhases.h,
// Meeus's series the first guess) on dynamical time, with its scales on
// `clock`. The one computation of a principal phase for every listing
// (`seasons`, `moon`).
PhaseOfYear principalPhaseOfNumber(const Astro::VSOP::VSOPBinaryFile& file, double k,
                                   const Calendar::LeapSecondClock* clock);

// `year` from 1 to 9998 in `zone`, on `clock` (null: ΔT from the
// documented polynomial). Failures: coefficientFileMissing,
// coefficientFileDamaged.
Outcome<SeasonsOfYear> seasonsOfYear(const Platform::TimeZone& zone, int year, const Calendar::LeapSecondClock* clock);

} // namespace Widget
