/*
 * Checks the principal phases of the Moon and the cycle fraction interpolated between them. The
 * static functions are tested first, from lunation number k to mean parameters and to a corrected
 * Julian date TD, against worked examples and a table of 2019. The tests then feed those dates
 * back through getCycleInfo and getDateCycle, which find the quarter around a date and keep it in
 * the object. Since that cache could go stale, results from a reused object are compared with
 * those from fresh ones. Whole k are new moons, and steps of 0.25 lead through first quarter, full
 * moon and last quarter.
 */
#include "astro/MoonPhase.h"
#include "tests/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Astro::MoonPhase;

// One second in days, the unit of Julian dates.
constexpr double kSecond = 1.0 / 86400.0;
// Mean length of a lunation in days; true ones differ by hours, so it serves for numbering and
// spans, not for instants.
constexpr double kSynodicMonth = 29.530588861;

// The lunation number of the principal phase nearest a date.
double nearestPhaseNumber(double jdTD)
{
    // Counts mean lunations from the new moon k = 0 and rounds to a quarter. For 2443192.65 the
    // quotient is −283.01, times 4 is −1132.04, which rounds to −1132 and gives k = −283. True
    // phases stray from the mean by much less than half a quarter (3.7 days), so the rounding
    // picks the right one.
    return std::round((jdTD - 2451550.09766) / kSynodicMonth * 4.0) / 4.0;
}

// Distance between two cycle fractions, taking the wrap at 1 into account.
double cycleDistance(double a, double b)
{
    // 0.999 and 0.001 differ by 0.998, but across the wrap by only 0.002, which is the distance
    // returned. Both arguments must lie in [0, 1).
    double d = std::fabs(a - b);
    return std::fmin(d, 1.0 - d);
}

TEST(MoonPhaseTest, MeanParametersOfTheNewMoonOf1977February)
{
    // Worked example of the method: k = -283.
    double T, M, Mp, F, Omega, E;
    // The return value is the mean phase, before the periodic corrections: it lies about 0.29 days
    // after the true instant 2443192.65118 tested further down. The tolerances are half a unit of
    // the example's last printed digit.
    const double mean = MoonPhase::getPhaseMeanParams(-283.0, T, M, Mp, F, Omega, E);
    EXPECT_NEAR(mean, 2443192.94102, 0.000005);
    EXPECT_NEAR(T, -0.22881, 0.000005);
    EXPECT_NEAR(E, 1.0005753, 0.00000005);
    EXPECT_NEAR(M, 45.7375, 0.00005);
    EXPECT_NEAR(Mp, 95.3722, 0.00005);
    EXPECT_NEAR(F, 120.9584, 0.00005);
    EXPECT_NEAR(Omega, 207.3176, 0.00005);
}

TEST(MoonPhaseTest, AnglesAreReducedIntoOneTurn)
{
    // Far from k = 0 the raw angles run through many turns, and for negative k mostly below zero,
    // where fmod alone would leave a negative remainder.
    for (double k : {-100000.0, -283.0, -0.75, 0.0, 0.25, 544.75, 12345.5, 1.0e6}) {
        double T, M, Mp, F, Omega, E;
        MoonPhase::getPhaseMeanParams(k, T, M, Mp, F, Omega, E);
        for (double angle : {M, Mp, F, Omega}) {
            EXPECT_GE(angle, 0.0) << "k " << k;
            EXPECT_LT(angle, 360.0) << "k " << k;
        }
        // T counts Julian centuries: 36525 days hold about 1236.85 lunations.
        EXPECT_DOUBLE_EQ(T, k / 1236.85);
    }
}

TEST(MoonPhaseTest, NewMoonOf1977February)
{
    EXPECT_NEAR(MoonPhase::getPhaseJulianDay(-283.0), 2443192.65118, 0.000005);

    // The same instant found from a date, with a negative lunation number.
    MoonPhase phase;
    // This date is 2.35 days after the new moon, so the quarter around it begins at k = −283.
    // Quarters are exact in binary, which lets the number and fraction be compared with EXPECT_EQ.
    phase.getCycleInfo(2443195.0);
    EXPECT_EQ(phase.phaseNumber(), -283.0);
    EXPECT_EQ(phase.phaseFraction(), 0.0);
    EXPECT_NEAR(phase.startJulianDateTD(), 2443192.65118, 0.000005);
}

TEST(MoonPhaseTest, LastQuarterOf2044January)
{
    // Worked example of the method for a quarter (k = 544.75), which takes
    // the quarter table and subtracts the extra correction.
    EXPECT_NEAR(MoonPhase::getPhaseJulianDay(544.75), 2467636.49186, 0.000005);
}

