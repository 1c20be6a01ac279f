/*
 * Converts between platform instants, Julian dates and civil date components, and makes short and
 * long time-of-day texts. Plain conversions are linear in the instant, and the TD forms add a pass
 * through Calendar's deltaT conversions. Components first become a local Julian date, from which
 * the zone's offset is subtracted to reach UTC. The texts share two lazily built formatter pairs,
 * each with its own mutex and memory of recent results, which must be dropped after the current
 * locale changes.
 */
#include "calendar/JulianDate.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "calendar/RecentTimeStrings.h"
#include "platform/Calendar.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "toolbox/MathConstants.h"

namespace JulianDate {

namespace {

// A pair of cached time formatters, one without and one with the zone name,
// made on first use for the locale current at that moment. Both are used
// only under the pair's mutex.
struct TimeFormatterPair {
    const char* plainTemplate;
    const char* zoneTemplate;
    std::mutex mutex;
    std::unique_ptr<Platform::DateFormatter> plain;
    std::unique_ptr<Platform::DateFormatter> withZone;
    // Holds finished texts keyed by seconds, zone and showZone. They depend on the formatters'
    // locale, so they must be cleared whenever the formatters are.
    Calendar::RecentTimeStrings recent; // what plain and withZone made

    // Only the pointers are kept, so the template strings must outlive the pair; the callers below
    // pass string literals.
    TimeFormatterPair(const char* plainT, const char* zoneT) : plainTemplate(plainT), zoneTemplate(zoneT) {}

    static std::unique_ptr<Platform::DateFormatter> make(const char* dateTemplate)
    {
        auto formatter = std::make_unique<Platform::DateFormatter>();
        const Platform::Locale locale = Platform::Locale::currentLocale();
        formatter->setLocale(locale);
        // The pattern is derived from the same locale object the formatter was given, so field
        // order and wording agree even if the current locale changes meanwhile.
        formatter->setDateFormat(Platform::DateFormatter::dateFormatFromTemplate(dateTemplate, 0, locale));
        return formatter;
    }

    std::string format(const Platform::Date& date, const Platform::TimeZone::Ptr& zone, bool alwaysIncludeTimeZone)
    {
        if (!zone || !std::isfinite(date.timeIntervalSinceReferenceDate())) {
            return {};
        }
        // Compares zone handles, not zone rules: a separate object describing the default zone
        // still gets its name shown.
        const bool showZone = alwaysIncludeTimeZone || zone != Platform::TimeZone::defaultTimeZone();
        const double seconds = date.timeIntervalSinceReferenceDate();
        // Held from lookup to storing, because the formatters are built and used here and `known`
        // points into `recent`; the returned copy is made before the lock is released.
        std::lock_guard<std::mutex> lock(mutex);
        if (const std::string* known = recent.find(seconds, zone, showZone)) {
            return *known;
        }
        std::unique_ptr<Platform::DateFormatter>& formatter = showZone ? withZone : plain;
        if (!formatter) {
            formatter = make(showZone ? zoneTemplate : plainTemplate);
        }
        std::string text = formatter->stringFromDate(date, zone);
        recent.add(seconds, zone, showZone, text);
        return text;
    }

    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        plain.reset();
        withZone.reset();
        recent.clear();
    }
};

TimeFormatterPair& shortFormatters()
{
    // Built once, on the first call, and shared by every caller afterwards; the language makes
    // that initialisation thread-safe.
    static TimeFormatterPair pair("j:mm a", "j:mm a zzz");
    return pair;
}

TimeFormatterPair& longFormatters()
{
    static TimeFormatterPair pair("j:mm:ss a", "j:mm:ss a zzz");
    return pair;
}

using Math::kNaN;

double fraction(double x)
{
    // Measured up from the floor, so negative input also counts forward: -0.25 gives 0.75.
    return x - std::floor(x);
}

} // namespace

double julianDateUTC(const Platform::Date& date)
{
    // For example, 43200 seconds after the reference instant gives 2451911.0, noon of 1 January
    // 2001.
    return Calendar::macos_julianDateOffset + date.timeIntervalSinceReferenceDate() * Calendar::macos_julianDateScale;
}

