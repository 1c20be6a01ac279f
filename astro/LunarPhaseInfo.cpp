#include "astro/LunarPhaseInfo.h"

#include <cmath>

#include "astro/MoonPhase.h"
#include "toolbox/MathConstants.h"

namespace Astro {

LunarPhaseInfo lunarPhaseInfo(double jdTD)
{
    LunarPhaseInfo info;
    MoonPhase moonPhase;
    info.cycleFraction = moonPhase.getDateCycle(jdTD, info.nearPrincipalPhase);
    const double k = moonPhase.phaseNumber();
    if (!std::isfinite(info.cycleFraction) || !std::isfinite(k)) {
        info.lastNewMoonTD = info.ageDays = Math::kNaN;
        return info;
    }

    // The quarter-cycle runs from phase k to phase k + 1/4.
    const int quarter = MoonPhase::phaseOfNumber(k);
    if (info.nearPrincipalPhase) {
        const bool nearerStart = jdTD - moonPhase.startJulianDateTD() <= moonPhase.endJulianDateTD() - jdTD;
        static const LunarPhaseName principal[] = {LunarPhaseName::newMoon, LunarPhaseName::firstQuarter,
                                                   LunarPhaseName::fullMoon, LunarPhaseName::lastQuarter};
        info.name = principal[nearerStart ? quarter : (quarter + 1) % 4];
    } else {
        static const LunarPhaseName between[] = {LunarPhaseName::waxingCrescent, LunarPhaseName::waxingGibbous,
                                                 LunarPhaseName::waningGibbous, LunarPhaseName::waningCrescent};
        info.name = between[quarter];
    }

    // The new moon that begins this cycle; at a new moon's very instant the
    // quarter found may end there, and that new moon is the one.
    const double newMoonNumber = std::floor(k);
    info.lastNewMoonTD
        = newMoonNumber == k ? moonPhase.startJulianDateTD() : MoonPhase::getPhaseJulianDay(newMoonNumber);
    const double nextNewMoonTD = MoonPhase::getPhaseJulianDay(newMoonNumber + 1.0);
    if (nextNewMoonTD <= jdTD) {
        info.lastNewMoonTD = nextNewMoonTD;
    }
    info.ageDays = jdTD - info.lastNewMoonTD;
    return info;
}

} // namespace Astro