TEST(MoonPhaseTest, LunationNumbering)
{
    const double newMoon = MoonPhase::getPhaseJulianDay(0.0);
    EXPECT_NEAR(newMoon, 2451550.26, 0.05); // 2000 January 6, about 18:14 TD
    const double fullMoon = MoonPhase::getPhaseJulianDay(0.5);
    // Half a lunation is 14.77 days on average, but the Moon's uneven motion shifts it by hours,
    // hence the wide tolerance.
    EXPECT_NEAR(fullMoon - newMoon, 14.7, 0.6);
    EXPECT_LT(newMoon, MoonPhase::getPhaseJulianDay(0.25));
    EXPECT_LT(MoonPhase::getPhaseJulianDay(0.25), fullMoon);
    EXPECT_LT(fullMoon, MoonPhase::getPhaseJulianDay(0.75));
    EXPECT_LT(MoonPhase::getPhaseJulianDay(0.75), MoonPhase::getPhaseJulianDay(1.0));
}

TEST(MoonPhaseTest, PhaseOfNumber)
{
    struct Row {
        double k;
        int phase;
    };
    // Negative numbers must be floored, not truncated: −1.25 lies 0.75 above −2, so it is a last
    // quarter (3). The rows near 1e12 exceed a 32-bit integer, though a double still holds their
    // quarters exactly. Numbers that are not finite have no phase and give −1.
    const Row rows[] = {
        {0.0, 0},
        {0.25, 1},
        {0.5, 2},
        {0.75, 3},
        {1.0, 0},
        {-0.25, 3},
        {-0.5, 2},
        {-0.75, 1},
        {-1.0, 0},
        {-283.0, 0},
        {544.75, 3},
        {-1.25, 3},
        {1.0e12 + 0.5, 2},
        {-1.0e12 - 0.25, 3},
        {std::numeric_limits<double>::quiet_NaN(), -1},
        {std::numeric_limits<double>::infinity(), -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MoonPhase::phaseOfNumber(row.k), row.phase) << "k " << row.k;
    }
}

// One row of the published table; `line` is kept only for the failure messages, and `phase` is
// coded as phaseOfNumber returns it, 0 for new moon to 3 for last quarter.
struct ReferencePhase {
    int line;
    double jdUTC;
    int phase;
};

// 2019 phases to the minute, US Eastern time.
std::vector<ReferencePhase> readReferencePhases()
{
    std::vector<ReferencePhase> rows;
    for (const ReferenceRows::Row& row :
         ReferenceRows::read(std::string(CORVALA_TEST_DATA_DIR) + "/moonphase/phases_2019.txt")) {
        const int line = row.line;
        int year, month, day, hour, minute;
        char name[32] = {};
        // The width 31 leaves room in `name` for the terminating zero. A row that does not yield
        // all six fields fails the test and is left out.
        if (std::sscanf(row.text.c_str(), "%d-%d-%d %d:%d %31s", &year, &month, &day, &hour, &minute, name) != 6) {
            ADD_FAILURE() << "unreadable line " << line << ": " << row.text;
            continue;
        }
        // Julian day number of a Gregorian date (Fliegel and Van Flandern).
        const int a = (14 - month) / 12;
        // `a` is 1 for January and February and 0 otherwise, so the year is counted from March and
        // the leap day falls at its end.
        const int y = year + 4800 - a;
        const int m = month + 12 * a - 3;
        const int jdn = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
        // The table is on daylight saving time from 10 March to 26 October.
        const int monthDay = month * 100 + day;
        const int utcOffsetHours = (monthDay > 310 && monthDay < 1027) ? -4 : -5;
        // The day number belongs to noon, so 0.5 is taken off to reach midnight. Subtracting the
        // negative offset turns Eastern time into UTC, and hours past 24 simply run into the next
        // day: 5 January 20:28 at −5 is 25 h 28 min after midnight, that is 6 January 01:28.
        const double jdUTC = jdn - 0.5 + ((hour - utcOffsetHours) * 60 + minute) / 1440.0;
        const std::string n = name;
        // Names other than the three compared here count as last quarter.
        const int phase = n == "new" ? 0 : n == "firstQuarter" ? 1 : n == "full" ? 2 : 3;
        rows.push_back({line, jdUTC, phase});
    }
    return rows;
}

