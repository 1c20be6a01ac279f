#include "widget/DayRecords.h"

#include <cmath>
#include <map>

#include "calendar/JulianCalendar.h"
#include "format/Resources.h"
#include "platform/Bundle.h"
#include "settings/SharedDefaults.h"

namespace Widget {

namespace {

// Events kept per day of a record.
constexpr int kMaxTransitionsPerDay = 24;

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

Outcome<ObserverLocation> storedLocation(const Platform::UserDefaults& store)
{
    // The three values from one snapshot of the store, not three reads: a
    // location that another process writes meanwhile is seen whole, at this
    // update or the next, never half of it.
    const std::map<std::string, Platform::Value> stored =
        store.dictionaryWithValuesForKeys({kLongitudeKey, kLatitudeKey, kElevationKey});
    const Platform::Value& longitude = stored.at(kLongitudeKey);
    if (!longitude.isNumber()) {
        // A store that cannot be read reads as empty: say so rather than
        // blame the main application for storing nothing.
        if (const auto error = store.error()) {
            return DayRecordsFailure{DayRecordsFailure::Reason::storeUnusable,
                                     "the settings store is unusable: " + error->text()};
        }
        if (longitude.isAbsent()) {
            return DayRecordsFailure{DayRecordsFailure::Reason::noLocation, "no longitude stored in " + store.path()};
        }
        return DayRecordsFailure{DayRecordsFailure::Reason::noLocation, "the stored longitude is not a number (" +
                                                                            longitude.debugDescription() + ") in " +
                                                                            store.path()};
    }
    return ObserverLocation{longitude.doubleValue(), stored.at(kLatitudeKey).doubleValue(),
                            stored.at(kElevationKey).doubleValue()};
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

    const std::string path = Application::getResourcePath(kCoefficientFileName);
    if (path.empty()) {
        return DayRecordsFailure{DayRecordsFailure::Reason::coefficientFileMissing,
                                 std::string("the coefficient file ") + kCoefficientFileName + " is missing from " +
                                     Platform::Bundle::mainBundle().resourcesDirectory()};
    }
    if (!scene.file.open(path)) {
        return DayRecordsFailure{DayRecordsFailure::Reason::coefficientFileDamaged,
                                 "the coefficient file " + path + " is invalid: " + scene.file.error()};
    }
    day.sun.updateFromMidnightOfDate(&scene.sun, &scene.viewer, request.instantTD, false, kMaxTransitionsPerDay);
    day.moon.updateFromMidnightOfDate(&scene.moon, &scene.viewer, request.instantTD, false, kMaxTransitionsPerDay);
    scene.file.close();
    return day;
}

} // namespace Widget
