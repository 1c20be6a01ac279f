/*
 * Checks the sum of daylight first on hand-made events, then on the computed sky. The first test
 * hands rises and sets straight to daylightSeconds; the second lets dayLengthOfLocalDay find them
 * for a place, a zone and a date, then repeats the work with RiseSetData records and expects the
 * same doubles. The time zone is state of the whole application, so the fixture clears it after
 * each test.
 */
#include "astro/DayLength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/RiseSetData.h"
#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "platform/TimeZone.h"
#include "tests/astro/EarthSky.h"

namespace {

// Julian dates begin at noon, so the .5 makes this a midnight, from which the hours below count.
constexpr double kStart = 2460389.5;
constexpr double kHour = 1.0 / 24.0;

TEST(DayLengthTest, DaylightFromTheDaysRisesAndSets)
{
    using Astro::LowerTransit;
    using Astro::Rise;
    using Astro::Set;
    using Astro::Transit;
    struct Case {
        const char* name;
        std::vector<Astro::Transition> events;
        // Decides the result by itself when the day has neither rise nor set: 24 hours or none.
        bool upAtStart;
        double wantHours;
    };
    // Only rises and sets count, transits do not: the ordinary day gives 18.5 - 6 = 12.5 hours.
    // With a set at 0.5, a rise at 1.5 and a set at 23, the sum is 0.5 + 21.5 = 22 hours.
    const Case cases[] = {
        {"ordinary day",
         {{LowerTransit, kStart + 1 * kHour},
          {Rise, kStart + 6 * kHour},
          {Transit, kStart + 12 * kHour},
          {Set, kStart + 18.5 * kHour}},
         false,
         12.5},
        {"polar day", {{Transit, kStart + 12 * kHour}}, true, 24.0},
        {"polar night", {{Transit, kStart + 12 * kHour}}, false, 0.0},
        // Up at midnight, down for an hour, up until late evening.
        {"set shortly after midnight",
         {{Set, kStart + 0.5 * kHour}, {Rise, kStart + 1.5 * kHour}, {Set, kStart + 23 * kHour}},
         false,
         22.0},
        // The flag is overruled by the first event: a set means it was up.
        {"flag contradicted by a set", {{Set, kStart + 20 * kHour}}, false, 20.0},
        // Events outside the span (the search's extra hour) do not count.
        {"rise after the span", {{Set, kStart + 20 * kHour}, {Rise, kStart + 24.5 * kHour}}, true, 20.0},
    };
    for (const Case& c : cases) {
        Astro::Transitions events;
        events.assign(c.events.begin(), c.events.end());
        const double got = Astro::daylightSeconds(events, c.upAtStart, kStart, kStart + 1.0);
        // Doubles near this date lie about 40 microseconds apart, so each event is rounded by up
        // to 20; 1e-4 s leaves room for the three events of the longest case.
        EXPECT_NEAR(got, c.wantHours * 3600.0, 1e-4) << c.name;
    }
    // An empty or reversed span gives exactly zero, even with the Sun up at its start.
    EXPECT_EQ(Astro::daylightSeconds({}, true, kStart, kStart), 0.0);
    EXPECT_EQ(Astro::daylightSeconds({}, true, kStart, kStart - 1.0), 0.0);
}

class DayLengthOfLocalDayTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so no zone reaches the next test.
    void TearDown() override { Application::setApplicationTimeZone(nullptr); }
    void useZone(const char* name)
    {
        std::string error;
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName(name, &error));
        ASSERT_TRUE(error.empty()) << error;
    }
};

TEST_F(DayLengthOfLocalDayTest, EquinoxAndPolarDays)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    struct Case {
        const char* name;
        const char* zone;
        double longitude, latitude;
        // Noon lies well inside the local day in both zones, so the date names the same day in UTC
        // and local time.
        double noonUTC; // Julian date
        double wantSeconds, wantChange, tolerance;
    };
    const Case cases[] = {
        // Sunrise 06:02, sunset 18:14; longer by some 238 s a day (the Sun's
        // declination climbing 0.39° a day at latitude 51.5°).
        {"Greenwich, 20 March", "Europe/London", -0.0005, 51.4769, 2460390.0, (12 * 60 + 12) * 60.0, 238.0, 60.0},
        {"Longyearbyen, 21 June", "Arctic/Longyearbyen", 15.65, 78.22, 2460483.0, 86400.0, 0.0, 1e-6},
        {"Longyearbyen, 21 December", "Arctic/Longyearbyen", 15.65, 78.22, 2460666.0, 0.0, 0.0, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useZone(c.zone);
        sky.viewer->setLocation(c.longitude, c.latitude, 0.0);
        const double noonTD = Calendar::convertUTCToTDT(c.noonUTC);
        const Astro::DayLength precise
            = Astro::dayLengthOfLocalDay(sky.sun.get(), sky.viewer.get(), noonTD, Astro::PreciseOptions{});
        EXPECT_NEAR(precise.daylightSeconds, c.wantSeconds, c.tolerance);
        // The change gets a sixth of the tolerance: 10 s for Greenwich, against an expected 238 s.
        EXPECT_NEAR(precise.changeFromDayBeforeSeconds, c.wantChange, c.tolerance / 6.0);

        // The same from records of one's own: today's refined record, and
        // the record of the day before.
        Astro::RiseSetData today, dayBefore;
        today.updateFromMidnightOfDate(sky.sun.get(), sky.viewer.get(), noonTD, false, 24);
        // A whole day back from noon lands near the middle of the day before, far from either
        // midnight.
        dayBefore.updateFromMidnightOfDate(sky.sun.get(), sky.viewer.get(), noonTD - 1.0, false, 24);
        const Astro::DayLength plain
            = Astro::dayLengthOfLocalDay(sky.sun.get(), sky.viewer.get(), noonTD, std::nullopt);
        // This comparison has to come before refineEvents, which changes the record in place;
        // afterwards `today` matches the precise result instead.
        EXPECT_EQ(plain.daylightSeconds, Astro::daylightSeconds(today));
        EXPECT_EQ(plain.changeFromDayBeforeSeconds, Astro::daylightSeconds(today) - Astro::daylightSeconds(dayBefore));
        ASSERT_TRUE(today.refineEvents(sky.sun.get(), sky.viewer.get()));
        EXPECT_EQ(precise.daylightSeconds, Astro::daylightSeconds(today));
        // The records are seconds off, the day length with them.
        EXPECT_NEAR(plain.daylightSeconds, precise.daylightSeconds, 15.0);
    }
}

} // namespace
