// The phase's name and the Moon's age, at instants around the published
// principal phases of January 2019 (UTC, to the minute: new moon 6 January
// 01:28, first quarter 14 January 06:45, full moon 21 January 05:16, last
// quarter 27 January 21:10, new moon 4 February 21:04).
#include "astro/LunarPhaseInfo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/MoonPhase.h"
#include "calendar/JulianCalendar.h"

namespace {

using Name = Astro::LunarPhaseName;

// Julian date TD of a UTC clock time.
double julianDateTD(int year, int month, int day, int hour, int minute)
{
    const int days
        = Calendar::dayMonthYearToDays(day, month, year, true) - Calendar::dayMonthYearToDays(1, 1, 2000, true);
    return Calendar::convertUTCToTDT(2451544.5 + days + (hour * 60 + minute) / 1440.0);
}

TEST(LunarPhaseInfoTest, NamesHoldHalfADayAroundEachPrincipalPhaseAndAgesCountFromTheNewMoon)
{
    const double newMoon = julianDateTD(2019, 1, 6, 1, 28);
    struct Row {
        const char* name;
        double jdTD;
        Name want;
    };
    const Row rows[] = {
        {"just after new moon", julianDateTD(2019, 1, 6, 1, 30), Name::newMoon},
        {"11.5 h after it", julianDateTD(2019, 1, 6, 13, 0), Name::newMoon},
        {"12.5 h after it", julianDateTD(2019, 1, 6, 14, 0), Name::waxingCrescent},
        {"between new moon and first quarter", julianDateTD(2019, 1, 10, 0, 0), Name::waxingCrescent},
        {"first quarter", julianDateTD(2019, 1, 14, 6, 45), Name::firstQuarter},
        {"12.25 h after it", julianDateTD(2019, 1, 14, 19, 0), Name::waxingGibbous},
        {"11.25 h before full moon", julianDateTD(2019, 1, 20, 18, 0), Name::fullMoon},
        {"full moon", julianDateTD(2019, 1, 21, 5, 16), Name::fullMoon},
        {"between full moon and last quarter", julianDateTD(2019, 1, 24, 12, 0), Name::waningGibbous},
        {"last quarter", julianDateTD(2019, 1, 27, 21, 10), Name::lastQuarter},
        {"between last quarter and new moon", julianDateTD(2019, 2, 1, 0, 0), Name::waningCrescent},
        {"11.5 h before the next new moon", julianDateTD(2019, 2, 4, 9, 34), Name::newMoon},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Astro::LunarPhaseInfo info = Astro::lunarPhaseInfo(row.jdTD);
        EXPECT_EQ(info.name, row.want);
        // Counted from 6 January until the next new moon has come; the
        // published minute and the series agree to about a minute.
        EXPECT_NEAR(info.ageDays, row.jdTD - newMoon, 2.0 / 1440.0);
        EXPECT_NEAR(info.lastNewMoonTD, newMoon, 2.0 / 1440.0);
        bool near = false;
        EXPECT_EQ(info.cycleFraction, Astro::MoonPhase().getDateCycle(row.jdTD, near));
        EXPECT_EQ(info.nearPrincipalPhase, near);
    }
    const Astro::LunarPhaseInfo after = Astro::lunarPhaseInfo(julianDateTD(2019, 2, 4, 21, 5));
    EXPECT_EQ(after.name, Name::newMoon);
    EXPECT_NEAR(after.ageDays, 0.0, 2.0 / 1440.0);
}

TEST(LunarPhaseInfoTest, AtANewMoonsInstantTheAgeIsZero)
{
    // Lunation -283 is Meeus's example 49.a (1977 February): k below zero.
    for (double k : {0.0, 1.0, 240.0, -283.0}) {
        SCOPED_TRACE(k);
        const double jdTD = Astro::MoonPhase::getPhaseJulianDay(k);
        const Astro::LunarPhaseInfo info = Astro::lunarPhaseInfo(jdTD);
        EXPECT_EQ(info.name, Name::newMoon);
        EXPECT_EQ(info.ageDays, 0.0);
        const Astro::LunarPhaseInfo later = Astro::lunarPhaseInfo(jdTD + 3.0);
        EXPECT_EQ(later.name, Name::waxingCrescent);
        EXPECT_NEAR(later.ageDays, 3.0, 1e-9);
    }
    EXPECT_TRUE(std::isnan(Astro::lunarPhaseInfo(NAN).ageDays));
}

} // namespace
