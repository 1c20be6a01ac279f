/*
 * Gathers one local year's seasons, lunar phases and apsides into a single result. The year's
 * bounds are found in TD and converted to TT for the searches, and each instant found becomes a
 * Calendar::Instant on the caller's clock. The coefficient file serves the seasons and the phases,
 * so it is opened before them and closed before the apsides.
 */
#include "sky/SeasonsOfYear.h"

#include <cmath>

#include "astro/AstronomicalConstants.h"
#include "astro/LunarApsides.h"
#include "astro/MoonPhase.h"
#include "astro/PrincipalPhases.h"
#include "calendar/JulianCalendar.h"
#include "calendar/LocalDay.h"
#include "widget/PreciseMoon.h"
#include "widget/PreciseOrientation.h"

namespace Widget {

namespace {

// The first instant of 1 January of `year` in `zone`, TD.
double newYearTD(const Platform::TimeZone& zone, int year)
{
    return Calendar::localDayOfDayNumber(zone, Calendar::dayMonthYearToDays(1, 1, year, true)).startTD;
}

} // namespace

PhaseOfYear principalPhaseOfNumber(const Astro::VSOP::VSOPBinaryFile& file, double k,
                                   const Calendar::LeapSecondClock* clock)
{
    // Meeus's series for the lunation's phase, within seconds: the first
    // guess; the instant from the theories (PrincipalPhases.h).
    const int quarter = static_cast<int>(std::lround(4.0 * k)) & 3;
    const double phaseTT
        = Astro::principalPhaseJulianDateTT(file, preciseMoon(), quarter, Astro::MoonPhase::getPhaseJulianDay(k));
    return {quarter, Calendar::Instant::fromJulianDateTT(phaseTT, clock)};
}

Outcome<SeasonsOfYear> seasonsOfYear(const Platform::TimeZone& zone, int year, const Calendar::LeapSecondClock* clock)
{
    SeasonsOfYear result;
    result.year = year;
    result.startTD = newYearTD(zone, year);
    result.endTD = newYearTD(zone, year + 1);

    const double startTT = Calendar::julianDateTTOfTD(result.startTD, clock);
    const double endTT = Calendar::julianDateTTOfTD(result.endTD, clock);

    Astro::VSOP::VSOPBinaryFile file;
    if (auto failure = openCoefficientFile(file)) {
        return *failure;
    }
    for (int i = 0; i < 4; ++i) {
        const auto season = static_cast<Astro::Season>(i);
        const double seasonTT = Astro::seasonJulianDateTT(file, year, season, &preciseOrientation());
        result.seasons.push_back({season, Calendar::Instant::fromJulianDateTT(seasonTT, clock)});
    }
    // Starts a whole lunation early, since the mean month only estimates the number: 10.6 elapsed
    // months start at k = 9. Steps of 0.25 are exact in binary, so k does not drift off the
    // quarters.
    for (double k = std::floor((startTT - Astro::kLunationZeroTD) / Astro::kSynodicMonthDays) - 1.0;; k += 0.25) {
        // Meeus's series, to find the year's lunations.
        const double seriesTT = Astro::MoonPhase::getPhaseJulianDay(k);
        // Negated so that a NaN also ends the loop, which has no bound of its own. The day's
        // margin at both ends keeps phases that the series puts just outside the year and the
        // theories put inside.
        if (!(seriesTT < endTT + 1.0)) {
            break;
        }
        if (seriesTT < startTT - 1.0) {
            continue;
        }
        const PhaseOfYear phase = principalPhaseOfNumber(file, k, clock);
        const double phaseTT = phase.instant.dynamicalJulianDate();
        // The refined instant decides, and the half-open test gives a phase on the boundary to one
        // year only.
        if (phaseTT >= startTT && phaseTT < endTT) {
            result.phases.push_back(phase);
        }
    }
    file.close();
    std::vector<Astro::LunarApsisGaveUp> gaveUp;
    for (const Astro::LunarApsis& apsis : Astro::lunarApsides(startTT, endTT, &preciseMoon(), &gaveUp)) {
        result.apsides.push_back(
            {apsis.perigee, Calendar::Instant::fromJulianDateTT(apsis.julianDateTT, clock), apsis.distanceKm});
    }
    for (const Astro::LunarApsisGaveUp& search : gaveUp) {
        result.apsidesGaveUp.push_back(
            {search.perigee, Calendar::julianDateTDOfTT(search.nearTT, clock), search.status});
    }
    return result;
}

} // namespace Widget
