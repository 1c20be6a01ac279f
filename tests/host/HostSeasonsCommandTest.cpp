// The seasons command through the program: a year's equinoxes, solstices,
// principal phases, perigees and apogees against Swiss Ephemeris (the rows
// of tests/data/sky/ for 2024 and 2025, see the README there), all within
// the local year, and its usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ReferenceRows.h"
#include "tests/astro/RiseSetReference.h"
#include "tests/host/HostRunner.h"

namespace {

using HostTest::Json;
using HostTest::runHost;

const std::string kData = std::string(CORVALA_TEST_DATA_DIR) + "/sky";

Json seasons(const std::string& zone, const std::string& year)
{
    const HostTest::RunResult result = runHost({"--time-zone", zone, "seasons", "--year", year, "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.status == 0 ? Json::parse(result.out) : Json::object();
}

double unixOf(const Json& instant)
{
    return RiseSetReference::parseUtc(instant.at("utc").get<std::string>());
}

// The rows of a reference file whose UTC falls in `year`: the words before
// the UTC, and the UTC as Unix seconds, and what follows.
struct Row {
    std::vector<std::string> words;
    double unixSeconds;
    std::vector<double> numbers;
};

std::vector<Row> rowsOfYear(const char* name, int wordsBefore, const std::string& year)
{
    std::vector<Row> rows;
    const auto before = static_cast<std::size_t>(wordsBefore);
    for (const ReferenceRows::Row& line : ReferenceRows::read(kData + "/" + name)) {
        if (line.size() <= before || line[before].substr(0, 4) != year) continue;
        Row row;
        row.words.assign(line.words.begin(), line.words.begin() + wordsBefore);
        row.unixSeconds = RiseSetReference::parseUtc(line[before]);
        for (std::size_t i = before + 1; i < line.size() && std::isfinite(line.number(i)); ++i)
            row.numbers.push_back(line.number(i));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(HostSeasonsCommand, AYearMatchesSwissEphemeris)
{
    for (const std::string year : {"2024", "2025"}) {
        SCOPED_TRACE(year);
        const Json sky = seasons("UTC", year);
        ASSERT_TRUE(sky.contains("seasons"));
        EXPECT_EQ(sky.at("year").get<int>(), std::stoi(year));

        // Seasons: the reference's, in order, within the UTC figures of the
        // engine's test (1.7 s worst to 2025).
        const std::vector<Row> seasonRows = rowsOfYear("seasons_expected.txt", 2, year);
        ASSERT_EQ(sky.at("seasons").size(), 4u);
        ASSERT_EQ(seasonRows.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const Json& season = sky.at("seasons")[i];
            EXPECT_EQ(season.at("type").get<std::string>(), seasonRows[i].words[1]);
            EXPECT_NEAR(unixOf(season.at("instant")), seasonRows[i].unixSeconds, 2.5) << seasonRows[i].words[1];
        }

        // Every principal phase of the year, each the reference's within
        // Meeus's 17 s.
        const std::vector<Row> phaseRows = rowsOfYear("moon_phases_expected.txt", 1, year);
        ASSERT_EQ(sky.at("phases").size(), phaseRows.size());
        for (std::size_t i = 0; i < phaseRows.size(); ++i) {
            const Json& phase = sky.at("phases")[i];
            EXPECT_EQ(phase.at("name").get<std::string>(), phaseRows[i].words[0]) << i;
            EXPECT_NEAR(unixOf(phase.at("instant")), phaseRows[i].unixSeconds, 20.0)
                << phaseRows[i].words[0] << " " << i;
        }

        // Every perigee and apogee, within the engine test's limits.
        const std::vector<Row> apsisRows = rowsOfYear("moon_apsides_expected.txt", 1, year);
        ASSERT_EQ(sky.at("apsides").size(), apsisRows.size());
        for (std::size_t i = 0; i < apsisRows.size(); ++i) {
            const Json& apsis = sky.at("apsides")[i];
            EXPECT_EQ(apsis.at("type").get<std::string>(), apsisRows[i].words[0]) << i;
            EXPECT_NEAR(unixOf(apsis.at("instant")), apsisRows[i].unixSeconds, 450.0) << i;
            EXPECT_NEAR(apsis.at("distanceKm").get<double>(), apsisRows[i].numbers[1], 7.0) << i; // after the JD
        }
    }
}

TEST(HostSeasonsCommand, TheYearIsTheLocalYear)
{
    // 14 hours east of UTC and 8 west: every instant listed falls in the
    // local year, and the two listings differ only at its ends.
    for (const std::string zone : {"Pacific/Kiritimati", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        const Json sky = seasons(zone, "2025");
        ASSERT_TRUE(sky.contains("phases"));
        EXPECT_EQ(sky.at("timeZone").get<std::string>(), zone);
        for (const char* list : {"seasons", "phases", "apsides"})
            for (const Json& entry : sky.at(list))
                EXPECT_EQ(entry.at("instant").at("localISO").get<std::string>().substr(0, 4), "2025") << list;
    }
}

TEST(HostSeasonsCommand, ABadYearIsRefused)
{
    for (const char* year : {"0", "10000", "2025.5", "twenty"}) {
        const HostTest::RunResult result = runHost({"seasons", "--year", year});
        EXPECT_EQ(result.status, 64) << year;
        EXPECT_NE(result.err.find("--year"), std::string::npos) << result.err;
    }
}
