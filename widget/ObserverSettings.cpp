#include "widget/ObserverSettings.h"

#include <cmath>
#include <map>

namespace Widget {

namespace {

// One stored number of the location: what it is called, its key and its
// range.
struct LocationValue {
    const char* name;
    const char* key;
    ValueRange range;
};

constexpr LocationValue kLongitude{"longitude", kLongitudeKey, kLongitudeRange};
constexpr LocationValue kLatitude{"latitude", kLatitudeKey, kLatitudeRange};
constexpr LocationValue kElevation{"elevation", kElevationKey, kElevationRange};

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
    if (!std::isfinite(number) || !what.range.contains(number)) {
        return failure(stored + " is not " + what.range.text + " (" + value.debugDescription() + ")");
    }
    return number;
}

} // namespace

ObserverSettings readObserverSettings(const Platform::UserDefaults& store)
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
    // A missing latitude is no location: read as 0 it would put the
    // observer on the equator, at a place nobody chose. Only a missing
    // elevation reads as 0.
    const std::map<std::string, Platform::Value> stored
        = store.dictionaryWithValuesForKeys({kLongitudeKey, kLatitudeKey, kElevationKey, kTimeZoneKey,
                                             kPreciseEventTimesKey, kHourCycleKey, kPlaceNameKey});
    const Outcome<double> longitude = storedNumber(stored.at(kLongitudeKey), kLongitude, store.path());
    const Outcome<double> latitude = storedNumber(stored.at(kLatitudeKey), kLatitude, store.path());
    const Outcome<double> elevation = storedNumber(stored.at(kElevationKey), kElevation, store.path(), 0.0);
    const auto location = [&]() -> Outcome<ObserverLocation> {
        for (const Outcome<double>* number : {&longitude, &latitude, &elevation}) {
            if (!*number) {
                if (auto failure = unusable()) {
                    return *failure;
                }
                return number->failure();
            }
        }
        return ObserverLocation{*longitude, *latitude, *elevation};
    };
    const Platform::Value& cycle = stored.at(kHourCycleKey);
    const std::optional<std::string> cycleText = cycle.isText() ? cycle.stringValue() : std::nullopt;
    const int hourCycle = cycle.isNumber() ? (cycle.doubleValue() == 12.0       ? 12
                                                  : cycle.doubleValue() == 24.0 ? 24
                                                                                : 0)
        : cycleText                        ? (*cycleText == "12"       ? 12
                                                  : *cycleText == "24" ? 24
                                                                       : 0)
                                           : 0;
    const Platform::Value& placeName = stored.at(kPlaceNameKey);
    return ObserverSettings{location(), stored.at(kTimeZoneKey), stored.at(kPreciseEventTimesKey).boolValue(),
                            hourCycle, placeName.isText() ? placeName.stringValue().value_or("") : std::string()};
}

Outcome<ObserverLocation> storedLocation(const Platform::UserDefaults& store)
{
    return readObserverSettings(store).location;
}

std::string icuFallbackNotice(const std::string& what, const std::string& databaseProblem)
{
    const std::string why = databaseProblem.empty()
        ? "is not in the tz database at " + Platform::TimeZone::databaseDirectory()
        : "cannot be read from the tz database: " + databaseProblem;
    return "time zone " + what + " " + why + "; using ICU's built-in rules (tz " + Platform::TimeZone::icuDataVersion()
        + "), which may be out of date";
}

ResolvedTimeZone resolveTimeZone(const Platform::TimeZone::Ptr& hostZone, const Platform::Value& stored,
                                 const std::string& storePath, const Platform::TimeZone::Ptr& fallback)
{
    if (hostZone) {
        return {hostZone, std::nullopt};
    }
    if (stored.isAbsent()) {
        return {fallback, std::nullopt};
    }
    const std::string instead
        = "; using the system zone " + fallback->name() + " (store the location again with set-location)";
    if (!stored.isText()) {
        return {fallback,
                std::string("the time zone stored with the location (") + kTimeZoneKey + " in " + storePath
                    + ") is not a text" + instead};
    }
    const std::string name = stored.stringValue().value_or("");
    // A name with a NUL in it would be looked up as the part before it.
    const Platform::TimeZone::Ptr zone
        = name.find('\0') == std::string::npos ? Platform::TimeZone::timeZoneWithName(name) : nullptr;
    if (!zone) {
        return {fallback,
                std::string("the time zone stored with the location, ") + kTimeZoneKey + " = '" + name + "' in "
                    + storePath + ", is unknown to the tz database at " + Platform::TimeZone::databaseDirectory()
                    + " and to ICU" + instead};
    }
    if (zone->rulesSource() == Platform::TimeZone::RulesSource::icuFallback) {
        return {zone, icuFallbackNotice("'" + name + "' (stored with the location)", zone->databaseProblem())};
    }
    return {zone, std::nullopt};
}

} // namespace Widget