TEST(MoonPhaseTest, PhasesOf2019MatchThePublishedTable)
{
    // ΔT (TD − UTC) in 2019 was 69.2 s. The table rounds to the minute and the
    // series errs by well under 20 s, so 60 s of tolerance catches any wrong
    // term of size 0.001 day and up.
    const double deltaT = 69.2 * kSecond;
    const std::vector<ReferencePhase> rows = readReferencePhases();
    // Without this check an empty or shortened table would let the loop below pass without testing
    // much.
    ASSERT_EQ(rows.size(), 49u);
    double worst = 0.0;
    for (const ReferencePhase& row : rows) {
        const double jdTD = row.jdUTC + deltaT;
        // k comes from the mean month alone, so the phase and the instant computed from it are
        // both checked against the table independently.
        const double k = nearestPhaseNumber(jdTD);
        EXPECT_EQ(MoonPhase::phaseOfNumber(k), row.phase) << "line " << row.line;
        const double got = MoonPhase::getPhaseJulianDay(k);
        const double error = (got - jdTD) * 86400.0;
        worst = std::fmax(worst, std::fabs(error));
        EXPECT_LT(std::fabs(error), 60.0) << "line " << row.line << " k " << k << " want " << jdTD << " got " << got;

        bool near = false;
        MoonPhase phase;
        const double fraction = phase.getDateCycle(jdTD, near);
        EXPECT_TRUE(near) << "line " << row.line;
        // 0.001 of a cycle is about 42 minutes. The distance must wrap, because an instant just
        // before the computed new moon reads nearly 1 instead of 0.
        EXPECT_LT(cycleDistance(fraction, row.phase * 0.25), 0.001) << "line " << row.line;
    }
    std::printf("worst difference from the published 2019 phases: %.1f s\n", worst);
}

TEST(MoonPhaseTest, FractionIsExactAtEveryPrincipalPhase)
{
    // 0.25 is exact in binary, so the steps accumulate no error and the loop does reach 10.
    for (double k = -10.0; k <= 10.0; k += 0.25) {
        const double jd = MoonPhase::getPhaseJulianDay(k);
        bool near = false;
        MoonPhase phase;
        const double fraction = phase.getDateCycle(jd, near);
        EXPECT_TRUE(near) << "k " << k;
        // For k = −9.75 the floor is −10 and the expected fraction 0.25.
        EXPECT_NEAR(fraction, k - std::floor(k), 1e-12) << "k " << k;
        EXPECT_LE(phase.startJulianDateTD(), jd);
        EXPECT_LE(jd, phase.endJulianDateTD());
    }
    bool near = false;
    EXPECT_DOUBLE_EQ(MoonPhase().getDateCycle(MoonPhase::getPhaseJulianDay(12.5), near), 0.5);
    EXPECT_TRUE(near);
}

TEST(MoonPhaseTest, NearPhaseFlagWithinHalfADay)
{
    struct Row {
        double offsetDays;
        bool near;
    };
    // The limit itself is outside: exactly half a day on either side is no longer near. Three days
    // is far from the neighbouring phases as well, since a quarter lasts at least 6.5 days.
    const Row rows[] = {
        {0.0, true},  {0.25, true},  {-0.25, true},  {0.499, true},   {-0.499, true},
        {0.5, false}, {-0.5, false}, {0.501, false}, {-0.501, false}, {3.0, false},
    };
    for (double k : {-283.0, 100.25, 100.5, 100.75, 301.0}) {
        const double jd = MoonPhase::getPhaseJulianDay(k);
        for (const Row& row : rows) {
            // Starts with the wrong answer, so a call that leaves the flag untouched fails.
            bool near = !row.near;
            MoonPhase().getDateCycle(jd + row.offsetDays, near);
            EXPECT_EQ(near, row.near) << "k " << k << " offset " << row.offsetDays;
        }
    }
}

TEST(MoonPhaseTest, FractionIsContinuousAndWrapsAtNewMoon)
{
    // Two lunations in steps of about 1.4 hours, crossing eight quarter
    // boundaries; a reused object and fresh ones must agree.
    const double start = MoonPhase::getPhaseJulianDay(240.0) - 1.0;
    // In days.
    const double step = 0.06;
    MoonPhase reused;
    bool near = false;
    double previous = reused.getDateCycle(start, near);
    int wraps = 0;
    for (double jd = start + step; jd < start + 2 * kSynodicMonth; jd += step) {
        const double fraction = reused.getDateCycle(jd, near);
        EXPECT_DOUBLE_EQ(fraction, MoonPhase().getDateCycle(jd, near)) << "jd " << jd;
        ASSERT_GE(fraction, 0.0);
        ASSERT_LT(fraction, 1.0);
        double advance = fraction - previous;
        // A drop means that a new moon was passed: from 0.999 to 0.001 the difference is −0.998,
        // and adding 1 gives the true advance of 0.002.
        if (advance < 0.0) {
            advance += 1.0;
            ++wraps;
        }
        // A quarter lasts 6.5 to 8.5 days.
        EXPECT_GT(advance, step / 8.5 * 0.25) << "jd " << jd;
        // Together the two limits hold a step between about 0.0018 and 0.0023 of a cycle, so a
        // jump or a standstill at a quarter boundary would show.
        EXPECT_LT(advance, step / 6.5 * 0.25) << "jd " << jd;
        previous = fraction;
    }
    // The walk starts a day before new moon 240 and stops short of 242, so it passes only 240 and
    // 241.
    EXPECT_EQ(wraps, 2);

    // Just before and after each boundary the fraction stays close.
    for (double k = 240.0; k <= 242.0; k += 0.25) {
        // A microday is under 0.1 s and moves the fraction by some 3e-8, well inside the tolerance
        // of 1e-6.
        const double jd = MoonPhase::getPhaseJulianDay(k);
        const double expected = k - std::floor(k);
        const double before = MoonPhase().getDateCycle(jd - 1e-6, near);
        const double after = MoonPhase().getDateCycle(jd + 1e-6, near);
        EXPECT_LT(cycleDistance(before, expected), 1e-6) << "k " << k;
        EXPECT_LT(cycleDistance(after, expected), 1e-6) << "k " << k;
        if (expected == 0.0) {
            // cycleDistance treats both sides of the wrap alike, so these two checks make sure
            // that the value is just under 1 before the new moon and just above 0 after it.
            EXPECT_GT(before, 0.999) << "k " << k;
            EXPECT_LT(after, 0.001) << "k " << k;
        }
    }
}

