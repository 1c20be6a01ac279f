#pragma once
// The engine's clock and calendar.
//
// Every date inside the engine is a Julian date in days held in a double,
// the day beginning at noon. Names ending in UTC are on universal time, names
// ending in TD or TDT on dynamical time; TD = UTC + deltaT / 86400.
// Day numbers are signed 32-bit Julian Day Numbers (the Julian date at noon
// of a civil day); calendar years are astronomical (year 0 is 1 BC).
// A `gregorian` flag selects the proleptic Gregorian calendar (true) or the
// Julian calendar (false).
//
// No function here throws. NaN dates pass through the scale conversions.

#include <cstdint>

#include "calendar/Date.h"

namespace Calendar {

// Days in each month (index month - 1); the 13th entry is 0.
extern const std::int32_t julianDaysInMonth[13];
extern const std::int32_t julianLeapYearDaysInMonth[13];
// Days of the year before the first of each month (index month - 1); the
// 13th entry is the length of the year.
extern const std::int32_t julianDaysToMonth[13];
extern const std::int32_t julianLeapYearDaysToMonth[13];

// Julian date (UTC) of the platform's reference instant 2001-01-01 00:00:00 UTC.
inline constexpr double macos_julianDateOffset = 2451910.5;
// Days per second: a platform instant t has the Julian date (UTC)
// macos_julianDateOffset + t * macos_julianDateScale.
inline constexpr double macos_julianDateScale = 1.0 / 86400.0;

// Julian date (TD) of now, from the platform clock (Platform::Clock) through deltaT.
double getCurrentJulianDateTD();

// Universal time to dynamical time; at most three deltaT evaluations.
// NaN comes back unchanged.
double convertUTCToTDT(double julianDateUTC);
// Dynamical time to universal time, deltaT taken at the TD date itself.
// NaN comes back unchanged.
double convertTDTToUTC(double julianDateTD);

// deltaT = TD - UT in seconds at a Julian date: the piecewise polynomials
// of Espenak and Meeus (2006), constant within a calendar month. Keeps no
// state.
double getDeltaT(double julianDate);
// The same model at a decimal year (year + (month - 0.5) / 12 for the
// months getDeltaT looks at).
double getDeltaTForDecimalYear(double decimalYear);

// Greenwich mean sidereal time at a Julian date (TD), radians in [0, 2pi);
// NaN for NaN.
double getGreenwichSiderealTimeRad(double julianDateTD);
// The same at a Julian date on universal time (UT1), where the caller has
// its own ΔT: radians in [0, 2pi); NaN for NaN.
double getGreenwichSiderealTimeRadFromUT(double julianDateUT);

// Day number of 1 January of `year`; `isLeapYear` receives whether the year
// is a leap year in the chosen calendar.
int getDaysToYear(int year, bool gregorian, bool& isLeapYear);
// Day number of a calendar date. Month and day are not range-checked.
int dayMonthYearToDays(int day, int month, int year, bool gregorian);
// Splits a day number into a 0-based day of the year and a year. False (and
// all outputs zeroed) outside -2,000,000,000 ... 2,000,000,000.
bool daysToDayOfYear(int days, bool gregorian, int& dayOfYear, int& year, bool& isLeapYear);
// Splits a day number into day (1-31), month (1-12) and year. On failure
// the outputs are 1 January of year -30000 and the result is false.
bool daysToDayMonthYear(int days, bool gregorian, int& day, int& month, int& year);
// Calendar date of a Julian date (Meeus, Astronomical Algorithms, ch. 7);
// `day` carries the fraction of the day. The calendar switches to Gregorian
// at Julian date 2299160.5 whatever `gregorian` says (callers pass true
// exactly from that date on).
void dayMonthYearForJulianDate(double julianDate, double& day, int& month, int& year, bool gregorian);

// Offset of the application time zone from UTC at an instant, in days,
// positive east of Greenwich, daylight saving included. `isDaylightSavingTime`
// receives the zone's daylight-saving flag at that instant. Answers from a
// one-entry cache until the zone's next transition; the cache takes a lock
// of its own, so it may be asked from any thread.
double gmtOffsetForJulianDateUTC(double julianDateUTC, bool& isDaylightSavingTime);
double gmtOffsetForJulianDateUTC(double julianDateUTC);

// Julian date (UTC) of the local midnight (application time zone) at or
// before the instant. The offset at the instant itself is used for the whole
// day, so an instant exactly at local midnight returns itself.
double julianDateRoundedDownToLocalMidnightFromJulianDateUTC(double julianDateUTC);

} // namespace Calendar
