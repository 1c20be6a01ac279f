

/*
 * Finds tonight's dark spans from the Sun, then runs one event search per planet and splits its
 * outcome: the events are cut to the local day, the up spans to tonight and then to the dark. The
 * spans in the dark, together with the magnitude at the day's end, decide visibility and the part
 * of the night. The dark spans must be in the result before the planet loop, which reads them for
 * each planet. Missing apparent places at either stage discard the whole result, so no partial
 * list is returned.
 */
#include "astro/BodyEvents.h"
#include "astro/TopocentricPlace.h"
#include "astro/Twilight.h"
#include "calendar/Instant.h"
#include "toolbox/MathConstants.h"
#include "sky/PlanetsOfLocalDay.h"
#include "widget/SolarSystemScene.h"
#include "widget/PreciseOrientation.h"
#include <algorithm>
#include <cmath>
#include <iterator>

namespace Widget {

namespace {

using Math::kRadiansPerDegree;

// The spans of [startTD, endTD) with the Sun's centre below −12°.
std::optional<std::vector<Astro::SkySpan>> darkSpans(Astro::Object* sun, Astro::Object* viewer, double startTD,
                                                     double endTD, const Astro::PreciseOptions& options)
{
    const auto twilight = Astro::findTwilight(sun, viewer, startTD, endTD, options);
    Astro::TopocentricPlace place(sun, viewer, options.clock, options.orientation);
    if (!twilight || !place.isAvailable()) {
        return std::nullopt;
    }
    std::vector<Astro::SkyChange> changes;
    for (const Astro::TwilightEvent& event : *twilight) {
        // Only the nautical pair marks the −12° crossing; dusk switches darkness on and dawn
        // switches it off.
        if (event._type == Astro::NauticalDusk || event._type == Astro::NauticalDawn) {
            changes.push_back({event._julianDateTD, event._type == Astro::NauticalDusk});
        }
    }
    // The events tell only when darkness changes, so the state at the start has to be measured. On
    // a night without a crossing it alone decides between one span over the whole window and none.
    const bool darkAtStart = place.at(startTD).altitude < kDarkSunAltitudeDegrees * kRadiansPerDegree;
    return Astro::spansOf(darkAtStart, std::move(changes), startTD, endTD);
}

} // namespace

PlanetSky planetSky(const std::vector<Astro::SkySpan>& upInTheDark, const std::vector<Astro::SkySpan>& dark)
{
    if (upInTheDark.empty() || dark.empty()) {
        return PlanetSky::none;
    }
    // The spans are cut from the dark ones, so an end they share is the
    // same number; a millisecond covers any rounding.
    constexpr double kSameInstant = 0.001 / 86400.0;
    const double dusk = dark.front().startTD;
    const double dawn = dark.back().endTD;
    // Only the outermost ends are compared; gaps between the spans play no part.
    const bool fromDusk = upInTheDark.front().startTD <= dusk + kSameInstant;
    const bool untilDawn = upInTheDark.back().endTD >= dawn - kSameInstant;
    if (fromDusk && untilDawn) {
        return PlanetSky::allNight;
    }
    if (fromDusk) {
        return PlanetSky::evening;
    }
    if (untilDawn) {
        return PlanetSky::morning;
    }
    // Example: with dusk at 0.70 and dawn at 1.20 the night's middle is 0.95; a planet up from
    // 0.75 to 0.95 has its middle at 0.85, hence evening. An exact tie goes to morning.
    const double middle = (upInTheDark.front().startTD + upInTheDark.back().endTD) / 2.0;
    return middle < (dusk + dawn) / 2.0 ? PlanetSky::evening : PlanetSky::morning;
}

Outcome<PlanetsOfDay> planetsOfLocalDay(const PlanetsRequest& request)
{
    PlanetsOfDay result;
    result.day = request.day;
    result.location = request.location;
    result.magnitudeLimit = request.magnitudeLimit;
    if (request.day.isSkipped()) {
        return DayRecordsFailure{DayRecordsFailure::Reason::daySkipped,
                                 "the zone's clocks jump over the whole date, which has no planets to list"};
    }
    result.tonight = {request.day.startTD + 0.5, request.day.endTD + 0.5};

    Astro::VSOP::VSOPBinaryFile file;
    SolarSystemScene scene(&file);
    scene.viewer->setLocation(result.location.longitude, result.location.latitude, result.location.elevation);
    if (auto failure = openCoefficientFile(file, Astro::kAllPlanetBodies)) {
        return *failure;
    }
    const Astro::PreciseOptions options{.clock = request.clock, .orientation = &preciseOrientation()};
    const double altitude = kPlanetRiseSetAltitudeDegrees * kRadiansPerDegree;
    const double dayEndTT = Calendar::julianDateTTOfTD(result.day.endTD, request.clock);

    std::optional<std::vector<Astro::SkySpan>> dark
        = darkSpans(scene.sun.get(), scene.viewer.get(), result.tonight.startTD, result.tonight.endTD, options);
    // Failures clear this flag instead of returning at once, so that every path after the file is
    // opened passes the close below. An empty list of dark spans is no failure: the planets are
    // still listed, with none visible.
    bool apparentPlaces = dark.has_value();
    if (dark) {
        result.dark = std::move(*dark);
    }
    for (const Astro::Planet planet : Astro::kPlanets) {
        if (!apparentPlaces) {
            break;
        }
        const Retainer<Astro::VSOPEcObject> body = Astro::makePlanetObject(planet, file, scene.solarSystem.get());
        // One search from the day's start to tonight's end covers both.
        const auto events = Astro::findBodyEvents(body.get(), scene.viewer.get(), result.day.startTD,
                                                  result.tonight.endTD, altitude, options);
        if (!events) {
            apparentPlaces = false;
            break;
        }
        Astro::Transitions ofDay;
        // The search runs half a day past the local day. For a day from 100.0 to 101.0 it ends at
        // 101.5, so a rise at 101.2 is left out here but still shapes the spans of tonight, 100.5
        // to 101.5.
        std::copy_if(events->events.begin(), events->events.end(), std::back_inserter(ofDay),
                     [&](const Astro::Transition& e) { return e._julianDateTD < result.day.endTD; });
        const std::vector<Astro::SkySpan> upTonight = Astro::overlaps(events->up, {result.tonight});
        PlanetOfDay entry{planet, std::move(ofDay), events->upAtStart, Astro::planetAspect(file, planet, dayEndTT),
                          Astro::overlaps(result.dark, upTonight)};
        // Smaller magnitudes are brighter: at a limit of 5.0 a planet of 5.7 is not visible, yet
        // it keeps its spans and its `sky`.
        entry.visibleTonight = !entry.upInTheDark.empty() && entry.aspect.magnitude <= result.magnitudeLimit;
        entry.sky = planetSky(entry.upInTheDark, result.dark);
        result.planets.push_back(std::move(entry));
    }
    file.close();
    if (!apparentPlaces) {
        return DayRecordsFailure{DayRecordsFailure::Reason::preciseUnavailable,
                                 "the scene offers no apparent places, so the planets cannot be had"};
    }
    return result;
}

} // namespace Widget