TEST(MoonPhaseTest, CacheHoldsTheQuarterAroundTheDate)
{
    // Before the first lookup the cached quarter is all zeros, which a caller must not take for a
    // real one.
    const MoonPhase fresh;
    EXPECT_EQ(fresh.startJulianDateTD(), 0.0);
    EXPECT_EQ(fresh.endJulianDateTD(), 0.0);
    EXPECT_EQ(fresh.phaseNumber(), 0.0);
    EXPECT_EQ(fresh.phaseFraction(), 0.0);
    EXPECT_EQ(fresh.quarterLength(), 0.0);

    MoonPhase phase;
    const double jd = MoonPhase::getPhaseJulianDay(300.5) + 2.0;
    // getCycleInfo returns the object itself, so calls can be chained.
    EXPECT_EQ(&phase.getCycleInfo(jd), &phase);
    EXPECT_EQ(phase.phaseNumber(), 300.5);
    EXPECT_EQ(phase.phaseFraction(), 0.5);
    // Exact equality holds because the cached limits must be the very values getPhaseJulianDay
    // returns.
    EXPECT_EQ(phase.startJulianDateTD(), MoonPhase::getPhaseJulianDay(300.5));
    EXPECT_EQ(phase.endJulianDateTD(), MoonPhase::getPhaseJulianDay(300.75));
    EXPECT_EQ(phase.quarterLength(), phase.endJulianDateTD() - phase.startJulianDateTD());

    // Dates far apart and back, in the past and future, through one object.
    const double dates[] = {jd, 2443195.0, 2500000.3, jd + 1.0, 2299160.5, 2451545.0, jd};
    for (double date : dates) {
        bool nearReused = false, nearFresh = false;
        const double got = phase.getDateCycle(date, nearReused);
        EXPECT_EQ(got, MoonPhase().getDateCycle(date, nearFresh)) << "jd " << date;
        EXPECT_EQ(nearReused, nearFresh) << "jd " << date;
        EXPECT_LE(phase.startJulianDateTD(), date);
        EXPECT_LE(date, phase.endJulianDateTD());
    }

    // A date exactly at the end of the cached quarter starts the next one.
    phase.getCycleInfo(jd);
    const double end = phase.endJulianDateTD();
    bool near = false;
    EXPECT_NEAR(phase.getDateCycle(end, near), 0.75, 1e-12);
    EXPECT_TRUE(near);
}

TEST(MoonPhaseTest, UnusableDatesGiveNaNAndReturn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(MoonPhase::getPhaseJulianDay(nan)));
    EXPECT_TRUE(std::isnan(MoonPhase::getPhaseJulianDay(inf)));
    // The finite dates matter too: near 1e20 doubles lie 16384 days apart, so adding a quarter's
    // 7.4 days changes nothing, and a search stepping that way would never end.
    for (double date : {nan, inf, -inf, 1.0e20, -1.0e20, 1.0e12}) {
        MoonPhase phase;
        // Set beforehand so that the call has to clear it.
        bool near = true;
        const double fraction = phase.getDateCycle(date, near);
        EXPECT_TRUE(std::isnan(fraction)) << "jd " << date;
        EXPECT_FALSE(near) << "jd " << date;
        // The object stays usable.
        EXPECT_NEAR(phase.getDateCycle(MoonPhase::getPhaseJulianDay(7.5), near), 0.5, 1e-12);
    }
}

} // namespace
