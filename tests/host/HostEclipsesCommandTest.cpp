// The eclipses command through the program: the total solar eclipse of
// 2024-04-08 at Dallas and the total lunar eclipse of 2025-03-14 against
// Swiss Ephemeris (tests/data/sky/*_eclipses_expected.txt, see the README
// there), a span without any solar eclipse for the place, and its usage
// errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ReferenceRows.h"
#include "tests/astro/RiseSetReference.h"
#include "tests/host/HostRunner.h"

namespace {

using HostTest::Json;
using HostTest::runHost;

// CORVALA_TEST_DATA_DIR has to expand to a string; each reference file is opened by appending "/"
// and its name to this path.
const std::string kData = std::string(CORVALA_TEST_DATA_DIR) + "/sky";

// Runs the command with --json and returns the parsed output. The settings and time zone options
// go before the command word and the caller's after it. A failed run records the failure and
// yields an empty object, so callers assert contains("solar") before using at(), which would throw
// on a missing key.
Json eclipses(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all
        = {"--settings-dir", "/nonexistent/corvala-settings", "--time-zone", "UTC", "eclipses"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back("--json");
    const HostTest::RunResult result = runHost(all);
    EXPECT_EQ(result.status, 0) << result.err;
    // A successful run must also be silent on stderr; a stray warning fails the test.
    EXPECT_EQ(result.err, "");
    // Only a successful run's output is parsed, since error output need not be JSON and parse()
    // would throw.
    return result.status == 0 ? Json::parse(result.out) : Json::object();
}

// The reference line that begins with `start` and holds `text`, split.
std::vector<std::string> referenceLine(const char* file, const std::string& start, const std::string& text)
{
    for (const ReferenceRows::Row& row : ReferenceRows::read(kData + "/" + file)) {
        // rfind(start, 0) can match only at position 0, so it is a prefix test; an empty start
        // accepts every line. The first matching line wins.
        if (row.text.rfind(start, 0) == 0 && row.text.find(text) != std::string::npos) return row.words;
    }
    // This failure does not stop the caller, which gets an empty vector and must assert the word
    // count before indexing it.
    ADD_FAILURE() << "no line " << start << " … " << text << " in " << file;
    return {};
}

// Seconds between a JSON instant (or null) and a reference UTC (or "-").
void expectInstant(const Json& instant, const std::string& want, double limit, const char* name)
{
    // "-" marks an instant the eclipse does not have, and the JSON must then hold null rather than
    // a time.
    if (want == "-") {
        EXPECT_TRUE(instant.is_null()) << name;
        return;
    }
    // A fatal assertion here leaves only this helper; the calling test goes on to its next check.
    ASSERT_FALSE(instant.is_null()) << name;
    // Positive when the program's instant is later than the reference's; the limit applies to both
    // directions.
    const double seconds
        = RiseSetReference::parseUtc(instant.at("utc").get<std::string>()) - RiseSetReference::parseUtc(want);
    EXPECT_LE(std::fabs(seconds), limit) << name << ": " << seconds << " s";
}

} // namespace

TEST(HostEclipsesCommand, TheTotalSolarEclipseOf2024AtDallasAndTheTotalLunarOf2025)
{
    // Two years from 2024-01-01 take in 2024 and 2025, so one run serves both the solar and the
    // lunar checks.
    const Json found = eclipses({"--date", "2024-01-01", "--years", "2", "--latitude", "32.7767", "--longitude",
                                 "-96.7970", "--elevation", "139"});
    ASSERT_TRUE(found.contains("solar"));
    EXPECT_EQ(found.at("from").get<std::string>(), "2024-01-01");
    // The engine's limits (EclipseAccuracyTest: 35 s for any contact, 8 s
    // median) and 1 s for UT1 − UTC, which the reference's UT holds and
    // ours does not.
    ASSERT_EQ(found.at("solar").size(), 1u);
    const Json& solar = found.at("solar")[0];
    const std::vector<std::string> want = referenceLine("solar_eclipses_expected.txt", "dallas", "2024-04-08");
    // Guards the fixed column numbers below, the highest of which is want[12].
    ASSERT_EQ(want.size(), 14u);
    EXPECT_EQ(solar.at("type").get<std::string>(), "total");
    expectInstant(solar.at("firstContact"), want[5], 10.0, "first contact");
    expectInstant(solar.at("secondContact"), want[6], 10.0, "second contact");
    expectInstant(solar.at("maximum"), want[7], 10.0, "maximum");
    expectInstant(solar.at("thirdContact"), want[8], 10.0, "third contact");
    expectInstant(solar.at("fourthContact"), want[9], 10.0, "fourth contact");
    EXPECT_NEAR(solar.at("magnitude").get<double>(), std::stod(want[10]), 0.005);
    // Compared exactly, with no tolerance: in a total eclipse the whole disc is covered, so the
    // fraction must be exactly 1.
    EXPECT_EQ(solar.at("obscuration").get<double>(), 1.0);
    EXPECT_NEAR(solar.at("sunAltitudeDegrees").get<double>(), std::stod(want[12]), 0.1);
    EXPECT_TRUE(solar.at("maximumVisible").get<bool>());

    // Every lunar eclipse of 2024 and 2025, the reference's, in order.
    ASSERT_EQ(found.at("lunar").size(), 4u);
    // Position matters: maxima[i] is checked against the i-th lunar entry of the JSON, so the
    // program has to list them by date.
    const char* const maxima[] = {"2024-03-25", "2024-09-18", "2025-03-14", "2025-09-07"};
    // In the order of the reference columns: keys[c] pairs with row[2 + c], so penumbralBegin is
    // row[2] and penumbralEnd is row[7].
    const char* const keys[]
        = {"penumbralBegin", "partialBegin", "totalBegin", "totalEnd", "partialEnd", "penumbralEnd"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(maxima[i]);
        const Json& lunar = found.at("lunar")[i];
        // The empty start lets any line through, so the date alone selects the row. The leading
        // space and the "T" make it match the date part of an instant, such as " 2025-03-14T".
        const std::vector<std::string> row
            = referenceLine("lunar_eclipses_expected.txt", "", std::string(" ") + maxima[i] + "T");
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(lunar.at("type").get<std::string>(), row[0]);
        expectInstant(lunar.at("maximum"), row[1], 16.0, "maximum");
        // Phases that a partial or penumbral eclipse lacks go through the "-" branch of
        // expectInstant, so the absence of totality is checked too.
        for (int c = 0; c < 6; ++c) expectInstant(lunar.at(keys[c]), row[2 + c], 46.0, keys[c]);
        // The Moon misses the umbra in a penumbral eclipse, so the umbral magnitude is compared
        // only for the other types.
        if (row[0] != "penumbral") {
            EXPECT_NEAR(lunar.at("umbralMagnitude").get<double>(), std::stod(row[8]), 0.005);
        }
        EXPECT_NEAR(lunar.at("penumbralMagnitude").get<double>(), std::stod(row[9]), 0.005);
    }
    // 2025-03-14 06:58 UTC: night at Dallas, the Moon up; 2025-09-07 18:12
    // UTC: afternoon, the Moon down.
    EXPECT_TRUE(found.at("lunar")[2].at("moonUp").get<bool>());
    EXPECT_FALSE(found.at("lunar")[3].at("moonUp").get<bool>());
}

TEST(HostEclipsesCommand, APlaceMaySeeNoSolarEclipseForYears)
{
    // Honolulu's first solar eclipse after 2020 is 2023-10-14.
    const std::vector<std::string> honolulu
        = {"--date", "2020-01-01", "--years", "3", "--latitude", "21.3069", "--longitude", "-157.8583"};
    // Three years from 2020-01-01 end with 2022, before the eclipse named above.
    const Json found = eclipses(honolulu);
    // The key must be present even when nothing is found: an empty list, not a missing one.
    ASSERT_TRUE(found.contains("solar"));
    EXPECT_TRUE(found.at("solar").empty());
    // Lunar eclipses in the same span show that the empty solar list does not come from an empty
    // search.
    EXPECT_FALSE(found.at("lunar").empty());
    // The same request without --json, to check how the text listing words an empty result.
    std::vector<std::string> text
        = {"--settings-dir", "/nonexistent/corvala-settings", "--time-zone", "UTC", "eclipses"};
    text.insert(text.end(), honolulu.begin(), honolulu.end());
    const HostTest::RunResult listing = runHost(text);
    ASSERT_EQ(listing.status, 0) << listing.err;
    // The heading and "none" are matched as one string, so no other line may come between them.
    EXPECT_NE(listing.out.find("  Solar eclipses seen here\n    none\n"), std::string::npos) << listing.out;
}

TEST(HostEclipsesCommand, BadUsageIsRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // 0 and 101 lie just outside the accepted range of 1 to 100, 2.5 is in range but not whole,
    // month 13 has the right shape but is no date, and the last case gives a longitude without its
    // latitude.
    const Case cases[] = {
        {{"eclipses", "--years", "0"}, "option --years needs a whole number of years from 1 to 100, not '0'"},
        {{"eclipses", "--years", "101"}, "option --years needs a whole number of years from 1 to 100, not '101'"},
        {{"eclipses", "--years", "2.5"}, "option --years needs a whole number of years from 1 to 100, not '2.5'"},
        {{"eclipses", "--date", "2024-13-01"}, "malformed date for --date: '2024-13-01' (YYYY-MM-DD)"},
        {{"eclipses", "--longitude", "10"}, "options --latitude and --longitude go together"},
    };
    for (const Case& c : cases) {
        const HostTest::RunResult result = runHost(c.arguments);
        // Every usage error shares one exit status, so the message is what tells the cases apart.
        EXPECT_EQ(result.status, 64) << c.message;
        // A substring search, so the program may print other text around the message.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}
