// Instants and date components to and from Julian dates; era and year
// normalisation.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "platform/Calendar.h"
#include "platform/DateComponents.h"
#include "platform/TimeZone.h"

namespace {

using Platform::DateComponents;

// The time of day defaults to zero, so a case that gives just a date means midnight, which is a
// Julian date ending in .5. The zone and the calendar are left unset; tests that need them assign
// them afterwards.
DateComponents makeComponents(long era, long year, long month, long day, long hour = 0, long minute = 0,
                              long second = 0, long nanosecond = 0)
{
    DateComponents c;
    c.era = era;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    c.nanosecond = nanosecond;
    return c;
}

TEST(JulianDateInstants, ReferenceInstantAndRoundTrips)
{
    // Platform seconds count from 2001-01-01 00:00 UTC, Julian date 2451910.5. Exact equality is
    // fair here because halves of a day have exact binary values.
    EXPECT_EQ(JulianDate::dateWithJulianDateUTC(2451910.5).timeIntervalSinceReferenceDate(), 0.0);
    EXPECT_EQ(JulianDate::julianDateUTC(Platform::Date(0.0)), 2451910.5);
    EXPECT_EQ(JulianDate::julianDateUTC(Platform::Date(86400.0)), 2451911.5);
    // Noon on 2000-01-01 lies 2451910.5 - 2451545.0 = 365.5 days before the reference instant,
    // hence the negative seconds.
    EXPECT_EQ(JulianDate::dateWithJulianDateUTC(2451545.0).timeIntervalSinceReferenceDate(), -365.5 * 86400.0);
    // Doubles near 2.45 million are about 4.7e-10 apart, so a tolerance of 1e-9 day (some 86
    // microseconds) leaves room for about two rounding steps.
    for (double jd : {2451545.0, 2299160.5, 2460000.123, 1e6}) {
        EXPECT_NEAR(JulianDate::julianDateUTC(JulianDate::dateWithJulianDateUTC(jd)), jd, 1e-9) << jd;
        // The same number is now read as TD. The instant it gives must agree with the calendar's
        // own TD to UTC conversion when read as UTC, and return the number itself when read as TD.
        const Platform::Date fromTD = JulianDate::dateWithJulianDateTD(jd);
        EXPECT_NEAR(JulianDate::julianDateUTC(fromTD), Calendar::convertTDTToUTC(jd), 1e-9) << jd;
        EXPECT_NEAR(JulianDate::julianDateTD(fromTD), jd, 1e-9) << jd;
    }
    EXPECT_TRUE(std::isnan(JulianDate::julianDateTD(Platform::Date(std::nan("")))));
}

TEST(JulianDateComponents, LocalJulianDates)
{
    struct Case {
        DateComponents components;
        double expected;
    };
    // A date's midnight plus its fraction of a day: 18:30:15.5 is 66615.5 s, and 66615.5 / 86400 =
    // 0.7710127 added to 2451544.5 gives the first value. The two 1582 rows are one day apart
    // although their day numbers jump from 4 to 15. With an undefined era, year 2000 counts as era
    // 1.
    const Case cases[] = {
        {makeComponents(1, 2000, 1, 1, 18, 30, 15, 500000000), 2451545.2710127314},
        {makeComponents(1, 2000, 1, 1), 2451544.5},
        {makeComponents(1, 2000, 1, 1, 12), 2451545.0},
        {makeComponents(1, 1, 1, 1), 1721423.5},
        {makeComponents(0, 1, 1, 1), 1721057.5},      // 1 BC: astronomical year 0
        {makeComponents(0, 44, 3, 15), 1705425.5},    // 44 BC, Julian calendar
        {makeComponents(1, 1582, 10, 4), 2299159.5},  // last Julian day
        {makeComponents(1, 1582, 10, 15), 2299160.5}, // first Gregorian day
        {makeComponents(DateComponents::undefined, 2000, 1, 1, 6), 2451544.75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JulianDate::localJulianDateUTC(c.components), c.expected)
            << c.components.era << " " << c.components.year << "-" << c.components.month << "-" << c.components.day;
    }
}

TEST(JulianDateComponents, NegativeOrUndefinedFieldsGiveNaN)
{
    // The base is valid in itself, so a NaN below can come just from the one field that was
    // changed.
    const DateComponents base = makeComponents(1, 2000, 1, 1, 18, 30, 15, 0);
    // The year is absent because a negative year is legal: it counts back through year 0, as the
    // normalisation test shows.
    long DateComponents::*const negatable[]
        = {&DateComponents::month,  &DateComponents::day,    &DateComponents::hour,
           &DateComponents::minute, &DateComponents::second, &DateComponents::nanosecond};
    for (auto field : negatable) {
        DateComponents c = base;
        c.*field = -1;
        EXPECT_TRUE(std::isnan(JulianDate::localJulianDateUTC(c)));
        EXPECT_TRUE(std::isnan(JulianDate::julianDateUTC(c)));
    }
    for (auto field : {&DateComponents::year, &DateComponents::month, &DateComponents::day}) {
        DateComponents c = base;
        c.*field = DateComponents::undefined;
        EXPECT_TRUE(std::isnan(JulianDate::localJulianDateUTC(c)));
    }
    // Undefined time-of-day fields count as zero instead of as a huge value.
    DateComponents dayOnly = makeComponents(1, 2000, 1, 1, DateComponents::undefined, DateComponents::undefined,
                                            DateComponents::undefined, DateComponents::undefined);
    // Midnight, the same value as when the four time fields are given as zero.
    EXPECT_EQ(JulianDate::localJulianDateUTC(dayOnly), 2451544.5);
}

TEST(JulianDateComponents, JulianDateInTheComponentsZone)
{
    // The offset is the one in force at the wall-clock time in the components, and is subtracted
    // to reach UTC.
    struct Case {
        const char* zone;
        DateComponents components;
        double offsetHours;
    };
    // In New York 01:59 at -5 h is 06:59 UTC and 03:00 at -4 h is 07:00 UTC: the wall clock moves
    // by 61 minutes, the instant by one.
    const Case cases[] = {
        {"Europe/Berlin", makeComponents(1, 2024, 1, 15, 14, 5), 1.0},
        {"Europe/Berlin", makeComponents(1, 2024, 7, 15, 8, 7), 2.0},
        {"Asia/Kathmandu", makeComponents(1, 2024, 7, 15, 8, 7), 5.75},
        {"America/New_York", makeComponents(1, 2024, 3, 10, 1, 59), -5.0}, // just before the change
        {"America/New_York", makeComponents(1, 2024, 3, 10, 3, 0), -4.0},
    };
    for (const Case& c : cases) {
        DateComponents components = c.components;
        components.timeZone = Platform::TimeZone::timeZoneWithName(c.zone);
        // Stops the test here, since components without a zone are converted with no offset and
        // the checks below would mislead.
        ASSERT_TRUE(components.timeZone);
        const double local = JulianDate::localJulianDateUTC(components);
        EXPECT_NEAR(JulianDate::julianDateUTC(components), local - c.offsetHours / 24.0, 1e-9) << c.zone;
        // Setting the Gregorian calendar explicitly must not change the result obtained without
        // one.
        components.calendar = Platform::Calendar::gregorianCalendar();
        EXPECT_NEAR(JulianDate::julianDateUTC(components), local - c.offsetHours / 24.0, 1e-9) << c.zone;
    }
    // Without a zone there is no offset.
    EXPECT_EQ(JulianDate::julianDateUTC(makeComponents(1, 2000, 1, 1, 12)), 2451545.0);
}

TEST(JulianDateComponents, FromLocalJulianDates)
{
    struct Case {
        double local;
        long era, year, month, day, hour, minute, second, weekday;
    };
    // Weekdays run from 1 for Sunday to 7 for Saturday. The negative dates check that days are
    // counted downwards across zero: -10.5 is ten days before -0.5, so Monday 1 January 4713 BC
    // becomes Friday 22 December 4714 BC.
    const Case cases[] = {
        {2451545.0, 1, 2000, 1, 1, 12, 0, 0, 7},  {2451544.5, 1, 2000, 1, 1, 0, 0, 0, 7},
        {1721423.5, 1, 1, 1, 1, 0, 0, 0, 7},      {1721057.5, 0, 1, 1, 1, 0, 0, 0, 5},
        {2299160.5, 1, 1582, 10, 15, 0, 0, 0, 6}, // a Friday, after Thursday 4 October
        {2299159.5, 1, 1582, 10, 4, 0, 0, 0, 5},  {2460324.5 + 0.75, 1, 2024, 1, 15, 18, 0, 0, 2},
        {-0.5, 0, 4713, 1, 1, 0, 0, 0, 2}, // day 0, a Monday
        {-10.5, 0, 4714, 12, 22, 0, 0, 0, 6},
    };
    auto zone = Platform::TimeZone::timeZoneWithName("Europe/Berlin");
    for (const Case& c : cases) {
        // The zone is attached to the result but does not shift the clock: 2451545.0 reads as
        // 12:00 although Berlin is an hour ahead of UTC.
        const DateComponents got = JulianDate::dateComponentsWithLocalJulianDateUTC(c.local, zone);
        EXPECT_EQ(got.era, c.era) << c.local;
        EXPECT_EQ(got.year, c.year) << c.local;
        EXPECT_EQ(got.month, c.month) << c.local;
        EXPECT_EQ(got.day, c.day) << c.local;
        EXPECT_EQ(got.hour, c.hour) << c.local;
        EXPECT_EQ(got.minute, c.minute) << c.local;
        EXPECT_EQ(got.second, c.second) << c.local;
        EXPECT_EQ(got.weekday, c.weekday) << c.local;
        EXPECT_EQ(got.timeZone, zone);
        // Must hold before the next line dereferences the calendar.
        ASSERT_TRUE(got.calendar);
        EXPECT_EQ(got.calendar->calendarIdentifier(), "gregorian");
        // And back again.
        EXPECT_NEAR(JulianDate::localJulianDateUTC(got), c.local, 1e-9) << c.local;
    }
    // The inverse of the 18:30:15.5 case above. Half a second is far from a whole one, so rounding
    // cannot tip the seconds field over to 14 or 16.
    const DateComponents fine = JulianDate::dateComponentsWithLocalJulianDateUTC(2451545.2710127314, zone);
    EXPECT_EQ(fine.hour, 18);
    EXPECT_EQ(fine.minute, 30);
    EXPECT_EQ(fine.second, 15);
    EXPECT_NEAR(fine.nanosecond, 500000000, 100000); // a Julian date holds tens of microseconds
}

TEST(JulianDateComponents, FromInstantsInAZone)
{
    auto kathmandu = Platform::TimeZone::timeZoneWithName("Asia/Kathmandu");
    // Unlike the local variant, this one applies the zone: 12:00 UTC plus 5:45 reads as 17:45 on
    // the same day.
    const DateComponents got = JulianDate::dateComponentsWithJulianDateUTC(2451545.0, kathmandu); // 12:00 UTC
    EXPECT_EQ(got.era, 1);
    EXPECT_EQ(got.year, 2000);
    EXPECT_EQ(got.month, 1);
    EXPECT_EQ(got.day, 1);
    EXPECT_EQ(got.hour, 17);
    EXPECT_EQ(got.minute, 45);
    EXPECT_EQ(got.second, 0);
    EXPECT_EQ(got.weekday, 7);
    EXPECT_EQ(got.timeZone, kathmandu);
    EXPECT_NEAR(JulianDate::julianDateUTC(got), 2451545.0, 1e-9);
    // Before the year 1 the platform counts years back in era 0.
    const DateComponents bc
        = JulianDate::dateComponentsWithJulianDateUTC(1721057.5 + 0.5, Platform::TimeZone::timeZoneWithName("UTC"));
    // Noon on 1 January of 1 BC, which is era 0, year 1, and astronomical year 1 - 1 = 0.
    EXPECT_EQ(bc.era, 0);
    EXPECT_EQ(bc.year, 1);
    EXPECT_EQ(JulianDate::astronomicalYear(bc), 0);
}

TEST(JulianDateComponents, EraAndYearNormalisation)
{
    struct Case {
        long era, year;
        long normalizedEra, positiveYear, astronomicalYear;
    };
    // A year of zero or less is taken as astronomical in either era: -3 becomes era 0, positive
    // year 1 - (-3) = 4. A positive year in era 0 counts back, so 44 gives 1 - 44 = -43.
    const Case cases[] = {
        {1, 0, 0, 1, 0}, {1, -1, 0, 2, -1},   {1, 5, 1, 5, 5},          {0, 0, 0, 1, 0},
        {0, 1, 0, 1, 0}, {0, 44, 0, 44, -43}, {1, 2000, 1, 2000, 2000}, {0, -3, 0, 4, -3},
    };
    for (const Case& c : cases) {
        DateComponents components = makeComponents(c.era, c.year, 1, 1);
        EXPECT_EQ(JulianDate::normalizedEra(components), c.normalizedEra) << c.era << "/" << c.year;
        EXPECT_EQ(JulianDate::positiveYear(components), c.positiveYear) << c.era << "/" << c.year;
        EXPECT_EQ(JulianDate::astronomicalYear(components), c.astronomicalYear) << c.era << "/" << c.year;
    }
}

TEST(JulianDateComponents, NonFiniteLocalDatesLeaveFieldsUndefined)
{
    // Neither value names a day, so the year must stay undefined, and converting back must give
    // NaN instead of a plausible date. The null zone shows that no zone is needed for this.
    for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const DateComponents got = JulianDate::dateComponentsWithLocalJulianDateUTC(x, nullptr);
        EXPECT_FALSE(DateComponents::isDefined(got.year));
        EXPECT_TRUE(std::isnan(JulianDate::localJulianDateUTC(got)));
    }
}

} // namespace
