#include "sky/EclipsesOfYears.h"

#include <cmath>

#include "astro/TopocentricPlace.h"
#include "calendar/JulianCalendar.h"
#include "widget/PreciseClock.h"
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
    result.endTD = request.startTD + request.years * kDaysPerYear;

    const Calendar::LeapSecondClock* clock = systemPreciseClock().get();
    const auto toTT = [&](double julianDateTD) {
        return clock ? clock->convertUTCToTT(Calendar::convertTDTToUTC(julianDateTD)) : julianDateTD;
    };
    const auto fromTT = [&](double julianDateTT) {
        return std::isnan(julianDateTT) || !clock ? julianDateTT
                                                  : Calendar::convertUTCToTDT(clock->convertTTToUTC(julianDateTT));
    };

    Astro::VSOP::VSOPBinaryFile file;
    SolarSystemScene scene(&file);
    scene.viewer->setLocation(result.location.longitude, result.location.latitude, result.location.elevation);
    if (auto failure = openCoefficientFile(file)) {
        return *failure;
    }
    const Astro::PreciseOptions options{.clock = clock, .orientation = &preciseOrientation(), .moon = &preciseMoon()};
    Astro::TopocentricPlace moon(scene.moon.get(), scene.viewer.get(), clock, options.orientation);
    std::optional<std::vector<Astro::LocalSolarEclipse>> solar =
        Astro::findLocalSolarEclipses(scene.sun.get(), scene.moon.get(), scene.viewer.get(), result.startTD,
                                      result.endTD, options, &result.solarGaveUp);
    if (!solar || !moon.isAvailable()) {
        file.close();
        return DayRecordsFailure{DayRecordsFailure::Reason::preciseUnavailable,
                                 "the scene offers no apparent places, so the eclipses cannot be had"};
    }
    result.solar = std::move(*solar);
    std::vector<Astro::WindowSearchGaveUp> lunarGaveUp;
    for (Astro::LunarEclipse e :
         Astro::findLunarEclipses(file, toTT(result.startTD), toTT(result.endTD), &preciseMoon(), &lunarGaveUp)) {
        for (double* t : {&e.maximum, &e.penumbralBegin, &e.partialBegin, &e.totalBegin, &e.totalEnd,
                          &e.partialEnd, &e.penumbralEnd}) {
            *t = fromTT(*t);
        }
        LunarEclipseSeen seen{e};
        seen.moonAltitudeAtMaximum = moon.at(e.maximum).altitude;
        seen.moonUpAtMaximum = seen.moonAltitudeAtMaximum > moon.riseSetAltitude(e.maximum);
        result.lunar.push_back(seen);
    }
    for (const Astro::WindowSearchGaveUp& search : lunarGaveUp) {
        result.lunarGaveUp.push_back({fromTT(search.near), search.status});
    }
    file.close();
    return result;
}

} // namespace Widget
