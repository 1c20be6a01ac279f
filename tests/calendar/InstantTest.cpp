// An instant with its scales: the documented path's TD as its own dynamical
// time, the precise path's TT kept exactly as given, TT − UTC from the
// leap-second table, and NaN for no instant on every scale.
#include "calendar/Instant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calendar/JulianCalendar.h"
#include "calendar/LeapSecondClock.h"

namespace {

constexpr double k2017 = 2457754.5;   // 2017-01-01 00:00 UTC
constexpr double kExpiry = 2461219.5; // 2026-06-28
constexpr double kSecond = 1.0 / 86400.0;

// TAI − UTC is 37 s from 2017 (IERS Bulletin C), so TT − UTC is 69.184 s.
Calendar::LeapSecondClock clock2017()
{
    return {{{k2017, 37.0}}, kExpiry};
}

} // namespace

TEST(Instant, OnTheDocumentedPathTheDynamicalTimeIsTheEnginesTD)
{
    const double julianDateTD = 2460750.25;
    for (const Calendar::Instant& instant :
         {Calendar::Instant::fromJulianDateTD(julianDateTD), Calendar::Instant::fromJulianDateTD(julianDateTD, nullptr),
          Calendar::Instant::fromJulianDateTT(julianDateTD, nullptr)}) {
        EXPECT_EQ(instant.dynamicalScale(), Calendar::DynamicalScale::engineTD);
        EXPECT_EQ(instant.julianDateTD(), julianDateTD);
        EXPECT_EQ(instant.dynamicalJulianDate(), julianDateTD);
        EXPECT_EQ(instant.julianDateUTC(), Calendar::convertTDTToUTC(julianDateTD));
        EXPECT_TRUE(instant.isValid());
    }
}

TEST(Instant, OnTheClockTTLiesTheTablesSecondsAfterUTC)
{
    const Calendar::LeapSecondClock clock = clock2017();
    struct Case {
        const char* name;
        double julianDateUTC;
    };
    const Case cases[] = {
        {"the step's own instant", k2017},
        {"a year later", k2017 + 365.0},
        {"an afternoon", 2460750.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double julianDateTT = c.julianDateUTC + 69.184 * kSecond;
        const Calendar::Instant fromTT = Calendar::Instant::fromJulianDateTT(julianDateTT, &clock);
        EXPECT_EQ(fromTT.dynamicalScale(), Calendar::DynamicalScale::TT);
        EXPECT_EQ(fromTT.dynamicalJulianDate(), julianDateTT) << "TT is kept as given";
        EXPECT_NEAR((fromTT.julianDateUTC() - c.julianDateUTC) / kSecond, 0.0, 1e-4);
        // The engine's TD of the same instant: UTC plus the documented ΔT.
        EXPECT_NEAR((fromTT.julianDateTD() - Calendar::convertUTCToTDT(c.julianDateUTC)) / kSecond, 0.0, 1e-4);

        // And from the engine's TD onto the clock: the same TT.
        const Calendar::Instant fromTD = Calendar::Instant::fromJulianDateTD(fromTT.julianDateTD(), &clock);
        EXPECT_EQ(fromTD.dynamicalScale(), Calendar::DynamicalScale::TT);
        EXPECT_EQ(fromTD.julianDateTD(), fromTT.julianDateTD());
        EXPECT_NEAR((fromTD.dynamicalJulianDate() - julianDateTT) / kSecond, 0.0, 1e-4);
    }
}

TEST(Instant, NaNIsNoInstantOnEveryScale)
{
    const Calendar::LeapSecondClock clock = clock2017();
    for (const Calendar::Instant& instant :
         {Calendar::Instant(), Calendar::Instant::fromJulianDateTD(NAN),
          Calendar::Instant::fromJulianDateTD(NAN, &clock), Calendar::Instant::fromJulianDateTT(NAN, &clock)}) {
        EXPECT_FALSE(instant.isValid());
        EXPECT_TRUE(std::isnan(instant.julianDateTD()));
        EXPECT_TRUE(std::isnan(instant.julianDateUTC()));
        EXPECT_TRUE(std::isnan(instant.dynamicalJulianDate()));
    }
}
