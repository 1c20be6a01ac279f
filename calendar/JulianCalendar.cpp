/*
 * Converts between civil dates and day numbers, between UTC and dynamical time, and from time to
 * sidereal angle. A day number N is the Julian date at noon of its day, so the day begins at N -
 * 0.5. The integer conversions rest on daysToYear64, the day number of 1 January. ΔT is found from
 * the civil month of a date, so the time-scale conversions depend on the calendar ones, and the
 * sidereal time from TD depends on ΔT.
 */
#include "calendar/JulianCalendar.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/Clock.h"
#include "toolbox/MathConstants.h"

namespace Calendar {

const std::int32_t julianDaysInMonth[13] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};
const std::int32_t julianLeapYearDaysInMonth[13] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};
// Days before each month, January at index 0: June is index 5, with 151 days before it. The last
// entry is the length of the year.
const std::int32_t julianDaysToMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const std::int32_t julianLeapYearDaysToMonth[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

namespace {

constexpr std::int64_t kMaxDayNumber = 2000000000;
// Year given for a date that cannot be converted. getDeltaT goes on to use it, so it returns a
// finite ΔT even for NaN.
constexpr int kFallbackYear = -30000;
using Math::kTwoPi;

// Floor division of integers; the day-number formulas divide only
// non-negative operands, but month carrying below does not.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division rounds toward zero, so a negative inexact quotient needs one less: -1 / 12
    // gives 0, and the floor is -1.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

std::int64_t daysToYear64(std::int64_t year, bool gregorian, bool& isLeapYear)
{
    // Counts the leap days up to and including this year, rounding down for negative years as
    // well. A leap year's own 29 February is still ahead on 1 January, so it is taken off again
    // below. Year 0 exists and is a leap year. For 2024 Gregorian: 738760 + 506 - 15 - 1 + 1721061
    // = 2460311.
    const std::int64_t k = year >= 0 ? year / 4 : -((3 - year) / 4);
    if (!gregorian) {
        isLeapYear = (year % 4 == 0);
        return 365 * year + k - (isLeapYear ? 1 : 0) + 1721059;
    }
    isLeapYear = (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
    const std::int64_t centuries = year >= 0 ? (year / 400 - year / 100) : ((99 - year) / 100 - (399 - year) / 400);
    return 365 * year + k + centuries - (isLeapYear ? 1 : 0) + 1721061;
}

// The day number a double Julian date falls on (x + 0.5 truncated toward
// zero); values outside the convertible range, NaN included, become a day
// number that the calendar conversions refuse.
int dayNumberTruncated(double x)
{
    const double n = std::trunc(x + 0.5);
    // The range test is negated so that NaN, which fails every comparison, is caught too. The int
    // maximum lies above kMaxDayNumber, so daysToDayOfYear refuses it.
    if (!(n >= -static_cast<double>(kMaxDayNumber) && n <= static_cast<double>(kMaxDayNumber))) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(n);
}

// A correction in seconds that is zero at 1955 and grows with the square of the distance: about
// -0.06 s at 2024.
double lunarTerm(double y)
{
    const double d = y - 1955.0;
    return -0.000012932 * d * d;
}

// Gives ΔT in seconds from one polynomial per span of years. The tests run in ascending order,
// each relying on the earlier ones having failed, and each span has its own origin, with t in
// years and u in centuries. For 2024.5, t is 24.5 and the result about 74.1 s. The pieces need not
// meet exactly: at 2005 the value drops by about 0.05 s.
double deltaTForDecimalYear(double y)
{
    if (y < -500.0) {
        const double u = (y - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u + lunarTerm(y);
    }
    if (y < 500.0) {
        const double u = y / 100.0;
        return 10583.6
            + u
            * (-1014.41 + u * (33.78311 + u * (-5.952053 + u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
    }
    if (y < 1600.0) {
        const double u = (y - 1000.0) / 100.0;
        return 1574.2
            + u
            * (-556.01 + u * (71.23472 + u * (0.319781 + u * (-0.8503463 + u * (-0.005050998 + u * 0.0083572073)))));
    }
    if (y < 1700.0) {
        const double t = y - 1600.0;
        return 120.0 + t * (-0.9808 + t * (-0.01532 + t / 7129.0));
    }
    if (y < 1800.0) {
        const double t = y - 1700.0;
        return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000.0)));
    }
    if (y < 1860.0) {
        const double t = y - 1800.0;
        return 13.72
            + t
            * (-0.332447
               + t
                   * (0.0068612
                      + t
                          * (0.0041116
                             + t * (-0.00037436 + t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875))))));
    }
    if (y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))))
            + lunarTerm(y);
    }
    if (y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197))) + lunarTerm(y);
    }
    if (y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + t * (0.84493 + t * (-0.0761 + t * 0.0020936)) + lunarTerm(y);
    }
    if (y < 1961.0) {
        const double t = y - 1950.0;
        return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0)) + lunarTerm(y);
    }
    if (y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0)) + lunarTerm(y);
    }
    if (y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))))
            + lunarTerm(y);
    }
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + t * (0.32217 + t * 0.005589) + lunarTerm(y);
    }
    if (y < 2150.0) {
        const double u = (y - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y) + lunarTerm(y);
    }
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

} // namespace

