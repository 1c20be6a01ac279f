/*
 * Converts between text, civil dates and three counts of time: Julian dates UTC, seconds since
 * 1970 and the platform's seconds from its own reference date. The parsers check the text piece by
 * piece, advancing one shared position, and return nullopt at the first thing that does not fit.
 * The ISO writers go the other way: they round once to a whole number of the smallest unit shown
 * and split that with integer arithmetic, so no field can carry into another afterwards. The clock
 * and date texts for people share one rounding to the minute, which keeps them in agreement around
 * midnight.
 */
#include "host/TimeText.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/Date.h"
#include "calendar/Instant.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "platform/Clock.h"
#include "platform/TimeZone.h"

namespace Host {

namespace {

// The Julian Day Number of 1970-01-01.
constexpr std::int64_t kUnixEpochDayNumber = 2440588;

// Days since 1970-01-01 of a proleptic Gregorian date, and back, through
// the calendar's day numbers.
std::int64_t daysFromCivil(int year, int month, int day)
{
    return Calendar::dayMonthYearToDays(day, month, year, true) - kUnixEpochDayNumber;
}

CivilDate civilFromDays(std::int64_t days)
{
    CivilDate date;
    Calendar::daysToDayMonthYear(static_cast<int>(days + kUnixEpochDayNumber), true, date.day, date.month, date.year);
    return date;
}

// "YYYY-MM-DDTHH:MM:SS" of a day since 1970-01-01 and a second of that day.
std::string dateTimeText(std::int64_t days, std::int64_t secondsOfDay)
{
    // secondsOfDay must lie from 0 to 86399, which the callers ensure by borrowing a day for
    // negative remainders. 23472 becomes 06:31:12.
    const CivilDate date = civilFromDays(days);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month, date.day,
                  static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
                  static_cast<int>(secondsOfDay % 60));
    return buffer;
}

bool isLeapYear(int year)
{
    // 2000 is a leap year through the last test; 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must already be known to lie from 1 to 12.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Reads exactly `count` digits at text[pos], advancing pos.
bool readDigits(const std::string& text, std::size_t& pos, int count, int& value)
{
    // On failure pos stays where it was, but `value` may already hold some of the digits, so
    // callers must not use it then.
    if (pos + count > text.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool readDate(const std::string& text, std::size_t& pos, CivilDate& date)
{
    if (!readDigits(text, pos, 4, date.year)) return false;
    if (pos >= text.size() || text[pos++] != '-') return false;
    if (!readDigits(text, pos, 2, date.month)) return false;
    if (pos >= text.size() || text[pos++] != '-') return false;
    if (!readDigits(text, pos, 2, date.day)) return false;
    // The order matters: the month is checked before daysInMonth uses it as an index. 2025-02-29
    // is refused here, 2024-02-29 accepted.
    return date.year >= 1 && date.month >= 1 && date.month <= 12 && date.day >= 1
        && date.day <= daysInMonth(date.year, date.month);
}

double secondsFromUnixTime(double unixSeconds)
{
    // The reference date's own Unix time is subtracted, so the reference date itself becomes 0.
    return unixSeconds - Platform::Clock::unixTimeOfReferenceDate;
}

// Platform seconds of a local wall-clock reading (given as if it were UTC)
// in `zone`: the zone's own lookup. A reading the clocks jump over is read
// with the offset before the jump, one the clocks repeat as its first
// occurrence.
double platformSecondsOfLocalTime(double localSeconds, const Platform::TimeZone& zone)
{
    const Platform::TimeZone::LocalTimeInstants instants = zone.instantsForLocalTime(localSeconds);
    return instants.kind == Platform::TimeZone::LocalTimeInstants::Kind::skipped ? instants.second : instants.first;
}

} // namespace

std::optional<CivilDate> parseCivilDate(const std::string& text)
{
    CivilDate date;
    std::size_t pos = 0;
    // Anything after the day is refused, so a full timestamp does not pass as a date.
    if (!readDate(text, pos, date) || pos != text.size()) return std::nullopt;
    return date;
}

std::optional<double> parseIsoInstant(const std::string& text)
{
    // The application's zone matters only for a text without "Z" or an offset.
    return parseIsoInstant(text, *Application::applicationTimeZone());
}

std::optional<double> parseIsoInstant(const std::string& text, const Platform::TimeZone& zone)
{
    CivilDate date;
    std::size_t pos = 0;
    if (!readDate(text, pos, date)) return std::nullopt;
    if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')) return std::nullopt;
    ++pos;
    int hour = 0, minute = 0, second = 0;
    double fraction = 0.0;
    if (!readDigits(text, pos, 2, hour)) return std::nullopt;
    if (pos >= text.size() || text[pos++] != ':') return std::nullopt;
    if (!readDigits(text, pos, 2, minute)) return std::nullopt;
    // Seconds are optional, and a fraction can only follow seconds: "06:41" and "06:41:12.5" are
    // read, "06:41.5" is not.
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!readDigits(text, pos, 2, second)) return std::nullopt;
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos;
            // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01.
            double scale = 0.1;
            const std::size_t start = pos;
            while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                fraction += (text[pos] - '0') * scale;
                scale /= 10.0;
                ++pos;
            }
            // A point or comma with no digit after it is an error, not a zero fraction.
            if (pos == start) return std::nullopt;
        }
    }
    // 24:00 is not accepted; a leap second 60 is read as the next second.
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;

    // Plain addition carries a second of 60 by itself: 23:59:60 comes to 86400 seconds, midnight
    // of the next day.
    const double civilSeconds = static_cast<double>(daysFromCivil(date.year, date.month, date.day)) * 86400.0
        + hour * 3600.0 + minute * 60.0 + second + fraction;

    // With neither "Z" nor an offset the reading is local time in `zone`. This return also
    // guarantees that text[pos] exists for the tests that follow.
    if (pos == text.size()) return platformSecondsOfLocalTime(secondsFromUnixTime(civilSeconds), zone);
    if ((text[pos] == 'Z' || text[pos] == 'z') && pos + 1 == text.size()) return secondsFromUnixTime(civilSeconds);
    if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int offsetHours = 0, offsetMinutes = 0;
    if (!readDigits(text, pos, 2, offsetHours)) return std::nullopt;
    // "+05", "+0530" and "+05:30" are all accepted; "+05:" fails because two digits must follow
    // the colon.
    if (pos < text.size()) {
        if (text[pos] == ':') ++pos;
        if (!readDigits(text, pos, 2, offsetMinutes)) return std::nullopt;
    }
    if (pos != text.size() || offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    // Local time is ahead of UTC by a positive offset, so the offset is subtracted: 08:41+02:00 is
    // 06:41 UTC.
    return secondsFromUnixTime(civilSeconds - sign * (offsetHours * 3600.0 + offsetMinutes * 60.0));
}