double julianDateTD(const Platform::Date& date)
{
    return Calendar::convertUTCToTDT(julianDateUTC(date));
}

Platform::Date dateWithJulianDateUTC(double julianDateUTC)
{
    // Doubles of this size are about 40 microseconds apart, so an instant sent through a Julian
    // date and back may shift by that order.
    return Platform::Date((julianDateUTC - Calendar::macos_julianDateOffset) / Calendar::macos_julianDateScale);
}

Platform::Date dateWithJulianDateTD(double julianDateTD)
{
    return dateWithJulianDateUTC(Calendar::convertTDTToUTC(julianDateTD));
}

std::string shortTimeString(const Platform::Date& date)
{
    return shortTimeStringForTimeZone(date, Application::applicationTimeZone(), false);
}

std::string shortTimeStringWithTimeZone(const Platform::Date& date)
{
    return shortTimeStringForTimeZone(date, Application::applicationTimeZone(), true);
}

std::string shortTimeStringForTimeZone(const Platform::Date& date, const Platform::TimeZone::Ptr& zone,
                                       bool alwaysIncludeTimeZone)
{
    return shortFormatters().format(date, zone, alwaysIncludeTimeZone);
}

std::string longTimeString(const Platform::Date& date)
{
    return longTimeStringForTimeZone(date, Application::applicationTimeZone(), false);
}

std::string longTimeStringForTimeZone(const Platform::Date& date, const Platform::TimeZone::Ptr& zone,
                                      bool alwaysIncludeTimeZone)
{
    return longFormatters().format(date, zone, alwaysIncludeTimeZone);
}

void resetCachedTimeFormatters()
{
    shortFormatters().reset();
    longFormatters().reset();
}

void useHourCycle(int hours)
{
    const Platform::Locale current = Platform::Locale::currentLocale();
    const Platform::Locale wanted = current.withHourCycle(hours);
    if (wanted != current) {
        // The locale is set before the caches are dropped; in the reverse order another thread
        // could rebuild a formatter for the old locale in between.
        Platform::Locale::setCurrentLocale(wanted);
        resetCachedTimeFormatters();
    }
}

double localJulianDateUTC(const Platform::DateComponents& components)
{
    using Platform::DateComponents;
    if (!DateComponents::isDefined(components.year) || !DateComponents::isDefined(components.month)
        || !DateComponents::isDefined(components.day)) {
        return kNaN;
    }
    // Undefined fields become 0 before the sign test, so their marker value never reaches it.
    const auto orZero = [](long field) { return DateComponents::isDefined(field) ? field : 0L; };
    const long hour = orZero(components.hour);
    const long minute = orZero(components.minute);
    const long second = orZero(components.second);
    const long nanosecond = orZero(components.nanosecond);
    // Only negative values are refused here. An hour of 25 passes and simply adds 90000 seconds,
    // running into the next day.
    if (components.month < 0 || components.day < 0 || hour < 0 || minute < 0 || second < 0 || nanosecond < 0) {
        return kNaN;
    }
    // Beyond this the day number no longer fits; no civil calendar reaches it.
    constexpr long kYearLimit = 5000000;
    // The limits also keep the narrowing casts to int below from losing digits.
    if (components.year > kYearLimit || components.year < -kYearLimit || components.month > 12000
        || components.day > 1000000) {
        return kNaN;
    }
    // A positive year in era 0 is turned astronomical: 44 becomes -43. Zero and negative years are
    // taken as astronomical already.
    const long year = (components.year > 0 && components.era == 0) ? 1 - components.year : components.year;
    Calendar::Date date;
    date.setDate(static_cast<int>(components.month), static_cast<int>(components.day), static_cast<int>(year));
    const double secondsOfDay
        = static_cast<double>(nanosecond) * 1e-9 + static_cast<double>((hour * 60 + minute) * 60 + second);
    // The floor yields the whole day number and the final 0.5 moves back from noon to midnight.
    // For 06:00 on 1 January 2001: 2451911 + 0.25 - 0.5 = 2451910.75.
    return std::floor(date.julianDate() + 0.5) + secondsOfDay / 86400.0 - 0.5;
}

