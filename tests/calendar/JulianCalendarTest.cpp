// Day numbers, calendar dates, deltaT, the two time scales and sidereal time.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "calendar/JulianCalendar.h"
#include "platform/Clock.h"
#include "toolbox/MathConstants.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Index 0 is January, and index 12 is a thirteenth entry of length 0, so the running sum there is
// the whole year. Entry 2, before March, is 31 + 28 = 59 in a common year and 60 in a leap year.
TEST(CalendarTables, DaysBeforeEachMonthAreRunningSumsOfMonthLengths)
{
    int common = 0;
    int leap = 0;
    for (int m = 0; m < 13; ++m) {
        EXPECT_EQ(Calendar::julianDaysToMonth[m], common) << "month index " << m;
        EXPECT_EQ(Calendar::julianLeapYearDaysToMonth[m], leap) << "month index " << m;
        common += Calendar::julianDaysInMonth[m];
        leap += Calendar::julianLeapYearDaysInMonth[m];
    }
    EXPECT_EQ(Calendar::julianDaysInMonth[12], 0);
    EXPECT_EQ(Calendar::julianLeapYearDaysInMonth[12], 0);
    EXPECT_EQ(Calendar::julianDaysToMonth[12], 365);
    EXPECT_EQ(Calendar::julianLeapYearDaysToMonth[12], 366);
}

TEST(CalendarDayNumbers, CalendarDatesToDayNumbers)
{
    struct Case {
        int day, month, year;
        bool gregorian;
        int expected;
    };
    // Years count through 0, with no gap between −1 and 1. The two dates of October 1582 are
    // eleven apart by name but have consecutive day numbers, because each is read in its own
    // calendar.
    const Case cases[] = {
        {1, 1, 2000, true, 2451545},   // J2000's civil day
        {15, 10, 1582, true, 2299161}, // first Gregorian day
        {4, 10, 1582, false, 2299160}, // last Julian day before it
        {1, 1, -4712, false, 0},       // day 0
        {31, 12, 1999, true, 2451544}, {29, 2, 2000, true, 2451604},
        {1, 3, 1900, true, 2415080}, // 1900 is not a Gregorian leap year
        {1, 1, 1, false, 1721424},     {1, 1, 0, true, 1721060},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Calendar::dayMonthYearToDays(c.day, c.month, c.year, c.gregorian), c.expected)
            << c.day << "." << c.month << "." << c.year << (c.gregorian ? " Gregorian" : " Julian");
    }
}

