// How the program says an instant, across its commands: a wall time given
// to --now without an offset is read in the zone the times are shown in;
// every text of an instant (the clock time, local ISO, UTC) comes from the
// same instant rounded once to what it shows; a line whose local date is
// not its heading's carries that date; and `moon` and `seasons` give one
// instant for one principal phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunOptions;
using HostTest::RunResult;

class HostInstantsTest : public ::testing::Test {
protected:
    // The program with this test's store, US English clock texts and, unless
    // an entry says otherwise, no TZ: the stored zone then decides.
    RunResult run(std::vector<std::string> arguments, std::vector<std::string> environment = {}) const
    {
        arguments.insert(arguments.begin(), {"--settings-dir", _settings.path(), "--locale", "en_US"});
        RunOptions options;
        options.environment = environment;
        bool tz = false;
        for (const std::string& entry : environment) tz = tz || entry.rfind("TZ=", 0) == 0;
        if (!tz) options.unset = {"TZ"};
        return runHost(arguments, options);
    }
    void storeLocation(const std::string& latitude, const std::string& longitude, const std::string& zone) const
    {
        const RunResult stored
            = run({"--time-zone", zone, "set-location", "--latitude", latitude, "--longitude", longitude});
        ASSERT_EQ(stored.status, 0) << stored.err;
    }

private:
    SettingsTest::ScratchDirectory _settings;
};

// Seconds since 1970 of "YYYY-MM-DDTHH:MM:SS[.mmm]Z" or of a local
// "YYYY-MM-DDTHH:MM:SS±HH:MM" (the offset taken off).
double secondsOf(const std::string& text)
{
    std::tm tm = {};
    const char* rest = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    if (!rest) return NAN;
    double seconds = static_cast<double>(timegm(&tm));
    if (*rest == '.') seconds += std::strtod(rest, const_cast<char**>(&rest));
    if (*rest == '+' || *rest == '-') {
        int hours = 0, minutes = 0;
        std::sscanf(rest + 1, "%d:%d", &hours, &minutes);
        seconds -= (*rest == '-' ? -1 : 1) * (hours * 3600.0 + minutes * 60.0);
    }
    return seconds;
}

// Calls `check` for every instant object in a JSON value, with its path.
void forEachInstant(const Json& value, const std::string& path,
                    const std::function<void(const Json&, const std::string&)>& check)
{
    if (value.is_object()) {
        if (value.contains("utc") && value.contains("localISO")) {
            check(value, path);
            return;
        }
        for (const auto& member : value.items()) forEachInstant(member.value(), path + "/" + member.key(), check);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) forEachInstant(value[i], path + "/" + std::to_string(i), check);
    }
}