double getCurrentJulianDateTD()
{
    return convertUTCToTDT(macos_julianDateOffset + Platform::Clock::now() * macos_julianDateScale);
}

double convertTDTToUTC(double julianDateTD)
{
    if (std::isnan(julianDateTD)) {
        return julianDateTD;
    }
    return julianDateTD - getDeltaT(julianDateTD) / 86400.0;
}

double convertUTCToTDT(double julianDateUTC)
{
    if (std::isnan(julianDateUTC)) {
        return julianDateUTC;
    }
    // ΔT belongs to the TD date, which is not yet known, so it is first taken at the UTC date. If
    // the estimate falls in the same month, ΔT is unchanged and b is final. Otherwise, as for
    // 23:59:30 on the last day of a month, TD is already in the next month and the sum is redone
    // with that month's ΔT, the one convertTDTToUTC will subtract.
    const double a = getDeltaT(julianDateUTC);
    const double b = julianDateUTC + a / 86400.0;
    const double c = getDeltaT(b);
    if (c == a) {
        return b;
    }
    const double b2 = julianDateUTC + c / 86400.0;
    return julianDateUTC + getDeltaT(b2) / 86400.0;
}

double getDeltaT(double julianDate)
{
    const int n = dayNumberTruncated(julianDate);
    int day = 1;
    int month = 1;
    int year = kFallbackYear;
    daysToDayMonthYear(n, n > 2299159, day, month, year);
    // ΔT is taken at the middle of the month, so it is constant within a month and steps at its
    // end: any day of March 2024 gives 2024 + 2.5 / 12.
    return deltaTForDecimalYear(year + (month - 0.5) / 12.0);
}

double getDeltaTForDecimalYear(double decimalYear)
{
    return deltaTForDecimalYear(decimalYear);
}

double getGreenwichSiderealTimeRad(double julianDateTD)
{
    double u = julianDateTD;
    if (!std::isnan(u)) {
        u = julianDateTD - getDeltaT(julianDateTD) / 86400.0;
    }
    return getGreenwichSiderealTimeRadFromUT(u);
}

double getGreenwichSiderealTimeRadFromUT(double julianDateUT)
{
    const double u = julianDateUT;
    // Splits the date at the preceding 0h UT. s0 is the sidereal time at that moment in turns, and
    // r the length of a sidereal day in solar days, so dividing by r turns elapsed time into
    // sidereal turns. For 2451545.0: 0.27769 + 0.50137 = 0.77906 turns, about 280.46 degrees.
    const double j0 = std::floor(u + 0.5) - 0.5;
    const double t = (j0 - 2451545.0) / 36525.0;
    const double s0 = (24110.54841 + t * (8640184.812866 + t * (0.093104 - t * 0.0000062))) / 86400.0;
    const double r = 0.997269566329084 + t * (-5.8684e-11 + t * 5.9e-15);
    const double g = (u - j0) / r + s0;
    double fraction = g - std::trunc(g);
    // trunc keeps the sign, so a negative sum leaves a negative fraction that needs one whole turn
    // added.
    if (fraction < 0.0) {
        fraction += 1.0;
    }
    return fraction * kTwoPi;
}

int getDaysToYear(int year, bool gregorian, bool& isLeapYear)
{
    return static_cast<int>(daysToYear64(year, gregorian, isLeapYear));
}

