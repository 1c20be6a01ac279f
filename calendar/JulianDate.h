#pragma once
// Bridges between the engine's Julian dates and the platform's instants
// (Platform::Date) and civil date components (Platform::DateComponents),
// and the short and long time-of-day texts of an instant.
//
// A "local Julian date" is a Julian date whose clock reading is a local
// wall-clock time with no zone applied: midnight of a local calendar day d
// is (day number of d) - 0.5.

#include <string>

#include "platform/DateComponents.h"
#include "platform/Date.h"
#include "platform/TimeZone.h"

namespace JulianDate {

// ---- Instants ---------------------------------------------------------

// Julian date (UTC) of the instant: 2451910.5 + seconds / 86400.
double julianDateUTC(const Platform::Date& date);
// Calendar::convertUTCToTDT of julianDateUTC.
double julianDateTD(const Platform::Date& date);
// The instant of a Julian date (UTC).
Platform::Date dateWithJulianDateUTC(double julianDateUTC);
// The instant of a Julian date (TD), through Calendar::convertTDTToUTC.
Platform::Date dateWithJulianDateTD(double julianDateTD);

// Time of day, short form ("j:mm a" in the current locale), in the
// application time zone, without zone name unless that zone is not the
// default-zone object.
std::string shortTimeString(const Platform::Date& date);
// The same, always with the zone name.
std::string shortTimeStringWithTimeZone(const Platform::Date& date);
// Time of day, short form, in `zone`; the zone name ("zzz") is shown when
// `alwaysIncludeTimeZone` is true or `zone` is not the very object that
// Platform::TimeZone::defaultTimeZone() returns. Empty for a non-finite
// instant or a null zone.
std::string shortTimeStringForTimeZone(const Platform::Date& date, const Platform::TimeZone::Ptr& zone,
                                       bool alwaysIncludeTimeZone);
// Time of day with seconds ("j:mm:ss a"), application time zone.
std::string longTimeString(const Platform::Date& date);
// The long form in `zone`, the zone name shown as for the short form.
std::string longTimeStringForTimeZone(const Platform::Date& date, const Platform::TimeZone::Ptr& zone,
                                      bool alwaysIncludeTimeZone);

// Drops the four cached time formatters, so that the next time text is
// made for the then-current locale (after a change of locale). The
// formatters otherwise keep the locale and pattern they were made with.
void resetCachedTimeFormatters();

// Puts the current locale's clock on `hours` (12 or 24; 0: the locale's
// own, Platform::Locale::withHourCycle) and, when that changes it, drops the
// cached formatters, so that every time text, AM/PM included, follows.
void useHourCycle(int hours);

// ---- Date components --------------------------------------------------

// Local Julian date of the components: Julian calendar up to 5 October
// 1582, Gregorian after. NaN when month, day, hour, minute, second or
// nanosecond is negative, or when year, month or day is undefined;
// undefined time-of-day fields count as 0, an undefined era as era 1.
double localJulianDateUTC(const Platform::DateComponents& components);
// Julian date (UTC) of the components in their zone: localJulianDateUTC
// minus the zone's offset at the components' instant (no offset without a
// zone).
double julianDateUTC(const Platform::DateComponents& components);
// 0 when year <= 0, otherwise the era.
long normalizedEra(const Platform::DateComponents& components);
// 1 - year when year <= 0, otherwise the year.
long positiveYear(const Platform::DateComponents& components);
// Astronomical year (year 0 is 1 BC): the year in era 1 or later; in era 0
// 1 - year for a positive year, the year itself otherwise.
long astronomicalYear(const Platform::DateComponents& components);

// The platform's Gregorian decomposition of the instant in the zone.
Platform::DateComponents dateComponentsWithJulianDateUTC(double julianDateUTC, const Platform::TimeZone::Ptr& zone);
// Components computed by the engine from a local Julian date: day, month,
// era and year, weekday, hour, minute, second and nanosecond, with the zone
// and a new Gregorian calendar.
Platform::DateComponents dateComponentsWithLocalJulianDateUTC(double localJulianDateUTC,
                                                              const Platform::TimeZone::Ptr& zone);

} // namespace JulianDate