// --now 2026-10-20T12:00:00 (no offset) is a reading of the clocks the times
// are shown in: --time-zone's, else TZ's, else the zone stored with the
// location (Tokyo here), else the system's.
TEST_F(HostInstantsTest, NowWithoutAnOffsetIsReadInTheZoneOfTheTimesShown)
{
    storeLocation("35.6895", "139.6917", "Asia/Tokyo");
    struct Row {
        std::vector<std::string> globals;
        std::vector<std::string> environment;
        const char* utc; // the instant moon computes for
    };
    const Row rows[] = {
        {{}, {}, "2026-10-20T03:00:00.000Z"},                      // the stored zone, UTC+9
        {{}, {"TZ=America/New_York"}, "2026-10-20T16:00:00.000Z"}, // TZ, summer time
        {{}, {"TZ="}, "2026-10-20T12:00:00.000Z"},                 // an empty TZ is UTC
        {{"--time-zone", "Europe/Berlin"}, {"TZ=America/New_York"}, "2026-10-20T10:00:00.000Z"},
        {{"--time-zone", "Asia/Kathmandu"}, {}, "2026-10-20T06:15:00.000Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.utc);
        std::vector<std::string> arguments = row.globals;
        arguments.insert(arguments.end(), {"--now", "2026-10-20T12:00:00", "moon", "--json"});
        const RunResult moon = run(arguments, row.environment);
        ASSERT_EQ(moon.status, 0) << moon.err;
        EXPECT_EQ(Json::parse(moon.out).at("instant").at("utc"), row.utc);
    }
    // An offset says which clock: the stored zone does not move it.
    const RunResult given = run({"--now", "2026-10-20T12:00:00+05:30", "moon", "--json"});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(Json::parse(given.out).at("instant").at("utc"), "2026-10-20T06:30:00.000Z");
    // Noon in Tokyo is day there, whatever the machine's zone.
    EXPECT_EQ(run({"--now", "2026-10-20T12:00:00", "is", "day"}).status, 0);
    EXPECT_EQ(run({"--now", "2026-10-20T23:00:00", "is", "day"}).status, 1);
}

// Every text of an instant comes from the one instant rounded once to what
// it shows: localISO is the UTC text rounded to the second, the clock text
// its minute rounded to the nearest; nothing truncates.
TEST_F(HostInstantsTest, EveryTextOfAnInstantIsTheSameInstantRoundedOnce)
{
    struct Row {
        const char* place;
        const char* latitude;
        const char* longitude;
        const char* zone;
    };
    const Row rows[] = {
        {"Berlin", "52.52", "13.405", "Europe/Berlin"},
        {"Chatham", "-43.95", "-176.56", "Pacific/Chatham"}, // 45-minute offsets
        {"Kathmandu", "27.7017", "85.3206", "Asia/Kathmandu"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"events", "--days", "3", "--twilight", "--golden-blue", "--json"},
        {"planets", "--json"},
        {"seasons", "--json"},
        {"eclipses", "--years", "3", "--json"},
        {"moon", "--json"},
        {"next", "sunset", "moonrise", "--offset", "-10m", "--count", "3", "--json"},
        {"is", "golden-hour", "--json"},
    };
    for (const Row& row : rows) {
        storeLocation(row.latitude, row.longitude, row.zone);
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(std::string(row.place) + " " + command.front());
            std::vector<std::string> arguments = {"--now", "2027-01-05T12:00:00Z"};
            arguments.insert(arguments.end(), command.begin(), command.end());
            const RunResult result = run(arguments);
            ASSERT_TRUE(result.status == 0 || result.status == 1) << result.err;
            int instants = 0;
            std::size_t start = 0;
            for (std::size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
                forEachInstant(Json::parse(result.out.substr(start, end - start)), "",
                               [&](const Json& instant, const std::string& path) {
                                   ++instants;
                                   const double utc = secondsOf(instant.at("utc"));
                                   EXPECT_EQ(secondsOf(instant.at("localISO")), std::round(utc))
                                       << path << " " << instant.dump();
                                   // The clock text's hour and minute, as the local reading of the
                                   // rounded minute.
                                   const std::string iso = instant.at("localISO");
                                   const double offset = secondsOf(iso.substr(0, 19) + "Z") - std::round(utc);
                                   const std::time_t minute
                                       = static_cast<std::time_t>(std::round(utc / 60.0) * 60.0 + offset);
                                   std::tm tm = {};
                                   gmtime_r(&minute, &tm);
                                   char clock[16];
                                   std::snprintf(clock, sizeof clock, "%d:%02d\u202F%s",
                                                 tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, tm.tm_min,
                                                 tm.tm_hour < 12 ? "AM" : "PM");
                                   EXPECT_EQ(instant.at("local").get<std::string>().rfind(clock, 0), 0u)
                                       << path << " " << instant.dump();
                               });
            }
            EXPECT_GT(instants, 0);
        }
    }
}

