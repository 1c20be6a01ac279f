// The leap-second clock on a table of its own: each era's value (the
// table's from its steps, the polynomial's against observed ΔT), no jump
// where two eras meet, and conversions that undo each other.
#include "calendar/LeapSecondClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calendar/JulianCalendar.h"
#include "tests/ReferenceRows.h"

namespace {

constexpr double k1971 = 2440952.5; // 1971-01-01 00:00 UTC
constexpr double k1972 = 2441317.5; // 1972-01-01
constexpr double k1972July = 2441499.5;
constexpr double k2017 = 2457754.5;   // 2017-01-01
constexpr double kExpiry = 2461219.5; // 2026-06-28
constexpr double kRunOut = kExpiry + 20.0 * 365.2425;
constexpr double kSecond = 1.0 / 86400.0;

// Three steps are enough: the first, one more, the last.
Calendar::LeapSecondClock threeStepClock()
{
    return {{{k1972, 10.0}, {k1972July, 11.0}, {k2017, 37.0}}, kExpiry};
}

// ΔT observed by the IERS as Swiss Ephemeris tabulates it
// (tests/data/deltat/swe_deltat.txt, see its README), at a row's date.
double observedDeltaT(const std::string& date)
{
    const std::string path = std::string(CORVALA_TEST_DATA_DIR) + "/deltat/swe_deltat.txt";
    for (const ReferenceRows::Row& row : ReferenceRows::read(path))
        if (row.size() >= 3 && row[0] == date) return row.number(2);
    ADD_FAILURE() << "no row for " << date;
    return NAN;
}

// Where the clock takes the documented polynomial, it differs from the
// engine's own ΔT (Calendar::getDeltaT, the same polynomial taken at each
// month's middle) by no more than half a month's change: under 0.1 s in
// 2100, where ΔT grows by some 2 s a year; the limit doubles that.
constexpr double kPolynomialMonth = 0.2;

} // namespace

TEST(LeapSecondClock, EachEraHasItsValue)
{
    const Calendar::LeapSecondClock c = threeStepClock();
    struct Case {
        const char* name;
        double julianDateUTC;
        double deltaT;
        double limit;
    };
    // The table's values are 32.184 s + TAI − UTC exactly; before it, ΔT as
    // observed, which the polynomial follows to some 0.2 s (0.16 s measured
    // over 1955–1971); after the run-out, the polynomial as the engine has it.
    const Case cases[] = {
        {"1900, the polynomial", 2415020.5, Calendar::getDeltaT(2415020.5), kPolynomialMonth},
        {"1955, observed", 2435108.5, observedDeltaT("1955-01-01"), 0.25},
        {"1970, observed", 2440587.5, observedDeltaT("1970-01-01"), 0.25},
        {"the table's first instant", k1972, 42.184, 1e-9},
        {"just before its second step", k1972July - kSecond, 42.184, 1e-9},
        {"at its second step", k1972July, 43.184, 1e-9},
        {"between steps", 2451545.0, 43.184, 1e-9},
        {"the last step", k2017, 69.184, 1e-9},
        {"just before the expiry", kExpiry - kSecond, 69.184, 1e-9},
        {"after the run-out, the polynomial", kRunOut + 1.0, Calendar::getDeltaT(kRunOut + 1.0), kPolynomialMonth},
        {"2100, the polynomial", 2488069.5, Calendar::getDeltaT(2488069.5), kPolynomialMonth},
    };
    for (const Case& e : cases) {
        EXPECT_NEAR(c.deltaTSeconds(e.julianDateUTC), e.deltaT, e.limit) << e.name;
    }
    EXPECT_EQ(c.tableStartJulianDateUTC(), k1972);
    EXPECT_EQ(c.expiresJulianDateUTC(), kExpiry);
}

