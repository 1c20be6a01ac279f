// The application time zone's offset, its one-entry cache, and local
// midnight across daylight-saving changes.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "calendar/OffsetCache.h"
#include "platform/TimeZone.h"

namespace {

Platform::TimeZone::Ptr zoneNamed(const std::string& name)
{
    std::string error;
    auto zone = Platform::TimeZone::timeZoneWithName(name, &error);
    EXPECT_TRUE(zone) << error;
    return zone;
}

// Platform seconds of a UTC wall-clock time, made from whole seconds the way
// instants reach the calendar.
double secondsUTC(int year, int month, int day, int hour, int minute)
{
    const int dayNumber = Calendar::dayMonthYearToDays(day, month, year, true);
    return (dayNumber - 2451911.0) * 86400.0 + hour * 3600.0 + minute * 60.0;
}

double julianDateUTC(double seconds)
{
    return JulianDate::julianDateUTC(Platform::Date(seconds));
}

class LocalMidnight : public ::testing::Test {
protected:
    void TearDown() override
    {
        Application::setApplicationTimeZone(nullptr);
        Calendar::clearOffsetCache();
    }
};

struct MidnightCase {
    const char* zone;
    const char* localDay;               // for messages
    int year, month, day, hour, minute; // the UTC instant of that local midnight
};

// Local midnights on, before and after daylight-saving changes, in both
// directions and both hemispheres, and in zones with half- and
// quarter-hour offsets.
const MidnightCase kMidnights[] = {
    {"America/New_York", "2024-03-09", 2024, 3, 9, 5, 0},
    {"America/New_York", "2024-03-10 (clocks forward)", 2024, 3, 10, 5, 0},
    {"America/New_York", "2024-03-11", 2024, 3, 11, 4, 0},
    {"America/New_York", "2024-11-03 (clocks back)", 2024, 11, 3, 4, 0},
    {"America/New_York", "2024-11-04", 2024, 11, 4, 5, 0},
    {"Europe/Berlin", "2024-03-31 (clocks forward)", 2024, 3, 30, 23, 0},
    {"Europe/Berlin", "2024-04-01", 2024, 3, 31, 22, 0},
    {"Europe/Berlin", "2024-10-27 (clocks back)", 2024, 10, 26, 22, 0},
    {"Europe/Berlin", "2024-10-28", 2024, 10, 27, 23, 0},
    {"Australia/Sydney", "2024-04-07 (clocks back)", 2024, 4, 6, 13, 0},
    {"Australia/Sydney", "2024-04-08", 2024, 4, 7, 14, 0},
    {"Australia/Sydney", "2024-10-06 (clocks forward)", 2024, 10, 5, 14, 0},
    {"Australia/Sydney", "2024-10-07", 2024, 10, 6, 13, 0},
    {"Asia/Kolkata", "2000-01-01", 1999, 12, 31, 18, 30},
    {"Asia/Kolkata", "2024-06-15", 2024, 6, 14, 18, 30},
    {"Asia/Kathmandu", "2024-06-15", 2024, 6, 14, 18, 15},
    {"Asia/Kathmandu", "2030-01-01", 2029, 12, 31, 18, 15},
};

TEST_F(LocalMidnight, MidnightIsItsOwnAndTheSecondBeforeBelongsToThePreviousDay)
{
    for (const MidnightCase& c : kMidnights) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.localDay);
        Application::setApplicationTimeZone(zoneNamed(c.zone));
        const double seconds = secondsUTC(c.year, c.month, c.day, c.hour, c.minute);
        const double midnight = julianDateUTC(seconds);
        EXPECT_EQ(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(midnight), midnight);

        // One second earlier: the previous local day, its midnight taken with
        // the offset in force at that second.
        const double before = julianDateUTC(seconds - 1.0);
        const double offsetAtMidnight = Calendar::gmtOffsetForJulianDateUTC(midnight);
        const double offsetBefore = Calendar::gmtOffsetForJulianDateUTC(before);
        const double expected = midnight - 1.0 + (offsetAtMidnight - offsetBefore);
        EXPECT_NEAR(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(before), expected, 1e-9);

        // Late in the same local day (its offset unchanged) still maps to it.
        const double lateSeconds = seconds + 86400.0 - 3 * 3600.0;
        if (Calendar::gmtOffsetForJulianDateUTC(julianDateUTC(lateSeconds)) == offsetAtMidnight) {
            EXPECT_EQ(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(julianDateUTC(lateSeconds)),
                      midnight);
        }
    }
}

TEST_F(LocalMidnight, OnAChangeDayTheInstantsOwnOffsetIsUsedForTheWholeDay)
{
    // New York, 10 March 2024, noon EDT (16:00 UTC): the day is rounded with
    // -4 h, so its midnight comes out at 04:00 UTC, an hour before the real
    // one at 00:00 EST.
    Application::setApplicationTimeZone(zoneNamed("America/New_York"));
    const double noon = julianDateUTC(secondsUTC(2024, 3, 10, 16, 0));
    EXPECT_NEAR(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(noon),
                julianDateUTC(secondsUTC(2024, 3, 10, 4, 0)), 1e-9);
}

