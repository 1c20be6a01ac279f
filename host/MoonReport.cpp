#include "host/MoonReport.h"

#include "astro/IlluminatedFraction.h"
#include "astro/MoonPhase.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/JulianCalendar.h"
#include "imaging/CorvalaImageHelpers.h"
#include "widget/ChartData.h"
#include "sky/SeasonsOfYear.h"
#include "widget/SolarSystemScene.h"

namespace Host {

namespace {

// With the coefficient file mapped (for the Earth's position): the Moon's
// lit fraction at jdTD from the scene's Sun and Moon, and the principal
// phases of lunation numbers k to k + 1 as `seasons` lists them, from the
// same computation; the failure when the file cannot be had.
std::optional<Widget::DayRecordsFailure> computeWithCoefficients(double jdTD, double k, PrincipalPhases phases,
                                                                 const Calendar::LeapSecondClock* clock,
                                                                 MoonReport& report)
{
    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene(&file);
    if (auto failure = Widget::openCoefficientFile(file)) return failure;
    report.illuminatedFraction
        = Astro::geocentricIlluminatedFraction(*scene.sun, *scene.moon, *scene.earth->getOrbitBody(), jdTD);
    for (int i = 0; phases == PrincipalPhases::listed && i <= 4; ++i) {
        report.phases.push_back(Widget::principalPhaseOfNumber(file, k + 0.25 * i, clock));
    }
    file.close();
    return std::nullopt;
}

} // namespace

Widget::Outcome<MoonReport> moonReportForJulianDateTD(double jdTD, const Calendar::LeapSecondClock* clock,
                                                      PrincipalPhases phases)
{
    MoonReport report;
    report.julianDateTD = jdTD;
    const Astro::LunarPhaseInfo info = Astro::lunarPhaseInfo(jdTD);
    report.fraction = info.cycleFraction;
    report.nearPrincipalPhase = info.nearPrincipalPhase;
    report.phaseName = info.name;
    report.ageDays = info.ageDays;
    Astro::MoonPhase moonPhase;
    moonPhase.getCycleInfo(jdTD);
    // The picture is chosen from the fraction in single precision, as the
    // widget does.
    report.maskIndex
        = CorvalaImageHelpers::maskIndexForMoonPhase(static_cast<float>(report.fraction), &report.mirrored);

    if (auto failure = computeWithCoefficients(jdTD, moonPhase.phaseNumber(), phases, clock, report)) return *failure;
    return report;
}

const char* jsonPhaseName(int phase)
{
    static const char* const names[] = {"new", "firstQuarter", "full", "lastQuarter"};
    return phase >= 0 && phase < 4 ? names[phase] : "unknown";
}

const char* jsonPhaseName(Astro::LunarPhaseName name)
{
    static const char* const names[] = {"new",  "waxingCrescent", "firstQuarter", "waxingGibbous",
                                        "full", "waningGibbous",  "lastQuarter",  "waningCrescent"};
    return names[static_cast<int>(name)];
}

const char* phaseNameKey(Astro::LunarPhaseName name)
{
    return Widget::lunarPhaseNameKey(name);
}

} // namespace Host