int dayMonthYearToDays(int day, int month, int year, bool gregorian)
{
    // A month outside 1...12 carries into the year, so that the month table
    // is never read out of bounds.
    std::int64_t y = year;
    std::int64_t m = month;
    if (m < 1 || m > 12) {
        // Month 14 of 2025 becomes February 2026, and month 0 becomes December of the year before.
        y += floorDiv(m - 1, 12);
        m = m - 12 * floorDiv(m - 1, 12);
    }
    bool isLeapYear = false;
    const std::int64_t start = daysToYear64(y, gregorian, isLeapYear);
    const std::int32_t* daysToMonth = isLeapYear ? julianLeapYearDaysToMonth : julianDaysToMonth;
    // The day is not checked against the month but simply counted on: 32 January is 1 February,
    // and day 0 is the last day of the month before.
    return static_cast<int>(start + daysToMonth[m - 1] + static_cast<std::int64_t>(day) - 1);
}

bool daysToDayOfYear(int days, bool gregorian, int& dayOfYear, int& year, bool& isLeapYear)
{
    if (days < -kMaxDayNumber || days > kMaxDayNumber) {
        dayOfYear = 0;
        year = 0;
        isLeapYear = false;
        return false;
    }
    // A first guess that is then stepped to the right year. Dividing by 365 drifts about one year
    // in 1,500: day 2461213 gives 2027, whose start is too late, so 2026 follows, with a
    // zero-based day of year of 171.
    std::int64_t y = (static_cast<std::int64_t>(days) - 1721060) / 365;
    for (;;) {
        bool leap = false;
        const std::int64_t start = daysToYear64(y, gregorian, leap);
        if (days < start) {
            --y;
        } else if (days < start + 365 + (leap ? 1 : 0)) {
            dayOfYear = static_cast<int>(days - start);
            year = static_cast<int>(y);
            isLeapYear = leap;
            return true;
        } else {
            ++y;
        }
    }
}

bool daysToDayMonthYear(int days, bool gregorian, int& day, int& month, int& year)
{
    int dayOfYear = 0;
    bool isLeapYear = false;
    if (!daysToDayOfYear(days, gregorian, dayOfYear, year, isLeapYear)) {
        year = kFallbackYear;
        month = 1;
        day = 1;
        return false;
    }
    const std::int32_t* daysInMonth = isLeapYear ? julianLeapYearDaysInMonth : julianDaysInMonth;
    int index = 0;
    // Takes off whole months until the rest fits: 171 falls to 20 after May, giving 21 June. The
    // bound on index stops the walk at December.
    while (index < 11 && dayOfYear >= daysInMonth[index]) {
        dayOfYear -= daysInMonth[index];
        ++index;
    }
    day = dayOfYear + 1;
    month = index + 1;
    return true;
}

void dayMonthYearForJulianDate(double julianDate, double& day, int& month, int& year, bool /*gregorian*/)
{
    const double zFloor = std::floor(julianDate + 0.5);
    if (!(zFloor >= -static_cast<double>(kMaxDayNumber) && zFloor <= static_cast<double>(kMaxDayNumber))) {
        // Not a date the integer steps below can hold (NaN, infinities).
        day = Math::kNaN;
        month = 1;
        year = kFallbackYear;
        return;
    }
    const std::int64_t z = static_cast<std::int64_t>(zFloor);
    const double f = julianDate + 0.5 - zFloor;
    std::int64_t a = z;
    // From 15 October 1582 the leap days the Gregorian calendar drops are added back, so the steps
    // below can count in Julian years. The date alone decides this; the calendar argument is
    // ignored. For 2026, alpha is 16 and the shift 1 + 16 - 4 = 13 days.
    if (z >= 2299161) {
        const std::int64_t alpha
            = static_cast<std::int64_t>(std::floor((static_cast<double>(z) - 1867216.25) / 36524.25));
        a = z + 1 + alpha - alpha / 4;
    }
    const std::int64_t b = a + 1524;
    const std::int64_t c = static_cast<std::int64_t>(std::floor((static_cast<double>(b) - 122.1) / 365.25));
    const std::int64_t d = static_cast<std::int64_t>(std::floor(365.25 * static_cast<double>(c)));
    const std::int64_t e = static_cast<std::int64_t>(std::floor(static_cast<double>(b - d) / 30.6001));
    day = static_cast<double>(b - d - static_cast<std::int64_t>(std::floor(30.6001 * static_cast<double>(e)))) + f;
    // The years here begin in March, which puts the leap day last. So e of 14 or 15 means January
    // or February, which belong to the next civil year.
    month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    year = static_cast<int>(month > 2 ? c - 4716 : c - 4715);
}

} // namespace Calendar