double julianDateUTC(const Platform::DateComponents& components)
{
    const double local = localJulianDateUTC(components);
    if (std::isnan(local) || !components.timeZone) {
        return local;
    }
    // The components' instant comes from their calendar; without one it is
    // read as Gregorian, which is what the local Julian date assumes.
    std::optional<Platform::Date> instant = components.date();
    if (!instant) {
        instant = Platform::Calendar::gregorianCalendar()->dateFromComponents(components);
    }
    // If neither calendar yields an instant, the offset is looked up at the local reading taken as
    // UTC.
    const double at = instant ? instant->timeIntervalSinceReferenceDate()
                              : (local - Calendar::macos_julianDateOffset) / Calendar::macos_julianDateScale;
    // Offsets are positive east, hence the subtraction: at +3600 seconds, local 2451910.5 becomes
    // about 2451910.4583.
    return local - components.timeZone->secondsFromGMTForDate(at) / 86400.0;
}

long normalizedEra(const Platform::DateComponents& components)
{
    // Pairs with positiveYear: year -43 reads as era 0, year 44, and year 0 as era 0, year 1.
    return components.year <= 0 ? 0 : components.era;
}

long positiveYear(const Platform::DateComponents& components)
{
    return components.year <= 0 ? 1 - components.year : components.year;
}

long astronomicalYear(const Platform::DateComponents& components)
{
    if (components.era >= 1) {
        return components.year;
    }
    return components.year > 0 ? 1 - components.year : components.year;
}

// The platform applies the zone's offset here, whereas the local variant below only attaches the
// zone and reads the date as it stands.
Platform::DateComponents dateComponentsWithJulianDateUTC(double julianDateUTC, const Platform::TimeZone::Ptr& zone)
{
    const Platform::Date date = dateWithJulianDateUTC(julianDateUTC);
    return Platform::Calendar::gregorianCalendar()->componentsInTimeZone(zone, date);
}

Platform::DateComponents dateComponentsWithLocalJulianDateUTC(double localJulianDateUTC,
                                                              const Platform::TimeZone::Ptr& zone)
{
    Platform::DateComponents components;
    components.timeZone = zone;
    components.calendar = Platform::Calendar::gregorianCalendar();
    // Written as a negated comparison so that NaN, which fails every comparison, also lands here.
    // The result then carries just the zone and calendar.
    if (!(std::fabs(localJulianDateUTC) < 1.0e9)) {
        return components; // no civil date to read (NaN, infinities, far beyond any calendar)
    }
    double day = 0.0;
    int month = 0;
    int year = 0;
    Calendar::dayMonthYearForJulianDate(localJulianDateUTC, day, month, year, localJulianDateUTC >= 2299160.5);

    // Day number 2451911, a Monday, gives 2451912 % 7 = 1, so 0 is Sunday; the field stored below
    // is one higher. The remainder takes the dividend's sign, hence the correction for negative
    // dates.
    long weekday = static_cast<long>(std::trunc(localJulianDateUTC + 0.5) + 1.0) % 7;
    if (weekday < 0) {
        weekday += 7;
    }

    // Adding 0.5 makes the fraction start at midnight: 2451910.75 gives 0.25, or 21600 seconds,
    // hour 6. Each unit is truncated and removed before the next, so nothing is rounded up into a
    // larger unit.
    double seconds = fraction(localJulianDateUTC + 0.5) * 86400.0;
    const long hour = static_cast<long>(std::trunc(seconds / 3600.0));
    seconds -= hour * 3600.0;
    const long minute = static_cast<long>(std::trunc(seconds / 60.0));
    seconds -= minute * 60.0;
    const long second = static_cast<long>(std::trunc(seconds));
    const long nanosecond = static_cast<long>(std::trunc((seconds - second) * 1e9));

    // The day's fraction is dropped because the time fields already carry it.
    components.day = static_cast<long>(std::trunc(day));
    components.month = month;
    // Astronomical years below 1 are counted backwards, 0 becoming 1 and -43 becoming 44; the era
    // set below is what tells them apart from positive years.
    components.year = year < 1 ? 1 - year : year;
    components.hour = hour;
    components.minute = minute;
    components.second = second;
    components.nanosecond = nanosecond;
    components.weekday = weekday + 1;
    components.era = year > 0 ? 1 : 0;
    return components;
}

} // namespace JulianDate