TEST_F(LocalMidnight, OffsetsAndDaylightSavingFlags)
{
    struct Case {
        const char* zone;
        int year, month, day, hour, minute; // UTC
        int offsetSeconds;
        bool daylight;
    };
    const Case cases[] = {
        {"America/New_York", 2024, 1, 15, 12, 0, -5 * 3600, false},
        {"America/New_York", 2024, 7, 15, 12, 0, -4 * 3600, true},
        {"Europe/Berlin", 2024, 3, 31, 0, 59, 3600, false}, // a minute before the change
        {"Europe/Berlin", 2024, 3, 31, 1, 0, 7200, true},   // at it
        {"Australia/Sydney", 2024, 1, 15, 0, 0, 11 * 3600, true},
        {"Australia/Sydney", 2024, 7, 15, 0, 0, 10 * 3600, false},
        {"Asia/Kolkata", 2024, 7, 15, 0, 0, 5 * 3600 + 1800, false},
        {"Asia/Kathmandu", 2024, 7, 15, 0, 0, 5 * 3600 + 2700, false},
        {"UTC", 2024, 7, 15, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Application::setApplicationTimeZone(zoneNamed(c.zone));
        bool daylight = !c.daylight;
        const double offset = Calendar::gmtOffsetForJulianDateUTC(
            julianDateUTC(secondsUTC(c.year, c.month, c.day, c.hour, c.minute)), daylight);
        EXPECT_DOUBLE_EQ(offset, c.offsetSeconds / 86400.0);
        EXPECT_EQ(daylight, c.daylight);
    }
}

TEST_F(LocalMidnight, OffsetCacheAnswersUntilTheNextTransition)
{
    Application::setApplicationTimeZone(zoneNamed("Europe/Berlin"));
    Calendar::clearOffsetCache();
    const auto before = Calendar::offsetCacheStatistics();

    const double january = julianDateUTC(secondsUTC(2024, 1, 10, 12, 0));
    bool daylight = true;
    EXPECT_DOUBLE_EQ(Calendar::gmtOffsetForJulianDateUTC(january, daylight), 1.0 / 24.0);
    // Later dates up to the change at 2024-03-31 01:00 UTC come from the entry,
    // with the flag.
    daylight = true;
    EXPECT_DOUBLE_EQ(Calendar::gmtOffsetForJulianDateUTC(january + 30.0, daylight), 1.0 / 24.0);
    EXPECT_FALSE(daylight);
    EXPECT_DOUBLE_EQ(Calendar::gmtOffsetForJulianDateUTC(julianDateUTC(secondsUTC(2024, 3, 31, 0, 59))), 1.0 / 24.0);
    auto now = Calendar::offsetCacheStatistics();
    EXPECT_EQ(now.misses - before.misses, 1u);
    EXPECT_EQ(now.hits - before.hits, 2u);

    // At the transition, and before the entry's start, the zone is asked again.
    EXPECT_DOUBLE_EQ(Calendar::gmtOffsetForJulianDateUTC(julianDateUTC(secondsUTC(2024, 3, 31, 1, 0))), 2.0 / 24.0);
    EXPECT_DOUBLE_EQ(Calendar::gmtOffsetForJulianDateUTC(january), 1.0 / 24.0);
    now = Calendar::offsetCacheStatistics();
    EXPECT_EQ(now.misses - before.misses, 3u);

    // Another zone object, even for the same zone, does not use the entry.
    Application::setApplicationTimeZone(zoneNamed("Europe/Berlin"));
    Calendar::gmtOffsetForJulianDateUTC(january);
    EXPECT_EQ(Calendar::offsetCacheStatistics().misses - before.misses, 4u);
    // And a changed zone gives that zone's offset at once.
    Application::setApplicationTimeZone(zoneNamed("Asia/Tokyo"));
    EXPECT_DOUBLE_EQ(Calendar::gmtOffsetForJulianDateUTC(january), 9.0 / 24.0);
}

TEST_F(LocalMidnight, ZoneWithoutFurtherTransitionsNeverHitsAfterAPositiveDate)
{
    for (const char* name : {"Asia/Kolkata", "UTC"}) {
        SCOPED_TRACE(name);
        Application::setApplicationTimeZone(zoneNamed(name));
        const double date = julianDateUTC(secondsUTC(2024, 5, 1, 0, 0));
        const auto before = Calendar::offsetCacheStatistics();
        for (int i = 0; i < 3; ++i) {
            Calendar::gmtOffsetForJulianDateUTC(date);
        }
        const auto after = Calendar::offsetCacheStatistics();
        EXPECT_EQ(after.hits, before.hits);
        EXPECT_EQ(after.misses - before.misses, 3u);
    }
}

TEST_F(LocalMidnight, NonFiniteDatesStayNonFinite)
{
    Application::setApplicationTimeZone(zoneNamed("Europe/Berlin"));
    const double nan = std::nan("");
    const double inf = INFINITY;
    EXPECT_TRUE(std::isnan(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(nan)));
    EXPECT_EQ(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(inf), inf);
    EXPECT_TRUE(std::isfinite(Calendar::gmtOffsetForJulianDateUTC(nan)));
    // A NaN query leaves nothing that answers later dates wrongly.
    EXPECT_DOUBLE_EQ(Calendar::gmtOffsetForJulianDateUTC(julianDateUTC(secondsUTC(2024, 7, 1, 0, 0))), 2.0 / 24.0);
}

TEST_F(LocalMidnight, WithoutAnApplicationZoneTheDefaultZoneIsUsed)
{
    auto previous = Platform::TimeZone::defaultTimeZone();
    Platform::TimeZone::setDefaultTimeZone(zoneNamed("Asia/Kathmandu"));
    Application::setApplicationTimeZone(nullptr);
    EXPECT_DOUBLE_EQ(Calendar::gmtOffsetForJulianDateUTC(julianDateUTC(secondsUTC(2024, 7, 1, 0, 0))),
                     (5 * 3600 + 2700) / 86400.0);
    Platform::TimeZone::setDefaultTimeZone(previous);
}

} // namespace