double julianDateUTCOfLocalNoon(const CivilDate& date)
{
    // 43200 seconds is twelve hours. Noon is taken on the zone's clock, so the result follows the
    // offset in force on that date.
    const double localNoon = static_cast<double>(daysFromCivil(date.year, date.month, date.day)) * 86400.0 + 43200.0;
    return julianDateUTCFromPlatformSeconds(
        platformSecondsOfLocalTime(secondsFromUnixTime(localNoon), *Application::applicationTimeZone()));
}

// The upper bound is excluded and NaN and infinities are refused, which keeps the later
// conversions to integers within range.
bool isWritableInstant(double julianDateUTC)
{
    // 0001-01-01T00:00Z and 10000-01-01T00:00Z: outside them the text would
    // not be ISO 8601.
    return std::isfinite(julianDateUTC) && julianDateUTC >= 1721425.5 && julianDateUTC < 5373484.5;
}

std::string isoUTCString(double julianDateUTC, int fractionDigits)
{
    // Out-of-range requests are clamped to 0 to 6 digits rather than refused.
    if (fractionDigits < 0) fractionDigits = 0;
    if (fractionDigits > 6) fractionDigits = 6;
    if (!isWritableInstant(julianDateUTC)) return "invalid";
    std::int64_t unitsPerSecond = 1;
    for (int i = 0; i < fractionDigits; ++i) unitsPerSecond *= 10;
    // Round once, in the smallest unit shown, so 59.9996 s never prints as 60.
    const double unixUnits = std::round((julianDateUTC - Calendar::kUnixEpochJulianDate) * 86400.0 * unitsPerSecond);
    const std::int64_t units = static_cast<std::int64_t>(unixUnits);
    const std::int64_t unitsPerDay = 86400 * unitsPerSecond;
    std::int64_t days = units / unitsPerDay;
    std::int64_t rest = units % unitsPerDay;
    // Integer division truncates towards zero, so instants before 1970 leave a negative remainder.
    // One second before the epoch gives days 0 and rest -1, which become day -1 and 86399:
    // 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += unitsPerDay;
        --days;
    }
    const std::int64_t fraction = rest % unitsPerSecond;
    std::string text = dateTimeText(days, rest / unitsPerSecond);
    // Room for any long long, though the fraction has at most six digits.
    char buffer[24];
    if (fractionDigits > 0) {
        // Padding with zeros keeps the place value: 42 milliseconds print as ".042", not ".42".
        std::snprintf(buffer, sizeof buffer, ".%0*lld", fractionDigits, static_cast<long long>(fraction));
        text += buffer;
    }
    return text + "Z";
}

