#include "calendar/LocalDay.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "calendar/JulianCalendar.h"

namespace Calendar {

namespace {

double platformSecondsOfJulianDateUTC(double julianDateUTC)
{
    return (julianDateUTC - macos_julianDateOffset) / macos_julianDateScale;
}

// Julian date (UTC) of the first instant of the date `dayNumber` in the
// zone.
double firstInstantUTC(const Platform::TimeZone& zone, std::int32_t dayNumber)
{
    // The wall time 00:00 of the date as platform seconds read as UTC: the
    // day number of 2001-01-01 is 2451911.
    const double midnightReading = (static_cast<double>(dayNumber) - 2451911.0) * 86400.0;
    const Platform::TimeZone::LocalTimeInstants instants = zone.instantsForLocalTime(midnightReading);
    // A repeated midnight begins the date at its first reading, a skipped
    // one at the change that ends the gap.
    const double first = instants.first;
    const double exact = macos_julianDateOffset + first * macos_julianDateScale;
    // The documented rounding with the offset in force at that instant
    // names the same instant, except where the clocks jump over or repeat
    // midnight; where it does, its bits are the ones the records have
    // always started from.
    const double offsetDays = zone.secondsFromGMTForDate(first) / 86400.0;
    const double localMidnight = static_cast<double>(dayNumber) - 0.5;
    const double rounded = localMidnight - offsetDays;
    return std::fabs(rounded - exact) * 86400.0 < 1e-3 ? rounded : exact;
}

} // namespace

LocalDay localDayOfDayNumber(const Platform::TimeZone& zone, std::int32_t dayNumber)
{
    LocalDay local;
    local.dayNumber = dayNumber;
    daysToDayMonthYear(dayNumber, true, local.day, local.month, local.year);
    local.startTD = convertUTCToTDT(firstInstantUTC(zone, dayNumber));
    local.endTD = convertUTCToTDT(firstInstantUTC(zone, dayNumber + 1));
    return local;
}

LocalDay localDayOfInstant(const Platform::TimeZone& zone, double instantTD)
{
    const double utc = convertTDTToUTC(instantTD);
    // Day numbers are 32-bit: the years of about ±5.8 million.
    if (!std::isfinite(utc) || std::fabs(utc) > 2.0e9) {
        LocalDay none;
        none.startTD = none.endTD = std::numeric_limits<double>::quiet_NaN();
        return none;
    }
    const double offsetDays = zone.secondsFromGMTForDate(platformSecondsOfJulianDateUTC(utc)) / 86400.0;
    return localDayOfDayNumber(zone, static_cast<std::int32_t>(std::floor(utc + offsetDays + 0.5)));
}

std::string LocalDay::isoDate() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

} // namespace Calendar