TEST(CalendarDayNumbers, StartOfYearAndLeapFlag)
{
    struct Case {
        int year;
        bool gregorian;
        int expected;
        bool leap;
    };
    // 1900 is leap in the Julian calendar only, and its two starts lie 12 days apart. −100 and
    // −400 show the Gregorian century rule holding for negative years: only the one divisible by
    // 400 is leap.
    const Case cases[] = {
        {0, true, 1721060, true},    {1, false, 1721424, false},   {2000, false, 2451558, true},
        {2000, true, 2451545, true}, {1900, true, 2415021, false}, {1900, false, 2415033, true},
        {-4, false, 1719597, true},  {-100, true, 1684536, false}, {-400, true, 1574963, true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value makes a call that leaves the flag unwritten fail.
        bool leap = !c.leap;
        EXPECT_EQ(Calendar::getDaysToYear(c.year, c.gregorian, leap), c.expected)
            << c.year << (c.gregorian ? " Gregorian" : " Julian");
        EXPECT_EQ(leap, c.leap) << c.year << (c.gregorian ? " Gregorian" : " Julian");
    }
}

TEST(CalendarDayNumbers, YearLengthsAroundYearZero)
{
    bool leap = false;
    // Julian: year -1 has 365 days, year -4 has 366.
    EXPECT_EQ(Calendar::getDaysToYear(0, false, leap) - Calendar::getDaysToYear(-1, false, leap), 365);
    // Year −4 is leap like year 0; a division that truncates toward zero instead of flooring would
    // misplace leap days below year 0.
    EXPECT_EQ(Calendar::getDaysToYear(-3, false, leap) - Calendar::getDaysToYear(-4, false, leap), 366);
    // Every year's length agrees with its leap flag, both calendars, both signs.
    for (bool gregorian : {false, true}) {
        for (int year = -1205; year <= 2405; ++year) {
            const int start = Calendar::getDaysToYear(year, gregorian, leap);
            // The next year's flag goes into its own variable, since the assertion needs the flag
            // of the year being measured.
            bool ignored = false;
            const int next = Calendar::getDaysToYear(year + 1, gregorian, ignored);
            ASSERT_EQ(next - start, leap ? 366 : 365) << year << (gregorian ? " Gregorian" : " Julian");
        }
    }
}

TEST(CalendarDayNumbers, DayNumbersToCalendarDates)
{
    struct Case {
        int days;
        bool gregorian;
        bool ok;
        int day, month, year;
    };
    // Day numbers beyond 2000000000 in either direction are refused: the call returns false yet
    // still writes a date, 1 January −30000, which getDeltaT also falls back to.
    const Case cases[] = {
        {2451545, true, true, 1, 1, 2000},       {2299161, true, true, 15, 10, 1582},
        {2299160, false, true, 4, 10, 1582},     {0, false, true, 1, 1, -4712},
        {2451604, true, true, 29, 2, 2000},      {2451910, true, true, 31, 12, 2000},
        {2451911, true, true, 1, 1, 2001},       {2000000000, true, true, 30, 11, 5471101},
        {2000000001, true, false, 1, 1, -30000}, {-2000000001, false, false, 1, 1, -30000},
    };
    for (const Case& c : cases) {
        int day = 0, month = 0, year = 0;
        EXPECT_EQ(Calendar::daysToDayMonthYear(c.days, c.gregorian, day, month, year), c.ok) << c.days;
        EXPECT_EQ(day, c.day) << c.days;
        EXPECT_EQ(month, c.month) << c.days;
        EXPECT_EQ(year, c.year) << c.days;
    }
}

TEST(CalendarDayNumbers, OutOfRangeDayOfYearZeroesItsOutputs)
{
    // The start values are neither 0 nor false, so the clearing shows. daysToDayMonthYear differs:
    // on failure it writes a fallback date instead.
    int dayOfYear = 7, year = 7;
    bool leap = true;
    EXPECT_FALSE(Calendar::daysToDayOfYear(2000000001, true, dayOfYear, year, leap));
    EXPECT_EQ(dayOfYear, 0);
    EXPECT_EQ(year, 0);
    EXPECT_FALSE(leap);
    EXPECT_TRUE(Calendar::daysToDayOfYear(-2000000000, false, dayOfYear, year, leap));
}

// Day numbers by the integer formula of Fliegel and Van Flandern (1968),
// an independent route to the same calendars (floor division throughout).
long long floorDivision(long long a, long long b)
{
    // C++ division truncates toward zero, so one is taken off when there is a remainder and the
    // signs differ: −1 / 12 gives 0 − 1 = −1, while −12 / 12 stays −1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

long long referenceDayNumber(long long day, long long month, long long year, bool gregorian)
{
    // a is 1 for January and February and 0 from March on, which moves those two months to the end
    // of the previous year. The leap day then comes last, and the month sum needs no leap case.
    const long long a = floorDivision(14 - month, 12);
    const long long y = year + 4800 - a;
    const long long m = month + 12 * a - 3;
    const long long base = day + floorDivision(153 * m + 2, 5) + 365 * y + floorDivision(y, 4);
    // For 1 January 2000, a = 1, y = 6799 and m = 10, so base = 1 + 306 + 2481635 + 1699 =
    // 2483641, and 2483641 − 67 + 16 − 32045 = 2451545.
    return gregorian ? base - floorDivision(y, 100) + floorDivision(y, 400) - 32045 : base - 32083;
}

TEST(CalendarDayNumbers, AgreeWithAnIndependentFormula)
{
    for (bool gregorian : {false, true}) {
        for (int year = -6000; year <= 6000; year += 1) {
            for (int month : {1, 2, 3, 12}) {
                // 28 February exists in every year and brackets the leap day together with 1
                // March.
                const int day = month == 2 ? 28 : 1;
                ASSERT_EQ(Calendar::dayMonthYearToDays(day, month, year, gregorian),
                          referenceDayNumber(day, month, year, gregorian))
                    << day << "." << month << "." << year << (gregorian ? " Gregorian" : " Julian");
            }
        }
    }
}

TEST(CalendarDayNumbers, RoundTripThroughCalendarDates)
{
    for (bool gregorian : {false, true}) {
        for (int n = -1000000; n <= 4000000; n += 97) {
            int day = 0, month = 0, year = 0;
            ASSERT_TRUE(Calendar::daysToDayMonthYear(n, gregorian, day, month, year));
            // dayMonthYearToDays also accepts months outside 1 to 12, so a wrong split could
            // survive the round trip; these bounds rule that out.
            ASSERT_GE(day, 1);
            ASSERT_GE(month, 1);
            ASSERT_LE(month, 12);
            ASSERT_EQ(Calendar::dayMonthYearToDays(day, month, year, gregorian), n)
                << n << " -> " << day << "." << month << "." << year << (gregorian ? " Gregorian" : " Julian");
        }
    }
}

TEST(CalendarDayNumbers, MonthOutsideTheYearCarriesIntoNeighbouringYears)
{
    EXPECT_EQ(Calendar::dayMonthYearToDays(1, 13, 1999, true), Calendar::dayMonthYearToDays(1, 1, 2000, true));
    EXPECT_EQ(Calendar::dayMonthYearToDays(1, 0, 2000, true), Calendar::dayMonthYearToDays(1, 12, 1999, true));
    // Month −23 is 24 months before month 1, so this is January two years earlier.
    EXPECT_EQ(Calendar::dayMonthYearToDays(1, -23, 2000, false), Calendar::dayMonthYearToDays(1, 1, 1998, false));
}

TEST(CalendarDates, JulianDatesToDayMonthYear)
{
    struct Case {
        double julianDate;
        double day;
        int month, year;
    };
    // A Julian day begins at noon, so half a day is added to reach the civil day: 2436116.31 has
    // the day fraction 0.31 + 0.5 = 0.81, hence 4.81.
    const Case cases[] = {
        {2451545.0, 1.5, 1, 2000},    {2299160.5, 15.0, 10, 1582}, {2299159.5, 4.0, 10, 1582},
        {2451910.5, 1.0, 1, 2001},    {0.0, 1.5, 1, -4712},        {2436116.31, 4.81, 10, 1957}, // Meeus, example 7.c
        {1842713.0, 27.5, 1, 333},                                                               // Meeus, example 7.b
        {1507900.13, 28.63, 5, -584},                                                            // Meeus, example 7.c
    };
    for (const Case& c : cases) {
        double day = 0.0;
        int month = 0, year = 0;
        Calendar::dayMonthYearForJulianDate(c.julianDate, day, month, year, c.julianDate >= 2299160.5);
        EXPECT_NEAR(day, c.day, 1e-6) << c.julianDate;
        EXPECT_EQ(month, c.month) << c.julianDate;
        EXPECT_EQ(year, c.year) << c.julianDate;
    }
}

TEST(CalendarDates, JulianDatesAgreeWithDayNumbersAcrossTheCalendarReform)
{
    for (int n = 2200000; n <= 2500000; n += 13) {
        const bool gregorian = n >= 2299161;
        int expectedDay = 0, expectedMonth = 0, expectedYear = 0;
        ASSERT_TRUE(Calendar::daysToDayMonthYear(n, gregorian, expectedDay, expectedMonth, expectedYear));
        double day = 0.0;
        int month = 0, year = 0;
        // Day number n names the civil day whose noon is Julian date n, so n − 0.5 is its midnight
        // and the day comes out whole, fit for an exact comparison.
        Calendar::dayMonthYearForJulianDate(n - 0.5, day, month, year, gregorian);
        ASSERT_EQ(day, expectedDay) << n;
        ASSERT_EQ(month, expectedMonth) << n;
        ASSERT_EQ(year, expectedYear) << n;
    }
}

TEST(CalendarDates, NonFiniteJulianDateGivesNoDay)
{
    // 1e300 is finite but far outside the accepted day numbers, and it ends like infinity. Only
    // the day signals the failure here; month and year are not checked.
    for (double x : {kNaN, kInf, -kInf, 1e300}) {
        double day = 0.0;
        int month = 0, year = 0;
        Calendar::dayMonthYearForJulianDate(x, day, month, year, true);
        EXPECT_TRUE(std::isnan(day)) << x;
    }
}

TEST(CalendarDate, SetDateGivesMidnightOfTheCivilDay)
{
    struct Case {
        int month, day, year;
        double expected;
    };
    // setDate takes month, day, year and picks the calendar itself: 5 October 1582 is read as
    // Julian, one day after 4 October, so 2299159.5 + 1 = 2299160.5.
    const Case cases[] = {
        {1, 1, 2000, 2451544.5},  {10, 15, 1582, 2299160.5}, // Gregorian
        {10, 5, 1582, 2299160.5},                            // still Julian: the same day as 15 October
        {10, 4, 1582, 2299159.5}, {1, 1, -4712, -0.5},
    };
    for (const Case& c : cases) {
        Calendar::Date date;
        EXPECT_TRUE(date.setDate(c.month, c.day, c.year));
        EXPECT_EQ(date.julianDate(), c.expected) << c.day << "." << c.month << "." << c.year;
    }
    Calendar::Date afternoon(100.25); // 18h of some day: the time of day is kept
    afternoon.setDate(1, 1, 2000);
    EXPECT_DOUBLE_EQ(afternoon.julianDate(), 2451544.75);
}

TEST(DeltaT, ValuesAtSegmentBounds)
{
    struct Case {
        double decimalYear;
        double expected;
        double tolerance;
    };
    // A bound belongs to the segment that starts there, and nextafter steps to the neighbouring
    // double in the segment before: 1860 gives 7.503, the double below it 7.570. In the last two
    // rows the final term is 0.000012932 · (year − 1955)², so 55² for 1900 and 6² = 36 for 1961.
    // The 1961 polynomial runs in year − 1975 = −14 and comes to about 33.579 s.
    const Case cases[] = {
        {2000.0 + 0.5 / 12.0, 63.848, 0.0005},
        {-500.0, 17203.66, 0.005},
        {std::nextafter(-500.0, -1e9), 17125.74, 0.005},
        {1860.0, 7.503, 0.0005},
        {std::nextafter(1860.0, 0.0), 7.570, 0.0005},
        {2150.0, 328.48, 0.005},
        {std::nextafter(2150.0, 0.0), 327.99, 0.005},
        {1900.0, -2.79 - 0.000012932 * 55 * 55, 1e-9},
        {1961.0, 45.45 + 1.067 * -14 - 196.0 / 260.0 + 2744.0 / 718.0 - 0.000012932 * 36, 1e-9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Calendar::getDeltaTForDecimalYear(c.decimalYear), c.expected, c.tolerance) << c.decimalYear;
    }
}

TEST(DeltaT, ModelIsContinuousEnoughAcrossInnerBounds)
{
    // Neighbouring segments of the model meet within a few seconds; a
    // mistyped coefficient shows up as a jump of minutes or more.
    for (double bound : {1600.0, 1700.0, 1800.0, 1900.0, 1920.0, 1941.0, 1961.0, 1986.0, 2005.0, 2050.0}) {
        // The bound at −500 would fail this check: the values above step there by 17203.66 −
        // 17125.74 = 77.92 s.
        const double at = Calendar::getDeltaTForDecimalYear(bound);
        const double before = Calendar::getDeltaTForDecimalYear(std::nextafter(bound, 0.0));
        EXPECT_NEAR(at, before, 3.0) << bound;
    }
}

TEST(DeltaT, ByJulianDateIsConstantWithinAMonth)
{
    const double midJanuary2000 = 2451559.5;
    // The month enters as its middle, year + (month − 0.5) / 12, so January 2000 is looked up at
    // about 2000.0417.
    EXPECT_NEAR(Calendar::getDeltaT(midJanuary2000), 63.848, 0.0005);
    EXPECT_EQ(Calendar::getDeltaT(2451544.5), Calendar::getDeltaT(2451574.9)); // 1 and 31 January 2000
    EXPECT_NE(Calendar::getDeltaT(2451574.9), Calendar::getDeltaT(2451575.5)); // 1 February 2000
    // The day, and so the month, turns at x.5.
    EXPECT_EQ(Calendar::getDeltaT(2451575.4999999), Calendar::getDeltaT(2451574.9));
    EXPECT_EQ(Calendar::getDeltaT(2451575.5000001), Calendar::getDeltaT(2451575.5));
    // The Julian calendar decides the month up to day 2299159.
    EXPECT_EQ(Calendar::getDeltaT(2299159.0), Calendar::getDeltaTForDecimalYear(1582 + 9.5 / 12.0));
    EXPECT_EQ(Calendar::getDeltaT(2299160.0), Calendar::getDeltaTForDecimalYear(1582 + 9.5 / 12.0));
}

TEST(DeltaT, DatesBeyondTheCalendarUseTheFallbackYear)
{
    const double fallback = Calendar::getDeltaTForDecimalYear(-30000 + 0.5 / 12.0);
    // 3e9 is finite but beyond the day-number limit of 2000000000, so it takes the same fallback
    // as NaN and the infinities.
    for (double x : {kNaN, kInf, -kInf, 3e9, -3e9}) {
        EXPECT_EQ(Calendar::getDeltaT(x), fallback) << x;
    }
}

TEST(TimeScales, RoundTripAndOffset)
{
    for (double utc : {2451545.0, 2299160.5, 1000000.25, 2460676.5, 2816787.5, -1000000.0}) {
        const double td = Calendar::convertUTCToTDT(utc);
        // ΔT is looked up at the TD result, not at the UTC input. Near 2.4 million the spacing of
        // doubles is about 0.00004 s, so the difference cannot be exact.
        EXPECT_NEAR((td - utc) * 86400.0, Calendar::getDeltaT(td), 1e-3) << utc;
        EXPECT_NEAR(Calendar::convertTDTToUTC(td), utc, 1e-9) << utc;
    }
    // At a month boundary TD lands in the next month: the result is still
    // consistent with deltaT at the TD date within the model's month step.
    const double endOfJanuary2000 = 2451575.5 - 30.0 / 86400.0;
    // ΔT is about 64 s and the date lies 30 s before midnight, so TD falls some 34 s into
    // February. A single lookup at the UTC date would give January's value.
    const double td = Calendar::convertUTCToTDT(endOfJanuary2000);
    EXPECT_EQ(Calendar::getDeltaT(td), Calendar::getDeltaT(2451580.0));            // February's value
    EXPECT_NEAR((td - endOfJanuary2000) * 86400.0, Calendar::getDeltaT(td), 1e-4); // a Julian date's ulp
}

TEST(TimeScales, NonFiniteDatesPassThrough)
{
    EXPECT_TRUE(std::isnan(Calendar::convertUTCToTDT(kNaN)));
    EXPECT_TRUE(std::isnan(Calendar::convertTDTToUTC(kNaN)));
    // ΔT of an infinite date is the finite fallback, so adding it leaves infinity unchanged.
    EXPECT_EQ(Calendar::convertUTCToTDT(kInf), kInf);
    EXPECT_EQ(Calendar::convertTDTToUTC(-kInf), -kInf);
    EXPECT_TRUE(std::isnan(Calendar::getGreenwichSiderealTimeRad(kNaN)));
}

TEST(TimeScales, CurrentJulianDateComesFromThePlatformClock)
{
    Platform::Clock::setFixedTime(0.0);
    EXPECT_EQ(Calendar::getCurrentJulianDateTD(), Calendar::convertUTCToTDT(Calendar::macos_julianDateOffset));
    Platform::Clock::setFixedTime(86400.0 * 365.0);
    // 365 days after the platform's time 0 is 2452275.5, which puts time 0 at 2451910.5, 1 January
    // 2001.
    EXPECT_EQ(Calendar::getCurrentJulianDateTD(), Calendar::convertUTCToTDT(2452275.5));
    // The fixed time is global state and would leak into later tests. A failed EXPECT does not
    // leave the test, so this line is still reached.
    Platform::Clock::useSystemClock();
    EXPECT_GT(Calendar::getCurrentJulianDateTD(), 2460000.0);
}

TEST(SiderealTime, ValuesAndRange)
{
    // The argument is TD, and ΔT is taken off first: the Earth turns 0.0046559 rad in 63.848 s,
    // the gap between 4.8903054 here and 4.8949612 below.
    EXPECT_NEAR(Calendar::getGreenwichSiderealTimeRad(2451545.0), 4.8903054, 5e-8);
    // With deltaT removed beforehand the formula gives the standard value
    // for 2000 January 1 12h UT.
    const double td = 2451545.0 + Calendar::getDeltaT(2451545.0) / 86400.0;
    // The correction cancels only if both dates share one month's ΔT, so a mismatch stops the test
    // here.
    ASSERT_EQ(Calendar::getDeltaT(td), Calendar::getDeltaT(2451545.0));
    EXPECT_NEAR(Calendar::getGreenwichSiderealTimeRad(td), 4.8949612, 5e-8);
    // Meeus, example 12.a: 1987 April 10, 0h UT, 13h10m46.3668s.
    const double april1987 = 2446895.5;
    const double meeus = (13.0 + 10.0 / 60.0 + 46.3668 / 3600.0) / 24.0 * 2.0 * Math::kPi;
    EXPECT_NEAR(Calendar::getGreenwichSiderealTimeRad(april1987 + Calendar::getDeltaT(april1987) / 86400.0), meeus,
                1e-6);
    for (double x = 2400000.0; x < 2500000.0; x += 123.4567) {
        const double gmst = Calendar::getGreenwichSiderealTimeRad(x);
        ASSERT_GE(gmst, 0.0) << x;
        ASSERT_LT(gmst, 2.0 * Math::kPi) << x;
    }
    // Negative Julian dates give a negative sidereal day count.
    const double early = Calendar::getGreenwichSiderealTimeRad(-100000.3);
    // A C++ remainder takes the sign of its dividend, so a negative day count needs an extra turn
    // to land in [0, 2π).
    EXPECT_GE(early, 0.0);
    EXPECT_LT(early, 2.0 * Math::kPi);
}

} // namespace