// A line whose local date is not its heading's, or that has no heading
// date, carries the date in the locale's short form before its clock time.
TEST_F(HostInstantsTest, ALineOffItsHeadingsDateCarriesItsLocalDate)
{
    struct Row {
        const char* latitude;
        const char* longitude;
        const char* zone;
        std::vector<std::string> command;
        const char* label; // the start of the line
        const char* shown; // what the line holds (no date: after spaces)
    };
    const Row rows[] = {
        // Seasons have no heading date. 20:24:4x UTC is the 21st at Chatham,
        // and 10:09:4x there is 10:10 to the minute.
        {"-43.95",
         "-176.56",
         "Pacific/Chatham",
         {"seasons", "--year", "2027"},
         "    March equinox",
         "      Sun, Mar 21 10:10\u202FAM GMT+13:45 (2027-03-20T20:24:"},
        // Berlin's full moon of 2027-02-20T23:23:3xZ is the 21st in Berlin.
        {"52.52",
         "13.405",
         "Europe/Berlin",
         {"seasons", "--year", "2027"},
         "    full moon",
         "  Sun, Feb 21 12:24\u202FAM GMT+1 (2027-02-20T23:23:"},
        // The night after a planets day ends the next morning.
        {"52.52",
         "13.405",
         "Europe/Berlin",
         {"--now", "2027-01-05T12:00:00Z", "planets"},
         "  Dark tonight",
         ": 5:32\u202FPM GMT+1 (2027-01-05T16:32:0"},
        {"52.52",
         "13.405",
         "Europe/Berlin",
         {"--now", "2027-01-05T12:00:00Z", "planets"},
         "  Dark tonight",
         " to Wed, Jan 6 6:51\u202FAM GMT+1 (2027-01-06T05:51:"},
        // An event of the hour after the day's end; one of the day has none.
        {"52.52",
         "13.405",
         "Europe/Berlin",
         {"events", "--date", "2027-01-05"},
         "    lowerTransit  JD 2461411.",
         "Z  Wed, Jan 6 12:12\u202FAM GMT+1  (after the day's end)"},
        {"52.52", "13.405", "Europe/Berlin", {"events", "--date", "2027-01-05"}, "    rise  ", "Z  8:16\u202FAM GMT+1"},
        // A lunar eclipse's contacts under the date of its maximum.
        {"-43.95",
         "-176.56",
         "Pacific/Chatham",
         {"eclipses", "--date", "2027-01-01", "--years", "1"},
         "      maximum",
         "            12:58\u202FPM GMT+13:45 (2027-02-20T23:12:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.label) + " " + row.shown);
        storeLocation(row.latitude, row.longitude, row.zone);
        const RunResult listed = run(row.command);
        ASSERT_EQ(listed.status, 0) << listed.err;
        // The zone's offset follows a clock time when the zone is not the
        // system's, which depends on the machine: compared without it.
        const std::regex label(" GMT[+-][0-9:]+");
        const std::string out = std::regex_replace(listed.out, label, "");
        const std::string shown = std::regex_replace(row.shown, label, "");
        bool found = false;
        std::size_t start = 0;
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = out.substr(start, end - start);
            found = found || (line.rfind(row.label, 0) == 0 && line.find(shown) != std::string::npos);
        }
        EXPECT_TRUE(found) << listed.out;
    }
}

// One computation of a principal phase: moon's previous and next phases
// are the instants seasons lists for them.
TEST_F(HostInstantsTest, MoonAndSeasonsGiveOneInstantForAPrincipalPhase)
{
    storeLocation("51.4769", "-0.0005", "Europe/London");
    for (const char* now : {"2027-01-07T12:00:00Z", "2025-06-15T00:00:00Z", "2031-12-30T00:00:00Z"}) {
        SCOPED_TRACE(now);
        const RunResult moon = run({"--now", now, "moon", "--json"});
        ASSERT_EQ(moon.status, 0) << moon.err;
        int matched = 0;
        const Json report = Json::parse(moon.out);
        for (const Json& phase : report.at("phases")) {
            const std::string utc = phase.at("instant").at("utc");
            const RunResult seasons = run({"seasons", "--year", utc.substr(0, 4), "--json"});
            ASSERT_EQ(seasons.status, 0) << seasons.err;
            std::optional<std::string> listed;
            const Json year = Json::parse(seasons.out);
            for (const Json& entry : year.at("phases"))
                if (entry.at("name") == phase.at("name")
                    && std::fabs(secondsOf(entry.at("instant").at("utc")) - secondsOf(utc)) < 86400.0)
                    listed = entry.at("instant").at("utc");
            ASSERT_TRUE(listed) << utc;
            EXPECT_EQ(*listed, utc);
            ++matched;
        }
        EXPECT_EQ(matched, 5);
    }
}

} // namespace
