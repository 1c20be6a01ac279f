/*
 * Moves a held Julian date to another civil day and turns Julian dates into clock texts. The
 * medium text goes through a formatter and a store of recent texts, both kept per thread and so
 * used without a lock; the short text is left to JulianDate. Both refuse non-finite dates before
 * any conversion.
 */
#include "calendar/Date.h"

#include <cmath>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "calendar/RecentTimeStrings.h"
#include "platform/DateFormatter.h"

namespace Calendar {

bool Date::setDate(int month, int day, int year)
{
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day > 5)));
    const int dayNumber = dayMonthYearToDays(day, month, year, gregorian);
    const double shifted = _julianDate + 0.5;
    _julianDate = static_cast<double>(dayNumber) - 1.0 + (shifted - std::floor(shifted));
    return true;
}

std::string Date::getTimeString(double julianDateUTC)
{
    if (!std::isfinite(julianDateUTC)) {
        return {};
    }
    // One formatter per thread, kept between calls: building ICU's formatter
    // costs ten times what formatting with it does. It follows the current
    // locale; the zone is given with every call.
    thread_local Platform::DateFormatter formatter;
    thread_local RecentTimeStrings recent;
    thread_local bool styled = false;
    if (!styled) {
        formatter.setDateStyle(Platform::DateFormatter::Style::none);
        formatter.setTimeStyle(Platform::DateFormatter::Style::mediumStyle);
        styled = true;
    }
    const Platform::Locale locale = Platform::Locale::currentLocale();
    // The stored texts are keyed by instant and zone but not by locale, so a change of locale has
    // to empty them, or a text in the old locale's form would be returned.
    if (!(formatter.locale() == locale)) {
        formatter.setLocale(locale);
        recent.clear();
    }
    const Platform::Date date = JulianDate::dateWithJulianDateUTC(julianDateUTC);
    // The zone is read once and serves the lookup, the formatting and the storing, so a zone set
    // meanwhile on another thread cannot file a text under the wrong key.
    const Platform::TimeZone::Ptr zone = Application::applicationTimeZone();
    if (const std::string* known = recent.find(date.timeIntervalSinceReferenceDate(), zone, false)) {
        return *known;
    }
    std::string text = formatter.stringFromDate(date, zone);
    recent.add(date.timeIntervalSinceReferenceDate(), zone, false, text);
    return text;
}

std::string Date::getShortTimeString(double julianDateUTC)
{
    if (!std::isfinite(julianDateUTC)) {
        return {};
    }
    return JulianDate::shortTimeString(JulianDate::dateWithJulianDateUTC(julianDateUTC));
}

} // namespace Calendar
