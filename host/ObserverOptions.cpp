/*
 * Settles where, in which zone and on which day a sky command computes. Options given on the
 * command line win over the stored settings, and contradictory or half-given ones throw
 * UsageError, while a missing stored location is an ordinary failure that is passed on or
 * reported. Resolving the observer also sets the application's time zone, so it has to come before
 * clock times are formatted. The day helpers work on local days and convert their ends to UTC
 * where a limit has to be checked.
 */
#include "host/ObserverOptions.h"

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "host/LocationTimeZone.h"
#include "host/Messages.h"
#include "host/CoordinateOptions.h"
#include "host/WidgetFailures.h"
#include "settings/SharedDefaults.h"
#include "widget/ObserverSettings.h"

namespace Host {

std::optional<Widget::ObserverLocation> locationFromOptions(const ParsedOptions& options)
{
    const auto latitude = options.value("latitude");
    const auto longitude = options.value("longitude");
    const auto elevation = options.value("elevation");
    if (!latitude && !longitude && !elevation) return std::nullopt;
    // Elevation alone gets its own message; elevation with just one coordinate falls through to
    // the next check.
    if (elevation && !latitude && !longitude)
        throw UsageError(
            "option --elevation needs --latitude and --longitude (the stored location has its own elevation)");
    if (!latitude || !longitude) throw UsageError("options --latitude and --longitude go together");
    Widget::ObserverLocation location;
    location.latitude = parseLatitude("--latitude", *latitude);
    location.longitude = parseLongitude("--longitude", *longitude);
    if (elevation) location.elevation = parseElevation("--elevation", *elevation);
    return location;
}

Widget::Outcome<SkyObserver> skyObserver(const CommandContext& context,
                                         const std::optional<Widget::ObserverLocation>& given)
{
    // Location, zone and place name all come from this one reading, so a store changed meanwhile
    // cannot mix two places.
    const Widget::ObserverSettings settings = Widget::readObserverSettings(Application::sharedDefaults());
    // A stored location that cannot be used matters only when the options give none.
    if (!given && !settings.location) return settings.location.failure();
    // The stored name belongs to the stored place, so a location from the options goes without it.
    SkyObserver observer{given ? *given : *settings.location, resolvedTimeZone(context.globals, settings, context.err),
                         given ? std::string() : settings.placeName};
    Application::setApplicationTimeZone(observer.zone);
    return observer;
}

std::string placeNameHeading(const std::string& placeName)
{
    return placeName.empty() ? std::string() : "  " + printableText(placeName);
}

std::optional<SkyObserver> preciseSkyObserver(const CommandContext& context)
{
    // A UsageError from the options passes straight through; only a failure of the observer is
    // reported here.
    Widget::Outcome<SkyObserver> observer = skyObserver(context, locationFromOptions(context.options));
    if (!observer) {
        reportFailure(context.err, observer.failure());
        return std::nullopt;
    }
    warnWithoutPreciseClock(context.preciseClock, context.err);
    return std::move(*observer);
}

std::optional<CivilDate> dateFromOptions(const CommandContext& context)
{
    const std::optional<std::string> text = context.options.value("date");
    if (!text) return std::nullopt;
    // Both options choose the day, so together they would contradict each other.
    if (context.globals.now) throw UsageError("options --date and --now cannot be used together");
    const std::optional<CivilDate> date = parseCivilDate(*text);
    if (!date) throw UsageError("malformed date for --date: '" + *text + "' (YYYY-MM-DD)");
    return date;
}

Calendar::LocalDay localDayOf(const std::optional<CivilDate>& date, const Platform::TimeZone& zone)
{
    if (!date) return Calendar::localDayOfInstant(zone, Calendar::getCurrentJulianDateTD());
    return Calendar::localDayOfDayNumber(zone, Calendar::dayMonthYearToDays(date->day, date->month, date->year, true));
}

// The limits are in UTC but the days are local, so the zone counts: 0001-01-01 one hour east of
// Greenwich begins at 23:00 UTC the day before and is refused, and 9999-12-31 five hours west runs
// to 05:00 UTC of the next year and is refused as well.
void requireDaysWithin(const Platform::TimeZone& zone, std::int32_t firstDay, std::int32_t lastDay, double marginDays,
                       const InstantLimit& limit)
{
    const Calendar::LocalDay first = Calendar::localDayOfDayNumber(zone, firstDay);
    const Calendar::LocalDay last = Calendar::localDayOfDayNumber(zone, lastDay);
    const double startUTC = Calendar::convertTDTToUTC(first.startTD);
    const double endUTC = Calendar::convertTDTToUTC(last.endTD) + marginDays;
    // Julian dates of 0001-01-01 and of the day after the limit's last, 0h UTC.
    const double earliest = Calendar::dayMonthYearToDays(1, 1, 1, true) - 0.5;
    // Julian days begin at noon, so midnight lies half a day below the day's number: 2000-01-01
    // has number 2451545 and begins at 2451544.5.
    const double latest = Calendar::dayMonthYearToDays(1, 1, limit.lastYear + 1, true) - 0.5;
    const bool one = firstDay == lastDay;
    const std::string days
        = one ? "the day " + first.isoDate() : "the days from " + first.isoDate() + " to " + last.isoDate();
    // Written as a negated comparison so that a start that is not a number is refused too; the end
    // is tested the same way.
    if (!(startUTC >= earliest))
        throw UsageError(days + (one ? " begins" : " begin")
                         + " before 0001-01-01 UTC, the first day whose instants can be written");
    if (!(endUTC <= latest))
        throw UsageError(days + (one ? " runs" : " run") + " past " + std::to_string(limit.lastYear) + "-12-31 UTC, "
                         + limit.why);
}

std::vector<OptionSpec> observerOptionSpecs()
{
    return {
        {"latitude", "DEG", "observer latitude instead of the stored one"},
        {"longitude", "DEG", "observer longitude instead of the stored one"},
        {"elevation", "M", "observer elevation in metres (default 0)"},
    };
}

} // namespace Host
