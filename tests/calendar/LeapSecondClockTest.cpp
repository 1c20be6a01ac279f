// The leap-second clock on a table of its own: each era's value, no jump
// where two eras meet, and conversions that undo each other.
#include "calendar/LeapSecondClock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calendar/JulianCalendar.h"

namespace {

constexpr double k1971 = 2440952.5;    // 1971-01-01 00:00 UTC
constexpr double k1972 = 2441317.5;    // 1972-01-01
constexpr double k1972July = 2441499.5;
constexpr double k2017 = 2457754.5;    // 2017-01-01
constexpr double kExpiry = 2461219.5;  // 2026-06-28
constexpr double kRunOut = kExpiry + 20.0 * 365.2425;
constexpr double kSecond = 1.0 / 86400.0;

// Three steps are enough: the first, one more, the last.
Calendar::LeapSecondClock threeStepClock() { return {{{k1972, 10.0}, {k1972July, 11.0}, {k2017, 37.0}}, kExpiry}; }

double polynomial(double julianDateUTC) {
    return Calendar::getDeltaTForDecimalYear(2000.0 + (julianDateUTC - 2451544.5) / 365.2425);
}

} // namespace

TEST(LeapSecondClock, EachEraHasItsValue) {
    const Calendar::LeapSecondClock c = threeStepClock();
    struct Case {
        const char* name;
        double julianDateUTC;
        double deltaT;
    };
    const Case cases[] = {
        {"1900, the polynomial", 2415020.5, polynomial(2415020.5)},
        {"1970, the polynomial", 2440587.5, polynomial(2440587.5)},
        {"the table's first instant", k1972, 42.184},
        {"just before its second step", k1972July - kSecond, 42.184},
        {"at its second step", k1972July, 43.184},
        {"between steps", 2451545.0, 43.184},
        {"the last step", k2017, 69.184},
        {"just before the expiry", kExpiry - kSecond, 69.184},
        {"after the run-out, the polynomial", kRunOut + 1.0, polynomial(kRunOut + 1.0)},
        {"2100, the polynomial", 2488069.5, polynomial(2488069.5)},
    };
    for (const Case& e : cases) {
        EXPECT_NEAR(c.deltaTSeconds(e.julianDateUTC), e.deltaT, 1e-9) << e.name;
    }
    EXPECT_EQ(c.tableStartJulianDateUTC(), k1972);
    EXPECT_EQ(c.expiresJulianDateUTC(), kExpiry);
}

TEST(LeapSecondClock, ErasJoinWithoutAJump) {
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
        EXPECT_LE(value, polynomial(t) + 1e-9);
    }
}

TEST(LeapSecondClock, ConversionsUndoEachOther) {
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
TEST(LeapSecondClock, ALeapSecondIsMappedMonotonicallyAndRoundTripsAreExact) {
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

TEST(LeapSecondClock, WithoutATableThePolynomialHoldsEverywhere) {
    const Calendar::LeapSecondClock c({}, kExpiry);
    for (const double utc : {2415020.5, k1972, 2451545.0, kExpiry + 1.0}) {
        EXPECT_EQ(c.deltaTSeconds(utc), polynomial(utc)) << utc;
    }
    EXPECT_TRUE(std::isnan(c.tableStartJulianDateUTC()));
    EXPECT_TRUE(std::isnan(c.expiresJulianDateUTC()));
}
