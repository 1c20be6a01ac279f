/*
 * Opens the coefficient file, searches the span for solar eclipses as the observer sees them, then
 * for lunar eclipses, and adds the Moon's local altitude to each lunar one. The solar search takes
 * its bounds in TD and the lunar one in TT, so dates cross between the scales through the
 * request's clock. Searches that gave up are returned beside the eclipses, so a successful result
 * can still be incomplete.
 */
#include "sky/EclipsesOfYears.h"

#include <cmath>

#include "astro/TopocentricPlace.h"
#include "calendar/JulianCalendar.h"
#include "widget/SolarSystemScene.h"
#include "widget/PreciseMoon.h"
#include "widget/PreciseOrientation.h"

namespace Widget {

namespace {

constexpr double kDaysPerYear = 365.25;

} // namespace

Outcome<Eclipses> eclipsesOfYears(const EclipsesRequest& request)
{
    Eclipses result;
    result.location = request.location;
    result.startTD = request.startTD;
    // With years = 5 the span is 5 × 365.25 = 1826.25 days, so its end need not fall on the
    // start's calendar date.
    result.endTD = request.startTD + request.years * kDaysPerYear;

    const Calendar::LeapSecondClock* clock = request.clock;
    Astro::VSOP::VSOPBinaryFile file;
    SolarSystemScene scene(&file);
    scene.viewer->setLocation(result.location.longitude, result.location.latitude, result.location.elevation);
    if (auto failure = openCoefficientFile(file)) {
        return *failure;
    }
    const Astro::PreciseOptions options{.clock = clock, .orientation = &preciseOrientation(), .moon = &preciseMoon()};
    Astro::TopocentricPlace moon(scene.moon.get(), scene.viewer.get(), clock, options.orientation);
    std::optional<std::vector<Astro::LocalSolarEclipse>> solar
        = Astro::findLocalSolarEclipses(scene.sun.get(), scene.moon.get(), scene.viewer.get(), result.startTD,
                                        result.endTD, options, &result.solarGaveUp);
    // An empty optional means the search could not run; an observer who simply sees no solar
    // eclipse gets an empty vector, which passes.
    if (!solar || !moon.isAvailable()) {
        file.close();
        return DayRecordsFailure{DayRecordsFailure::Reason::preciseUnavailable,
                                 "the scene offers no apparent places, so the eclipses cannot be had"};
    }
    result.solar = std::move(*solar);
    const double startTT = Calendar::julianDateTTOfTD(result.startTD, clock);
    const double endTT = Calendar::julianDateTTOfTD(result.endTD, clock);
    std::vector<Astro::WindowSearchGaveUp> lunarGaveUp;
    for (const Astro::LunarEclipse& e : Astro::findLunarEclipses(file, startTT, endTT, &preciseMoon(), &lunarGaveUp)) {
        const auto instant
            = [&](double julianDateTT) { return Calendar::Instant::fromJulianDateTT(julianDateTT, clock); };
        LunarEclipseSeen seen{e,
                              instant(e.maximumTT),
                              instant(e.penumbralBeginTT),
                              instant(e.partialBeginTT),
                              instant(e.totalBeginTT),
                              instant(e.totalEndTT),
                              instant(e.partialEndTT),
                              instant(e.penumbralEndTT)};
        // The altitude lookups take TD while the eclipse came in TT, so the instant is read back
        // on the other scale.
        const double maximumTD = seen.maximum.julianDateTD();
        seen.moonAltitudeAtMaximum = moon.at(maximumTD).altitude;
        seen.moonUpAtMaximum = seen.moonAltitudeAtMaximum > moon.riseSetAltitude(maximumTD);
        result.lunar.push_back(seen);
    }
    // The solar search filled its list in the result directly; these entries carry `near` in TT
    // and must be converted first.
    for (const Astro::WindowSearchGaveUp& search : lunarGaveUp) {
        result.lunarGaveUp.push_back({Calendar::julianDateTDOfTT(search.near, clock), search.status});
    }
    file.close();
    return result;
}

} // namespace Widget
