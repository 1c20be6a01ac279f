#include "sky/SeasonsOfYear.h"

#include <cmath>

#include "astro/AstronomicalConstants.h"
#include "astro/LunarApsides.h"
#include "astro/MoonPhase.h"
#include "astro/PrincipalPhases.h"
#include "calendar/JulianCalendar.h"
#include "calendar/LocalDay.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseMoon.h"
#include "widget/PreciseOrientation.h"

namespace Widget {

namespace {


// The first instant of 1 January of `year` in `zone`, TD.
double newYearTD(const Platform::TimeZone& zone, int year)
{
    return Calendar::localDayOfDayNumber(zone, Calendar::dayMonthYearToDays(1, 1, year, true)).startTD;
}

// The engine's TD of an instant on dynamical time, by the precise clock
// (unchanged without its leap-second list).
double engineTDOfTT(const Calendar::LeapSecondClock* clock, double julianDateTT)
{
    return clock ? Calendar::convertUTCToTDT(clock->convertTTToUTC(julianDateTT)) : julianDateTT;
}

} // namespace

PhaseOfYear principalPhaseOfNumber(const Astro::VSOP::VSOPBinaryFile& file, double k)
{
    // Meeus's series for the lunation's phase, within seconds: the first
    // guess; the instant from the theories (PrincipalPhases.h).
    const int quarter = static_cast<int>(std::lround(4.0 * k)) & 3;
    const double phaseTT =
        Astro::principalPhaseJulianDateTT(file, preciseMoon(), quarter, Astro::MoonPhase::getPhaseJulianDay(k));
    return {quarter, engineTDOfTT(systemPreciseClock().get(), phaseTT)};
}

Outcome<SeasonsOfYear> seasonsOfYear(const Platform::TimeZone& zone, int year)
{
    SeasonsOfYear result;
    result.year = year;
    result.startTD = newYearTD(zone, year);
    result.endTD = newYearTD(zone, year + 1);

    const Calendar::LeapSecondClock* clock = systemPreciseClock().get();
    // Dynamical time and the engine's TD for the same instant.
    const auto toTT = [&](double julianDateTD) {
        return clock ? clock->convertUTCToTT(Calendar::convertTDTToUTC(julianDateTD)) : julianDateTD;
    };
    const auto fromTT = [&](double julianDateTT) { return engineTDOfTT(clock, julianDateTT); };
    const double startTT = toTT(result.startTD), endTT = toTT(result.endTD);

    Astro::VSOP::VSOPBinaryFile file;
    if (auto failure = openCoefficientFile(file)) {
        return *failure;
    }
    for (int i = 0; i < 4; ++i) {
        const auto season = static_cast<Astro::Season>(i);
        result.seasons.push_back({season, fromTT(Astro::seasonJulianDateTT(file, year, season, &preciseOrientation()))});
    }
    for (double k = std::floor((startTT - Astro::kLunationZeroTD) / Astro::kSynodicMonthDays) - 1.0;; k += 0.25) {
        // Meeus's series, to find the year's lunations.
        const double seriesTT = Astro::MoonPhase::getPhaseJulianDay(k);
        if (!(seriesTT < endTT + 1.0)) {
            break;
        }
        if (seriesTT < startTT - 1.0) {
            continue;
        }
        const PhaseOfYear phase = principalPhaseOfNumber(file, k);
        const double phaseTT = toTT(phase.julianDateTD);
        if (phaseTT >= startTT && phaseTT < endTT) {
            result.phases.push_back(phase);
        }
    }
    file.close();
    std::vector<Astro::LunarApsisGaveUp> gaveUp;
    for (const Astro::LunarApsis& apsis : Astro::lunarApsides(startTT, endTT, &preciseMoon(), &gaveUp)) {
        result.apsides.push_back({apsis.perigee, fromTT(apsis.julianDateTT), apsis.distanceKm});
    }
    for (const Astro::LunarApsisGaveUp& search : gaveUp) {
        result.apsidesGaveUp.push_back({search.perigee, fromTT(search.nearTT), search.status});
    }
    return result;
}

} // namespace Widget
