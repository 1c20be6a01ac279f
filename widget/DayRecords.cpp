#include "widget/DayRecords.h"

#include <cmath>
#include <map>
#include <optional>

#include "format/Resources.h"
#include "platform/Bundle.h"
#include "settings/SharedDefaults.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"

namespace Widget {

namespace {

// Events kept per day of a record.
constexpr int kMaxTransitionsPerDay = 24;
// The search also finds the events of the hour after a record's span (one
// sample interval); twilight is looked for over the same stretch.
constexpr double kHourAfterSpanDays = 1.0 / 24.0;

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace

bool ObserverLocation::operator==(const ObserverLocation& other) const
{
    return sameNumber(longitude, other.longitude) && sameNumber(latitude, other.latitude) &&
           sameNumber(elevation, other.elevation);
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
    day.sun.updateForDateRange(Retainer<Astro::Object>(&scene.sun), viewer, startTD, startTD + 1.0,
                               kMaxTransitionsPerDay);
    day.moon.updateForDateRange(Retainer<Astro::Object>(&scene.moon), viewer, startTD, startTD + 1.0,
                                kMaxTransitionsPerDay);
    bool apparentPlaces = true;
    // The leap-second list is read only by a day that refines something:
    // the widget's default records never need it.
    const bool refines =
        request.options.precise || request.options.twilight || !request.options.sunAltitudes.empty();
    const Astro::PreciseOptions precise{.clock = refines ? systemPreciseClock().get() : nullptr,
                                        .orientation = &preciseOrientation()};
    if (request.options.precise) {
        apparentPlaces = day.sun.refineEvents(&scene.sun, &scene.viewer, precise) &&
                         day.moon.refineEvents(&scene.moon, &scene.viewer, precise);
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
