#include "widget/DayRecords.h"

#include <cmath>
#include <map>
#include <optional>

#include "calendar/JulianCalendar.h"
#include "format/Resources.h"
#include "platform/Bundle.h"
#include "settings/SharedDefaults.h"
#include "widget/PreciseClock.h"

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

double localMidnightTD(double instantTD)
{
    const double utc = Calendar::convertTDTToUTC(instantTD);
    return Calendar::convertUTCToTDT(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(utc));
}

double nextLocalMidnightTD(double instantTD)
{
    const double utc = Calendar::convertTDTToUTC(instantTD);
    // The next midnight as the local clock reads it, a Julian date whose
    // days begin at .5.
    const double nextMidnightReading = std::floor(utc + Calendar::gmtOffsetForJulianDateUTC(utc) - 0.5) + 1.5;
    // The offset that counts is the one at that midnight, not the
    // instant's: two passes settle an offset that changes in between.
    // Where the zone skips its midnight they end on the change itself, the
    // first instant of the next date.
    double next = nextMidnightReading - Calendar::gmtOffsetForJulianDateUTC(utc);
    for (int pass = 0; pass < 2; ++pass) {
        next = nextMidnightReading - Calendar::gmtOffsetForJulianDateUTC(next);
    }
    return Calendar::convertUTCToTDT(next);
}

namespace {

// One stored number of the location: what it is called, its key, its range
// and the words for that range.
struct LocationValue {
    const char* name;
    const char* key;
    ValueRange range;
    const char* rangeText;
};

constexpr LocationValue kLongitude{"longitude", kLongitudeKey, kLongitudeRange, "a longitude from -180 to 180 degrees"};
constexpr LocationValue kLatitude{"latitude", kLatitudeKey, kLatitudeRange, "a latitude from -90 to 90 degrees"};
constexpr LocationValue kElevation{"elevation", kElevationKey, kElevationRange,
                                   "an elevation from -12000 to 100000 metres"};

// The value stored for `what` in the store at `path`, or why it cannot be
// used. An absent value is `absentValue` when one is given and a failure
// otherwise.
Outcome<double> storedNumber(const Platform::Value& value, const LocationValue& what, const std::string& path,
                             std::optional<double> absentValue = std::nullopt)
{
    const auto failure = [&](const std::string& text) {
        return DayRecordsFailure{DayRecordsFailure::Reason::noLocation, text + " in " + path};
    };
    if (value.isAbsent()) {
        if (absentValue) {
            return *absentValue;
        }
        return failure(std::string("no ") + what.name + " stored under " + what.key);
    }
    const std::string stored = std::string("the ") + what.name + " stored under " + what.key;
    if (!value.isNumber()) {
        return failure(stored + " is not a number (" + value.debugDescription() + ")");
    }
    // Another writer can leave any number here; one that is not finite or
    // outside the globe would give an update that succeeds with no lines.
    const double number = value.doubleValue();
    if (!std::isfinite(number) || number < what.range.low || number > what.range.high) {
        return failure(stored + " is not " + what.rangeText + " (" + value.debugDescription() + ")");
    }
    return number;
}

} // namespace

Outcome<ObserverLocation> storedLocation(const Platform::UserDefaults& store)
{
    // A store that cannot be read reads as empty: say so rather than blame
    // the main application for storing nothing.
    const auto unusable = [&]() -> std::optional<DayRecordsFailure> {
        if (const auto error = store.error()) {
            return DayRecordsFailure{DayRecordsFailure::Reason::storeUnusable,
                                     "the settings store is unusable: " + error->text()};
        }
        return std::nullopt;
    };
    // Mended: a missing latitude is no location. Read as 0 it put every
    // observer without one on the equator, and an update "succeeded" for a
    // place nobody chose; only a missing elevation still reads as 0.
    // The three values from one snapshot of the store, not three reads: a
    // location that another process writes meanwhile is seen whole, at this
    // update or the next, never half of it.
    const std::map<std::string, Platform::Value> stored =
        store.dictionaryWithValuesForKeys({kLongitudeKey, kLatitudeKey, kElevationKey});
    const Outcome<double> longitude = storedNumber(stored.at(kLongitudeKey), kLongitude, store.path());
    const Outcome<double> latitude = storedNumber(stored.at(kLatitudeKey), kLatitude, store.path());
    const Outcome<double> elevation = storedNumber(stored.at(kElevationKey), kElevation, store.path(), 0.0);
    for (const Outcome<double>* number : {&longitude, &latitude, &elevation}) {
        if (!*number) {
            if (auto failure = unusable()) {
                return *failure;
            }
            return number->failure();
        }
    }
    return ObserverLocation{*longitude, *latitude, *elevation};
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
    DayRecords day;
    if (request.location) {
        day.location = *request.location;
    } else {
        Outcome<ObserverLocation> stored = storedLocation(Application::sharedDefaults());
        if (!stored) {
            return stored.failure();
        }
        day.location = *stored;
    }
    scene.viewer.setLocation(day.location.longitude, day.location.latitude, day.location.elevation);
    day.localMidnightTD = localMidnightTD(request.instantTD);
    day.localDayEndTD = nextLocalMidnightTD(request.instantTD);

    if (auto failure = openCoefficientFile(scene.file)) {
        return *failure;
    }
    day.sun.updateFromMidnightOfDate(&scene.sun, &scene.viewer, request.instantTD, false, kMaxTransitionsPerDay);
    day.moon.updateFromMidnightOfDate(&scene.moon, &scene.viewer, request.instantTD, false, kMaxTransitionsPerDay);
    bool apparentPlaces = true;
    const Astro::PreciseOptions precise{.clock = systemPreciseClock().get()};
    if (request.options.precise) {
        apparentPlaces = day.sun.refineEvents(&scene.sun, &scene.viewer, precise) &&
                         day.moon.refineEvents(&scene.moon, &scene.viewer, precise);
    }
    if (apparentPlaces && request.options.twilight) {
        std::optional<std::vector<Astro::TwilightEvent>> twilight =
            Astro::findTwilight(&scene.sun, &scene.viewer, day.sun.getTransitionsStartDateTD(),
                                day.sun.getTransitionsEndDateTD() + kHourAfterSpanDays, precise);
        apparentPlaces = twilight.has_value();
        if (twilight) {
            day.twilight = std::move(*twilight);
        }
    }
    scene.file.close();
    if (!apparentPlaces) {
        return DayRecordsFailure{DayRecordsFailure::Reason::preciseUnavailable,
                                 "the scene offers no apparent places, so precise times and twilight cannot be had"};
    }
    return day;
}

} // namespace Widget
