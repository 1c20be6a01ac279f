// Instants and civil dates as the host program reads and writes them.
//
// Instants are Julian dates (UTC) or platform seconds (since 2001-01-01
// 00:00:00 UTC). Local times are in the application time zone.
#pragma once

#include <optional>
#include <string>

#include "platform/TimeZone.h"

namespace Host {

struct CivilDate {
    int year = 0;
    int month = 0; // 1 … 12
    int day = 0;   // 1 … 31
};

// "YYYY-MM-DD" with a real Gregorian date (years 0001 … 9999); none
// otherwise.
std::optional<CivilDate> parseCivilDate(const std::string& text);

// An ISO 8601 instant: "YYYY-MM-DDTHH:MM[:SS[.fraction]]" (or a space in
// place of the T) followed by "Z", "±HH", "±HHMM" or "±HH:MM"; without a
// zone designator the time is local time in `zone` (a reading the clocks
// jump over with the offset before the jump, a repeated one as its first
// occurrence). Returns platform seconds; none when malformed.
std::optional<double> parseIsoInstant(const std::string& text, const Platform::TimeZone& zone);
// The same in the application time zone.
std::optional<double> parseIsoInstant(const std::string& text);

// Julian date (UTC) of local noon of the date in the application time zone.
double julianDateUTCOfLocalNoon(const CivilDate& date);

// Whether an instant (Julian date, UTC) can be written in ISO 8601: finite,
// in the years 1 … 9999.
bool isWritableInstant(double julianDateUTC);

// A Julian date (UTC) as "YYYY-MM-DDTHH:MM:SSZ", or with fractionDigits
// (1 … 6) decimals of the second; rounded, not truncated. "invalid" when
// the date is not finite or outside years 1 … 9999.
std::string isoUTCString(double julianDateUTC, int fractionDigits = 0);

// A Julian date (UTC) as local time in the zone with its offset from UTC,
// "YYYY-MM-DDTHH:MM:SS+HH:MM", rounded to the second; the offset is the
// zone's at that second (a historical offset with seconds ends in ":SS" as
// well). "invalid" as for isoUTCString.
std::string isoLocalString(double julianDateUTC, const Platform::TimeZone& zone);

// A Julian date (UTC) rounded to the nearest whole minute: the instant that
// a clock text without seconds shows.
double julianDateUTCRoundedToMinute(double julianDateUTC);

// The widget's short clock time ("5:31 PM", "17:31 GMT+1") of the instant
// rounded to the nearest minute, in the application time zone: the host's
// text of a time without seconds, which never truncates (the widget's own
// lines keep theirs). Empty for a non-finite date.
std::string shortClockText(double julianDateUTC);

// That minute's local date in the application time zone: "YYYY-MM-DD",
// and in the locale's short form with its weekday ("Sat, Mar 21",
// "Sa., 21. März").
std::string isoDateOfClockText(double julianDateUTC);
std::string shortDateOfClockText(double julianDateUTC);

// The short clock time, after its short date when that minute's local
// date is not `listingDate` ("YYYY-MM-DD"; an empty one: always):
// "10:09 AM GMT+13:45" under a heading of its own day, "Sun, Mar 21 10:09
// AM GMT+13:45" under another's or none.
std::string clockTextOnDate(double julianDateUTC, const std::string& listingDate);

// Julian date (UTC) <-> platform seconds.
double julianDateUTCFromPlatformSeconds(double seconds);
double platformSecondsFromJulianDateUTC(double julianDateUTC);

} // namespace Host
