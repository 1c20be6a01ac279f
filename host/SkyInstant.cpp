/*
 * Writes an instant as a JSON object, as a line of text or as a local date, leaving the wording of
 * each part to host/TimeText.h. The overloads that take a Julian date TD convert it to a
 * Calendar::Instant and call their counterpart, so both forms give the same output.
 */
#include "host/SkyInstant.h"

#include <cmath>

#include "calendar/ApplicationTimeZone.h"
#include "host/TimeText.h"

namespace Host {

void writeInstantJson(JsonWriter& json, const Calendar::Instant& instant)
{
    const double utc = instant.julianDateUTC();
    json.beginObject();
    json.key("utc").string(isoUTCString(utc, 3));
    json.key("local").string(shortClockText(utc));
    json.key("localISO").string(isoLocalString(utc, *Application::applicationTimeZone()));
    json.key("julianDateTD").number(instant.julianDateTD());
    json.endObject();
}

void writeInstantJson(JsonWriter& json, double julianDateTD)
{
    writeInstantJson(json, Calendar::Instant::fromJulianDateTD(julianDateTD));
}

std::string instantText(const Calendar::Instant& instant, const std::string& listingDate)
{
    const double utc = instant.julianDateUTC();
    return clockTextOnDate(utc, listingDate) + " (" + isoUTCString(utc) + ")";
}

std::string instantText(double julianDateTD, const std::string& listingDate)
{
    return instantText(Calendar::Instant::fromJulianDateTD(julianDateTD), listingDate);
}

std::string localDateText(const Calendar::Instant& instant, const Platform::TimeZone& zone)
{
    // The date is the first ten characters of the ISO text; the shorter "invalid" of an instant
    // out of range comes through whole.
    return isoLocalString(instant.julianDateUTC(), zone).substr(0, 10);
}

std::string localDateText(double julianDateTD, const Platform::TimeZone& zone)
{
    return localDateText(Calendar::Instant::fromJulianDateTD(julianDateTD), zone);
}

double rounded(double value, int decimals)
{
    // Halves round away from zero: 2.5 to 0 decimals gives 3, -2.5 gives -3.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace Host
