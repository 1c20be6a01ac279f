#include "widget/DayRecords.h"

#include <cmath>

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
    const Platform::Value longitude = store.objectForKey(kLongitudeKey);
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
    return ObserverLocation{longitude.doubleValue(), store.doubleForKey(kLatitudeKey),
                            store.doubleForKey(kElevationKey)};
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
