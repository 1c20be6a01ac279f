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

// Adds to the record of `object` the events that the previous day's search
// (its span from `previousStartTD`, as that day computes it) found and that
// refinement moves into this day: they belong to this day, whichever day's
// search found them. Only those found in the last hours before this day's
// start, or after it, are refined again.
bool adoptEventsRefinedIntoTheDay(const DayRecordsScene& scene, Astro::Object& object, const ObserverLocation& location,
                                  const Astro::PreciseOptions& precise, double previousStartTD, Astro::RiseSetData& record)
{
    const double startTD = record.getTransitionsStartDateTD();
    const Astro::Transitions searched = scene.memo
                                            ? scene.memo->search(object, scene.viewer, previousStartTD, location)
                                            : searchOfDay(object, scene.viewer, previousStartTD);
    Astro::Transitions nearStart;
    for (const Astro::Transition& event : searched) {
        if (event._julianDateTD >= startTD - kReachBeforeStartDays) {
            nearStart.push_back(event);
        }
    }
    if (nearStart.empty()) {
        return true;
    }
    const std::optional<Astro::Transitions> refined =
        Astro::refineTransitions(nearStart, &object, &scene.viewer, precise);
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

const Astro::Transitions& DayRecordsMemo::search(Astro::Object& object, Astro::SimpleViewer& viewer, double startTD,
                                                 const ObserverLocation& location)
{
    for (const Search& kept : _searches) {
        if (kept.object == &object && kept.startTD == startTD && kept.location == location) {
            return kept.transitions;
        }
    }
    remember(object, startTD, location, searchOfDay(object, viewer, startTD));
    return _searches.back().transitions;
}

void DayRecordsMemo::remember(const Astro::Object& object, double startTD, const ObserverLocation& location,
                              const Astro::Transitions& transitions)
{
    for (auto it = _searches.begin(); it != _searches.end(); ++it) {
        if (it->object == &object && it->startTD == startTD && it->location == location) {
            _searches.erase(it);
            break;
        }
    }
    if (_searches.size() >= kRememberedSearches) {
        _searches.erase(_searches.begin());
    }
    _searches.push_back(Search{&object, startTD, location, transitions});
}

DayRecordsRequest DayRecordsRequest::forInstant(Platform::TimeZone::Ptr zone, double instantTD,
                                                const ObserverLocation& location, const DayRecordsOptions& options)
{
    const Calendar::LocalDay day = Calendar::localDayOfInstant(*zone, instantTD);
    return DayRecordsRequest{std::move(zone), day, location, options};
}

DayRecordsRequest DayRecordsRequest::forDayNumber(Platform::TimeZone::Ptr zone, std::int32_t dayNumber,
                                                  const ObserverLocation& location, const DayRecordsOptions& options)
{
    const Calendar::LocalDay day = Calendar::localDayOfDayNumber(*zone, dayNumber);
    return DayRecordsRequest{std::move(zone), day, location, options};
}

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
                                     std::string("the coefficient file ") + bundle.resourcesDirectory() + "/" +
                                         kCoefficientFileName + " " + *why};
        }
        return DayRecordsFailure{DayRecordsFailure::Reason::coefficientFileMissing,
                                 std::string("the coefficient file ") + kCoefficientFileName + " is missing from " +
                                     bundle.resourcesDirectory()};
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
                                 std::string("the clocks of ") + (request.zone ? request.zone->name() : "the zone") +
                                     " jump over the whole of " + request.day.isoDate() +
                                     ": that date has no local day"};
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
    const Retainer<Astro::Object> viewer(&scene.viewer);
    // Both searches together: the Moon's samples the Sun's dates, and the
    // frames of each date are computed once for both.
    Astro::RiseSetData::updateBothForDateRange(day.sun, Retainer<Astro::Object>(&scene.sun), day.moon,
                                               Retainer<Astro::Object>(&scene.moon), viewer, startTD, startTD + 1.0,
                                               kMaxTransitionsPerDay);
    bool apparentPlaces = true;
    Astro::PreciseOptions precise{.clock = request.options.clock, .orientation = &preciseOrientation()};
    if (request.options.evaluationsPerEvent > 0) precise.maxEvaluationsPerEvent = request.options.evaluationsPerEvent;
    if (scene.memo) {
        scene.memo->remember(scene.sun, startTD, day.location, day.sun.getTransitions());
        scene.memo->remember(scene.moon, startTD, day.location, day.moon.getTransitions());
    }
    if (request.options.precise) {
        // An event belongs to the day its precise instant falls in: those
        // that the previous day's search found and refinement moves past
        // midnight are this day's too.
        const double previousStartTD = request.dayAfter(-1).day.startTD;
        apparentPlaces =
            day.sun.refineEvents(&scene.sun, &scene.viewer, precise) &&
            day.moon.refineEvents(&scene.moon, &scene.viewer, precise) &&
            adoptEventsRefinedIntoTheDay(scene, scene.sun, day.location, precise, previousStartTD, day.sun) &&
            adoptEventsRefinedIntoTheDay(scene, scene.moon, day.location, precise, previousStartTD, day.moon);
    }
    if (apparentPlaces && request.options.twilight) {
        std::optional<std::vector<Astro::TwilightEvent>> twilight =
            Astro::findTwilight(&scene.sun, &scene.viewer, day.sun.getTransitionsStartDateTD(),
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