TEST(LeapSecondClock, ErasJoinWithoutAJump)
{
    const Calendar::LeapSecondClock c = threeStepClock();
    // Where one era hands over to the next, the value a millisecond either
    // side differs by no more than the rate allows (ΔT changes by at most a
    // few seconds a year here, 1e-10 s per millisecond).
    for (const double join : {k1971, k1972, kExpiry, kRunOut}) {
        const double before = c.deltaTSeconds(join - 1e-3 * kSecond);
        const double after = c.deltaTSeconds(join + 1e-3 * kSecond);
        EXPECT_NEAR(before, after, 1e-6) << "at Julian date " << join;
    }
    // The easing stays between the two values it joins.
    for (double t = kExpiry; t < kRunOut; t += 365.0) {
        const double value = c.deltaTSeconds(t);
        EXPECT_GE(value, 69.184 - 1e-9);
        EXPECT_LE(value, Calendar::getDeltaT(t) + kPolynomialMonth);
    }
}

TEST(LeapSecondClock, ConversionsUndoEachOther)
{
    const Calendar::LeapSecondClock c = threeStepClock();
    for (const double utc : {2415020.5, 2441000.25, k1972 + 0.5, 2451545.0, 2460000.7, kExpiry + 3.3, 2488069.5}) {
        const double tt = c.convertUTCToTT(utc);
        EXPECT_NEAR((tt - utc) * 86400.0, c.deltaTSeconds(utc), 1e-4) << utc;
        EXPECT_NEAR(c.convertTTToUTC(tt), utc, 1e-9) << utc;
    }
    EXPECT_TRUE(std::isnan(c.deltaTSeconds(NAN)));
    EXPECT_TRUE(std::isnan(c.convertUTCToTT(NAN)));
    EXPECT_TRUE(std::isnan(c.convertTTToUTC(NAN)));
}

// Around an inserted second UTC never runs back: the instants of TT inside
// the leap second (23:59:60, which no Julian date names) read as the
// second after it; and every UTC date comes back from TT exactly.
TEST(LeapSecondClock, ALeapSecondIsMappedMonotonicallyAndRoundTripsAreExact)
{
    const Calendar::LeapSecondClock c = threeStepClock();
    for (const double step : {k1972July, k2017}) {
        SCOPED_TRACE(step);
        const double before = c.deltaTSeconds(step - kSecond), after = c.deltaTSeconds(step);
        ASSERT_GT(after, before) << "the case needs an inserted second";
        const double from = step + before * kSecond, to = step + after * kSecond;
        double last = -INFINITY;
        for (double tt = from - 3.0 * kSecond; tt < to + 3.0 * kSecond; tt += 0.01 * kSecond) {
            const double utc = c.convertTTToUTC(tt);
            EXPECT_GE(utc, last) << "TT " << tt;
            last = utc;
            if (tt >= from && tt < to) {
                EXPECT_EQ(utc, step) << "inside the leap second, TT " << tt;
            } else {
                EXPECT_NEAR(c.convertUTCToTT(utc), tt, 1e-9) << "outside it, TT " << tt;
            }
        }
        for (double utc = step - 3.0 * kSecond; utc < step + 3.0 * kSecond; utc += 0.01 * kSecond) {
            EXPECT_EQ(c.convertTTToUTC(c.convertUTCToTT(utc)), utc) << "UTC " << utc;
        }
    }
    // Exact in every era, in steps of some 19 days.
    for (double utc = 2415020.5; utc < 2488069.5; utc += 19.1) {
        EXPECT_EQ(c.convertTTToUTC(c.convertUTCToTT(utc)), utc) << "UTC " << utc;
    }
}

TEST(LeapSecondClock, WithoutATableThePolynomialHoldsEverywhere)
{
    const Calendar::LeapSecondClock c({}, kExpiry);
    for (const double utc : {2415020.5, k1972, 2451545.0, kExpiry + 1.0}) {
        EXPECT_NEAR(c.deltaTSeconds(utc), Calendar::getDeltaT(utc), kPolynomialMonth) << utc;
    }
    // 1970 against the observed value, as with a table.
    EXPECT_NEAR(c.deltaTSeconds(2440587.5), observedDeltaT("1970-01-01"), 0.25);
    EXPECT_TRUE(std::isnan(c.tableStartJulianDateUTC()));
    EXPECT_TRUE(std::isnan(c.expiresJulianDateUTC()));
}
