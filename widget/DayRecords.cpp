#include "widget/DayRecords.h"

#include <cmath>
#include <map>
#include <optional>

#include "astro/PreciseTransitions.h"
#include "format/Resources.h"
#include "platform/Bundle.h"
#include "settings/SharedDefaults.h"
#include "widget/PreciseOrientation.h"

namespace Widget {

namespace {

// Events kept per day of a record.
constexpr int kMaxTransitionsPerDay = 24;
// The search also finds the events of the hour after a record's span (one
// sample interval); twilight is looked for over the same stretch.
constexpr double kHourAfterSpanDays = 1.0 / 24.0;

// How far before the day's start a rise or set that the previous day's
// search found may lie and still be refined into the day: the search's
// instant can be minutes off (at high latitudes, where the altitude changes
// slowly, a quarter of an hour and more; three hours leave room).
constexpr double kReachBeforeStartDays = 3.0 / 24.0;

// The events of a search of `object` over the day from startTD (and the
// hour after), as recordsOfLocalDay makes it.
Astro::Transitions searchOfDay(Astro::Object& object, Astro::SimpleViewer& viewer, double startTD)
{
    Astro::RiseSetData record;
    record.updateForDateRange(Retainer<Astro::Object>(&object), Retainer<Astro::Object>(&viewer), startTD,
                              startTD + 1.0, kMaxTransitionsPerDay);
    return record.getTransitions();
}

// The first guesses of the precise records over the day from startTD (and
// the hour after): the same search on samples of the apparent place.
Astro::Transitions placeSearchOfDay(Astro::TopocentricPlace& place, double startTD)
{
    Astro::RiseSetData record;
    record.updateFromPlace(place, startTD, startTD + 1.0, kMaxTransitionsPerDay);
    return record.getTransitions();
}

// Adds to the record of the place's body the events that the previous
// day's search (its span from `previousStartTD`, as that day computes it)
// found and that refinement moves into this day: they belong to this day,
// whichever day's search found them. Only those found in the last hours
// before this day's start, or after it, are refined again.
bool adoptEventsRefinedIntoTheDay(const DayRecordsScene& scene, Astro::TopocentricPlace& place,
                                  const ObserverLocation& location, const Astro::PreciseOptions& precise,
                                  double previousStartTD, Astro::RiseSetData& record)
{
    const double startTD = record.getTransitionsStartDateTD();
    const Astro::Transitions searched = scene.memo ? scene.memo->searchOnPlace(place, previousStartTD, location)
                                                   : placeSearchOfDay(place, previousStartTD);
    Astro::Transitions nearStart;
    for (const Astro::Transition& event : searched) {
        if (event._julianDateTD >= startTD - kReachBeforeStartDays) {
            nearStart.push_back(event);
        }
    }
    if (nearStart.empty()) {
        return true;
    }
    const std::optional<Astro::Transitions> refined = Astro::refineTransitions(nearStart, place, precise);
    if (!refined) {
        return false;
    }
    record.adoptEventsRefinedInto(*refined);
    return true;
}

// How many searches a memo keeps: a day's and the previous day's for each
// body, and room for one more.
constexpr std::size_t kRememberedSearches = 6;

} // namespace

const Astro::Transitions* DayRecordsMemo::find(const Astro::Object& object, double startTD,
                                               const ObserverLocation& location, Samples samples) const
{
    for (const Search& kept : _searches) {
        if (kept.object == &object && kept.startTD == startTD && kept.location == location && kept.samples == samples) {
            return &kept.transitions;
        }
    }
    return nullptr;
}

const Astro::Transitions& DayRecordsMemo::search(Astro::Object& object, Astro::SimpleViewer& viewer, double startTD,
                                                 const ObserverLocation& location)
{
    if (const Astro::Transitions* kept = find(object, startTD, location, Samples::graph)) {
        return *kept;
    }
    remember(object, startTD, location, searchOfDay(object, viewer, startTD));
    return _searches.back().transitions;
}

const Astro::Transitions& DayRecordsMemo::searchOnPlace(Astro::TopocentricPlace& place, double startTD,
                                                        const ObserverLocation& location)
{
    if (const Astro::Transitions* kept = find(*place.getBody(), startTD, location, Samples::place)) {
        return *kept;
    }
    remember(*place.getBody(), startTD, location, placeSearchOfDay(place, startTD), Samples::place);
    return _searches.back().transitions;
}

void DayRecordsMemo::remember(const Astro::Object& object, double startTD, const ObserverLocation& location,
                              const Astro::Transitions& transitions, Samples samples)
{
    for (auto it = _searches.begin(); it != _searches.end(); ++it) {
        if (it->object == &object && it->startTD == startTD && it->location == location && it->samples == samples) {
            _searches.erase(it);
            break;
        }
    }
    if (_searches.size() >= kRememberedSearches) {
        _searches.erase(_searches.begin());
    }
    _searches.push_back(Search{&object, startTD, location, samples, transitions});
}

DayRecordsRequest DayRecordsRequest::forInstant(Platform::TimeZone::Ptr zone, double instantTD,
                                                const ObserverLocation& location, const DayRecordsOptions& options)
{
    // The day is worked out while zone still holds its pointer, because the next statement moves
    // it into the request.
    const Calendar::LocalDay day = Calendar::localDayOfInstant(*zone, instantTD);
    return DayRecordsRequest{std::move(zone), day, location, options};
}

DayRecordsRequest DayRecordsRequest::forDayNumber(Platform::TimeZone::Ptr zone, std::int32_t dayNumber,
                                                  const ObserverLocation& location, const DayRecordsOptions& options)
{
    const Calendar::LocalDay day = Calendar::localDayOfDayNumber(*zone, dayNumber);
    return DayRecordsRequest{std::move(zone), day, location, options};
}

// Steps by day number instead of adding 24 hours, so a day of 23 or 25 hours cannot shift the
// result; a negative count goes back.
DayRecordsRequest DayRecordsRequest::dayAfter(int days) const
{
    return forDayNumber(zone, day.dayNumber + days, location, options);
}

std::optional<DayRecordsFailure> openCoefficientFile(Astro::VSOP::VSOPBinaryFile& file,
                                                     std::initializer_list<std::uint32_t> requiredBodies)
{
    const std::string path = Application::getResourcePath(kCoefficientFileName);
    if (path.empty()) {
        // A directory or a pipe where the file should be is not "missing":
        // saying so would send the user looking for a file that is there.
        const Platform::Bundle& bundle = Platform::Bundle::mainBundle();
        if (const auto why = bundle.whyNotAFile(kCoefficientFileName)) {
            return DayRecordsFailure{DayRecordsFailure::Reason::coefficientFileMissing,
                                     std::string("the coefficient file ") + bundle.resourcesDirectory() + "/"
                                         + kCoefficientFileName + " " + *why};
        }
        return DayRecordsFailure{DayRecordsFailure::Reason::coefficientFileMissing,
                                 std::string("the coefficient file ") + kCoefficientFileName + " is missing from "
                                     + bundle.resourcesDirectory()};
    }
    if (!file.open(path, requiredBodies)) {
        return DayRecordsFailure{DayRecordsFailure::Reason::coefficientFileDamaged,
                                 "the coefficient file " + path + " is invalid: " + file.error()};
    }
    return std::nullopt;
}

Outcome<DayRecords> recordsOfLocalDay(const DayRecordsScene& scene, const DayRecordsRequest& request)
{
    if (request.day.isSkipped()) {
        return DayRecordsFailure{DayRecordsFailure::Reason::daySkipped,
                                 std::string("the clocks of ") + (request.zone ? request.zone->name() : "the zone")
                                     + " jump over the whole of " + request.day.isoDate()
                                     + ": that date has no local day"};
    }
    DayRecords day;
    day.localDay = request.day;
    day.location = request.location;
    scene.viewer.setLocation(day.location.longitude, day.location.latitude, day.location.elevation);

    const bool opened = !scene.file.isOpen();
    if (opened) {
        if (auto failure = openCoefficientFile(scene.file)) {
            return *failure;
        }
    }
    // The documented 24 hours from the day's first instant; the search's
    // hour after them covers the 25th hour of a day that has one.
    const double startTD = request.day.startTD;
    bool apparentPlaces = true;
    Astro::PreciseOptions precise{.clock = request.options.clock, .orientation = &preciseOrientation()};
    if (request.options.evaluationsPerEvent > 0) precise.maxEvaluationsPerEvent = request.options.evaluationsPerEvent;
    if (request.options.precise) {
        // The precise records need the documented search only for first
        // guesses: the same search on samples of the apparent place gives
        // them for a fraction of its cost, and each body's one place serves
        // its samples and refinements from the same knots. An event belongs
        // to the day its precise instant falls in: those that the previous
        // day's search found and refinement moves past midnight are this
        // day's too.
        Astro::TopocentricPlace sun(&scene.sun, &scene.viewer, precise.clock, precise.orientation);
        Astro::TopocentricPlace moon(&scene.moon, &scene.viewer, precise.clock, precise.orientation);
        apparentPlaces = sun.isAvailable() && moon.isAvailable();
        if (apparentPlaces) {
            day.sun.updateFromPlace(sun, startTD, startTD + 1.0, kMaxTransitionsPerDay);
            day.moon.updateFromPlace(moon, startTD, startTD + 1.0, kMaxTransitionsPerDay);
            if (scene.memo) {
                scene.memo->remember(scene.sun, startTD, day.location, day.sun.getTransitions(),
                                     DayRecordsMemo::Samples::place);
                scene.memo->remember(scene.moon, startTD, day.location, day.moon.getTransitions(),
                                     DayRecordsMemo::Samples::place);
            }
            const double previousStartTD = request.dayAfter(-1).day.startTD;
            apparentPlaces = day.sun.refineEvents(sun, precise) && day.moon.refineEvents(moon, precise)
                && adoptEventsRefinedIntoTheDay(scene, sun, day.location, precise, previousStartTD, day.sun)
                && adoptEventsRefinedIntoTheDay(scene, moon, day.location, precise, previousStartTD, day.moon);
        }
    } else {
        // Both searches together: the Moon's samples the Sun's dates, and
        // the frames of each date are computed once for both.
        const Retainer<Astro::Object> viewer(&scene.viewer);
        Astro::RiseSetData::updateBothForDateRange(day.sun, Retainer<Astro::Object>(&scene.sun), day.moon,
                                                   Retainer<Astro::Object>(&scene.moon), viewer, startTD, startTD + 1.0,
                                                   kMaxTransitionsPerDay);
        if (scene.memo) {
            scene.memo->remember(scene.sun, startTD, day.location, day.sun.getTransitions());
            scene.memo->remember(scene.moon, startTD, day.location, day.moon.getTransitions());
        }
    }
    if (apparentPlaces && request.options.twilight) {
        std::optional<std::vector<Astro::TwilightEvent>> twilight
            = Astro::findTwilight(&scene.sun, &scene.viewer, day.sun.getTransitionsStartDateTD(),
                                  day.sun.getTransitionsEndDateTD() + kHourAfterSpanDays, precise, &day.twilightGaveUp);
        apparentPlaces = twilight.has_value();
        if (twilight) {
            day.twilight = std::move(*twilight);
        }
    }
    if (apparentPlaces && !request.options.sunAltitudes.empty()) {
        std::optional<std::vector<Astro::AltitudeCrossing>> crossings = Astro::findAltitudeCrossings(
            &scene.sun, &scene.viewer, request.options.sunAltitudes, day.sun.getTransitionsStartDateTD(),
            day.sun.getTransitionsEndDateTD() + kHourAfterSpanDays, precise, &day.sunCrossingsGaveUp);
        apparentPlaces = crossings.has_value();
        if (crossings) {
            day.sunCrossings = std::move(*crossings);
        }
    }
    if (opened) {
        scene.file.close();
    }
    if (!apparentPlaces) {
        return DayRecordsFailure{DayRecordsFailure::Reason::preciseUnavailable,
                                 "the scene offers no apparent places, so precise times and twilight cannot be had"};
    }
    return day;
}

} // namespace Widget
