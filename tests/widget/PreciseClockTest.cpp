// The precise path's clock made from the tz database's leap-second list
// (a frozen copy, tzdata 2025b) against the observed ΔT: Swiss
// Ephemeris's values (tests/data/deltat/swe_deltat.txt, see its README),
// which are the IERS's TT − UT1 to 2020 and its estimate after.
#include "widget/PreciseClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/JulianCalendar.h"
#include "tests/ReferenceRows.h"

namespace {

const std::string kData = std::string(CORVALA_TEST_DATA_DIR) + "/deltat";

struct Row {
    std::string date;
    double julianDateUT;
    double deltaT; // seconds
};

std::vector<Row> readRows()
{
    std::vector<Row> rows;
    for (const ReferenceRows::Row& line : ReferenceRows::read(kData + "/swe_deltat.txt")) {
        if (line.size() >= 3) rows.push_back(Row{line[0], line.number(1), line.number(2)});
    }
    return rows;
}

} // namespace

TEST(PreciseClock, FollowsTheObservedDeltaTWithinEachErasUncertainty)
{
    const Widget::PreciseClock clock = Widget::loadPreciseClock(kData + "/leap-seconds.list");
    ASSERT_TRUE(clock.clock) << clock.problem;
    EXPECT_TRUE(clock.problem.empty());
    const std::vector<Row> rows = readRows();
    ASSERT_EQ(rows.size(), 182u);

    // Limits, seconds: before 1972 the polynomial's fit (measured 0.16 s
    // worst, 1955–1971); from 1972 to 2020 UT1 − UTC, which the IERS keeps
    // within 0.9 s (measured 0.81 s); to the list's expiry the reference's
    // own estimate (measured 0.28 s). After the expiry the clock eases onto
    // the polynomial, which runs well above the reference's extrapolation
    // (15.7 s in 2045): no figure can be promised there beyond "no farther
    // from it than the documented polynomial" (NaN limit below).
    struct Era {
        const char* name;
        double from, to; // decimal years
        double limit;
    };
    const Era eras[] = {
        {"1955-1971 polynomial", 1955.0, 1972.0, 0.25},
        {"1972-2020 observed", 1972.0, 2021.0, 0.9},
        {"2021-2026 estimated", 2021.0, 2026.5, 0.5},
        {"2026-2045 extrapolated", 2026.5, 2046.0, NAN},
    };
    for (const Era& era : eras) {
        double worst = 0.0, worstPolynomial = 0.0;
        std::string worstDate;
        for (const Row& row : rows) {
            const double year = std::stod(row.date.substr(0, 4)) + (row.date.substr(5, 2) == "07" ? 0.5 : 0.0);
            if (year < era.from || year >= era.to) continue;
            const double ours = clock.clock->deltaTSeconds(row.julianDateUT);
            const double difference = std::fabs(ours - row.deltaT);
            const double polynomial = std::fabs(Calendar::getDeltaT(row.julianDateUT) - row.deltaT);
            if (difference > worst) worst = difference, worstDate = row.date;
            worstPolynomial = std::max(worstPolynomial, polynomial);
            const double limit = std::isnan(era.limit) ? polynomial : era.limit;
            EXPECT_LE(difference, limit) << era.name << " " << row.date << ": want " << row.deltaT << " s, got " << ours
                                         << " s";
        }
        std::printf("%-24s worst %5.2f s (%s); the documented polynomial's worst %5.2f s\n", era.name, worst,
                    worstDate.c_str(), worstPolynomial);
    }
}

// A list past its expiry (here the frozen list cut after 1999, expiring
// 2000-01-01) is still the clock: its table to the expiry, then the easing
// onto the polynomial, which it reaches twenty years on.
TEST(PreciseClock, AnExpiredListHoldsToItsExpiryAndEasesOntoThePolynomialAfter)
{
    std::ifstream frozen(kData + "/leap-seconds.list");
    ASSERT_TRUE(frozen);
    constexpr long long kExpiryNTP = 3155673600; // 2000-01-01
    std::string text, line;
    while (std::getline(frozen, line)) {
        if (!line.empty() && line[0] != '#' && std::stoll(line) < kExpiryNTP) text += line + "\n";
    }
    text += "#@\t" + std::to_string(kExpiryNTP) + "\n";
    const std::string path = testing::TempDir() + "expired-leap-seconds.list";
    std::ofstream(path) << text;

    const Widget::PreciseClock clock = Widget::loadPreciseClock(path);
    ASSERT_TRUE(clock.clock) << clock.problem;
    EXPECT_TRUE(clock.problem.empty()) << clock.problem;
    constexpr double kExpiry = 2451544.5; // 2000-01-01, Julian date UTC
    EXPECT_EQ(clock.clock->expiresJulianDateUTC(), kExpiry);
    // 1999: TAI − UTC = 32 s.
    EXPECT_EQ(clock.clock->deltaTSeconds(kExpiry - 180.0), 64.184);
    EXPECT_NEAR(clock.clock->deltaTSeconds(kExpiry + 1e-3), 64.184, 1e-6) << "no jump at the expiry";
    const double runOut = kExpiry + 20.0 * 365.2425 + 1.0;
    EXPECT_EQ(clock.clock->deltaTSeconds(runOut),
              Calendar::getDeltaTForDecimalYear(2000.0 + (runOut - kExpiry) / 365.2425));
    std::remove(path.c_str());
}

TEST(PreciseClock, AListThatCannotBeUsedLeavesNoClockAndSaysWhy)
{
    const Widget::PreciseClock clock = Widget::loadPreciseClock("/nonexistent/leap-seconds.list");
    EXPECT_FALSE(clock.clock);
    EXPECT_EQ(clock.get(), nullptr);
    EXPECT_EQ(clock.problem,
              "the leap-second list /nonexistent/leap-seconds.list is not usable (cannot open: No "
              "such file or directory), so precise times take ΔT from the polynomial");
}