std::string isoLocalString(double julianDateUTC, const Platform::TimeZone& zone)
{
    if (!isWritableInstant(julianDateUTC)) return "invalid";
    const std::int64_t utcSeconds
        = static_cast<std::int64_t>(std::round((julianDateUTC - Calendar::kUnixEpochJulianDate) * 86400.0));
    // The offset of the second shown, so that the text is one consistent
    // reading of the clock even beside a change of offset.
    const std::int64_t offset = zone.secondsFromGMTForDate(secondsFromUnixTime(static_cast<double>(utcSeconds)));
    const std::int64_t local = utcSeconds + offset;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // The same borrowing as in isoUTCString, here also needed when a negative offset takes an
    // instant early on 1970-01-01 back into 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // The sign is printed once and the parts come from the magnitude, since dividing a negative
    // offset would give negative minutes too. -12600 becomes "-03:30".
    const std::int64_t magnitude = offset < 0 ? -offset : offset;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", offset < 0 ? '-' : '+', static_cast<int>(magnitude / 3600),
                  static_cast<int>(magnitude / 60 % 60));
    std::string text = dateTimeText(days, rest) + buffer;
    // Seconds are added only for offsets that are not whole minutes: -17762 prints as "-04:56:02".
    if (magnitude % 60 != 0) {
        std::snprintf(buffer, sizeof buffer, ":%02d", static_cast<int>(magnitude % 60));
        text += buffer;
    }
    return text;
}

double julianDateUTCRoundedToMinute(double julianDateUTC)
{
    // A day has 1440 minutes. Rounding is to the nearest one, so 06:41:40 becomes 06:42.
    const double minutes = std::round((julianDateUTC - Calendar::kUnixEpochJulianDate) * 1440.0);
    return Calendar::kUnixEpochJulianDate + minutes / 1440.0;
}

std::string shortClockText(double julianDateUTC)
{
    return Calendar::Date::getShortTimeString(julianDateUTCRoundedToMinute(julianDateUTC));
}

std::string isoDateOfClockText(double julianDateUTC)
{
    // The date belongs to the rounded minute, not to the raw instant: at 23:59:40 local time the
    // clock text shows midnight, and this gives the next day's date to match.
    const std::string text
        = isoLocalString(julianDateUTCRoundedToMinute(julianDateUTC), *Application::applicationTimeZone());
    return text == "invalid" ? text : text.substr(0, 10);
}

std::string shortDateOfClockText(double julianDateUTC)
{
    // NaN and infinities yield an empty text, where the ISO functions say "invalid".
    if (!std::isfinite(julianDateUTC)) return {};
    // The locale's pattern and formatter are built once per locale and
    // thread (a pattern generator takes some 0.2 ms, and a year of planets
    // asks for hundreds of these dates); the zone is given at each call.
    struct Kept {
        std::string localeIdentifier;
        std::unique_ptr<Platform::DateFormatter> formatter;
    };
    thread_local Kept kept;
    const Platform::Locale locale = Platform::Locale::currentLocale();
    // The formatter is rebuilt only on a thread's first call or after the current locale's
    // identifier has changed. The identifier is stored last, once the formatter is fully set up.
    if (!kept.formatter || kept.localeIdentifier != locale.localeIdentifier()) {
        kept.formatter = std::make_unique<Platform::DateFormatter>();
        kept.formatter->setLocale(locale);
        kept.formatter->setDateFormat(Platform::DateFormatter::dateFormatFromTemplate("EEEdMMM", 0, locale));
        kept.localeIdentifier = locale.localeIdentifier();
    }
    return kept.formatter->stringFromDate(
        JulianDate::dateWithJulianDateUTC(julianDateUTCRoundedToMinute(julianDateUTC)),
        Application::applicationTimeZone());
}

std::string clockTextOnDate(double julianDateUTC, const std::string& listingDate)
{
    const std::string clock = shortClockText(julianDateUTC);
    // The date is left out only when it equals the listing's; an empty listingDate always gets it.
    if (!listingDate.empty() && isoDateOfClockText(julianDateUTC) == listingDate) return clock;
    return shortDateOfClockText(julianDateUTC) + " " + clock;
}

double julianDateUTCFromPlatformSeconds(double seconds)
{
    // A linear conversion: the offset is the Julian date at platform second 0, the scale the days
    // in one second.
    return Calendar::macos_julianDateOffset + seconds * Calendar::macos_julianDateScale;
}

double platformSecondsFromJulianDateUTC(double julianDateUTC)
{
    // Inverts julianDateUTCFromPlatformSeconds with the same two constants, so the two must be
    // changed together.
    return (julianDateUTC - Calendar::macos_julianDateOffset) / Calendar::macos_julianDateScale;
}

} // namespace Host
