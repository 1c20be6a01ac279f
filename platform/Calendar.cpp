/*
 * Turns instants into civil date fields and back, with ICU doing the calendar arithmetic. Both
 * conversions build a fresh ICU calendar for each call from the stored identifier and locale plus
 * the zone that applies, so no ICU state is shared between calls or threads through a Calendar.
 * ICU counts in milliseconds, and the finer part of a second is split off before ICU sees the
 * value and added back afterwards. A calendar that ICU cannot build shows up as missing fields in
 * one direction and as no date in the other.
 */
#include "platform/Calendar.h"

#include <algorithm>
#include <cmath>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include "platform/TimeZoneRules.h"

namespace Platform {

namespace {

// Returns null when ICU reports a failure, and both conversions check for that. The zone's rules
// are cloned because an ICU calendar takes ownership of the zone object it is given.
std::unique_ptr<icu::Calendar> makeIcuCalendar(const std::string& identifier, const Locale& locale,
                                               const TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar;
    const icu::Locale icuLocale(locale.localeIdentifier().c_str());
    // Built directly, so a locale that prefers another calendar cannot change the result. Other
    // identifiers reach ICU as the locale's "calendar" keyword.
    if (identifier == "gregorian") {
        calendar = std::make_unique<icu::GregorianCalendar>(zone.rules().clone(), icuLocale, status);
    } else {
        icu::Locale withCalendar(icuLocale);
        withCalendar.setKeywordValue("calendar", identifier.c_str(), status);
        calendar.reset(icu::Calendar::createInstance(zone.rules().clone(), withCalendar, status));
    }
    if (U_FAILURE(status) || !calendar) {
        return nullptr;
    }
    // A wall time repeated by a transition names its first occurrence; one
    // skipped by a transition is read with the offset in force before it.
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // With clocks jumping from 02:00 to 03:00, a wall time of 02:30 is thus taken as 03:30.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    return calendar;
}

} // namespace

Calendar::Calendar(std::string identifier, Locale locale, TimeZone::Ptr zone)
    : _identifier(std::move(identifier)), _locale(std::move(locale)), _timeZone(std::move(zone))
{
    // Ensures that the conversions can dereference the zone without a check. It also means that
    // copyWithTimeZone with an empty zone gives a calendar in the default zone.
    if (!_timeZone) {
        _timeZone = TimeZone::defaultTimeZone();
    }
}

Calendar::Ptr Calendar::currentCalendar()
{
    // First: it gives ICU its default zone, which ICU would otherwise ask
    // the C library for.
    TimeZone::Ptr zone = TimeZone::defaultTimeZone();
    const Locale locale = Locale::currentLocale();
    std::string identifier = "gregorian";
    UErrorCode status = U_ZERO_ERROR;
    // This instance serves only to learn which calendar ICU picks for the locale, "buddhist" for
    // th_TH for example. If that fails, "gregorian" stands.
    std::unique_ptr<icu::Calendar> probe(
        icu::Calendar::createInstance(icu::Locale(locale.localeIdentifier().c_str()), status));
    if (U_SUCCESS(status) && probe && probe->getType() != nullptr) {
        identifier = probe->getType();
    }
    return std::make_shared<const Calendar>(identifier, locale, std::move(zone));
}

Calendar::Ptr Calendar::gregorianCalendar()
{
    return std::make_shared<const Calendar>("gregorian", Locale::currentLocale(), TimeZone::defaultTimeZone());
}

Calendar::Ptr Calendar::copyWithTimeZone(TimeZone::Ptr zone) const
{
    return std::make_shared<const Calendar>(_identifier, _locale, std::move(zone));
}

DateComponents Calendar::componentsInTimeZone(const TimeZone::Ptr& zone, Date date) const
{
    DateComponents components;
    const TimeZone::Ptr& readZone = zone ? zone : _timeZone;
    components.timeZone = readZone;
    // The calendar attached to the result keeps its own zone, even when the fields are read in
    // another one.
    components.calendar = std::make_shared<const Calendar>(_identifier, _locale, _timeZone);
    const double seconds = date.timeIntervalSinceReferenceDate();
    // An infinite or NaN instant has no fields, so only the zone and calendar are filled in.
    if (!std::isfinite(seconds)) {
        return components;
    }
    std::unique_ptr<icu::Calendar> calendar = makeIcuCalendar(_identifier, _locale, *readZone);
    if (!calendar) {
        return components;
    }
    const double millis = exactIcuDateFromReferenceSeconds(seconds);
    // Within a microsecond of the next millisecond counts as on it.
    const double wholeMillis = std::floor(millis + 1e-3);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(wholeMillis, status);
    // ICU calls do nothing once the status holds a failure, so one check after the last read
    // covers them all. The fields are copied to the result only after it, which keeps a failed
    // read from leaving half a date.
    const auto field = [&](UCalendarDateFields f) { return static_cast<long>(calendar->get(f, status)); };
    const long era = field(UCAL_ERA);
    const long year = field(UCAL_YEAR);
    // ICU numbers months from 0, the components from 1; dateFromComponents subtracts the 1 again.
    const long month = field(UCAL_MONTH) + 1;
    const long day = field(UCAL_DATE);
    const long hour = field(UCAL_HOUR_OF_DAY);
    const long minute = field(UCAL_MINUTE);
    const long second = field(UCAL_SECOND);
    const long millisecond = field(UCAL_MILLISECOND);
    const long weekday = field(UCAL_DAY_OF_WEEK);
    if (U_FAILURE(status)) {
        return components;
    }
    components.era = era;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    // For 41.25 ms this gives 41000000 + 250000 nanoseconds. The remainder is negative when the
    // tolerance rounded up, hence the floor at zero.
    components.second = second;
    components.nanosecond
        = millisecond * 1000000 + static_cast<long>(std::max(0.0, std::floor((millis - wholeMillis) * 1e6)));
    components.weekday = weekday;
    return components;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& components) const
{
    if (!DateComponents::isDefined(components.year) || !DateComponents::isDefined(components.month)
        || !DateComponents::isDefined(components.day)) {
        return std::nullopt;
    }
    const TimeZone::Ptr& zone = components.timeZone ? components.timeZone : _timeZone;
    std::unique_ptr<icu::Calendar> calendar = makeIcuCalendar(_identifier, _locale, *zone);
    if (!calendar) {
        return std::nullopt;
    }
    const auto orZero = [](long value) { return DateComponents::isDefined(value) ? value : 0L; };
    const long nanosecond = orZero(components.nanosecond);
    // A new ICU calendar holds the current time; without clearing it, fields not set below would
    // leak into the result.
    calendar->clear();
    if (DateComponents::isDefined(components.era)) {
        calendar->set(UCAL_ERA, static_cast<int32_t>(components.era));
    }
    calendar->set(UCAL_YEAR, static_cast<int32_t>(components.year));
    calendar->set(UCAL_MONTH, static_cast<int32_t>(components.month - 1));
    calendar->set(UCAL_DATE, static_cast<int32_t>(components.day));
    calendar->set(UCAL_HOUR_OF_DAY, static_cast<int32_t>(orZero(components.hour)));
    calendar->set(UCAL_MINUTE, static_cast<int32_t>(orZero(components.minute)));
    calendar->set(UCAL_SECOND, static_cast<int32_t>(orZero(components.second)));
    // Whole milliseconds go through ICU and the rest is added at the end: 41250000 ns is 41 ms
    // here and 250000 ns later. ICU calendars are lenient by default, so 1500 ms carries into the
    // seconds.
    calendar->set(UCAL_MILLISECOND, static_cast<int32_t>(nanosecond / 1000000));
    UErrorCode status = U_ZERO_ERROR;
    const double millis = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const double extraNanoseconds = static_cast<double>(nanosecond % 1000000);
    return Date(referenceSecondsFromIcuDate(millis) + extraNanoseconds * 1e-9);
}

} // namespace Platform
