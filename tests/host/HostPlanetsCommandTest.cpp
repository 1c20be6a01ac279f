// The planets command: its rises, sets and transits and its magnitudes and
// elongations against Swiss Ephemeris through the program (the 14 cases of
// tests/data/sky/, see its README), what "visible tonight" means where the
// night is dark, light or never ends, and its usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
using RiseSetReference::Event;

const std::string kData = std::string(CORVALA_TEST_DATA_DIR) + "/sky";

Json planets(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {"--settings-dir", "/nonexistent/corvala-settings"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back("--json");
    const HostTest::RunResult result = runHost(all);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.status == 0 ? Json::parse(result.out) : Json::object();
}

Json planetsOfCase(const RiseSetReference::Case& c)
{
    char latitude[32], longitude[32], elevation[32];
    std::snprintf(latitude, sizeof latitude, "%.4f", c.latitude);
    std::snprintf(longitude, sizeof longitude, "%.4f", c.longitude);
    std::snprintf(elevation, sizeof elevation, "%.0f", c.elevation);
    return planets({"--time-zone", c.zone, "planets", "--date", c.date, "--latitude", latitude, "--longitude",
                    longitude, "--elevation", elevation});
}

const Json* planetNamed(const Json& day, const std::string& name)
{
    for (const Json& planet : day.at("planets"))
        if (planet.at("name").get<std::string>() == name) return &planet;
    return nullptr;
}

} // namespace

TEST(HostPlanetsCommand, EventsAndAspectsMatchSwissEphemeris)
{
    const std::vector<RiseSetReference::Case> cases = RiseSetReference::readCasesFile(kData + "/planets_cases.txt");
    ASSERT_EQ(cases.size(), 14u);
    const auto reference = RiseSetReference::readEvents(kData, "planets_expected.txt", nullptr);
    std::map<std::string, std::vector<std::string>> magnitudes; // id -> lines
    for (const ReferenceRows::Row& row : ReferenceRows::read(kData + "/planets_magnitudes.txt"))
        magnitudes[row[0]].push_back(row.text);
    // Each case's local day, Unix seconds.
    auto windows = RiseSetReference::readWindowSpans(kData + "/planets_expected.txt");

    std::vector<double> errors;
    double worstMagnitude = 0.0, worstElongation = 0.0;
    for (const RiseSetReference::Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.zone + " " + c.date);
        const Json day = planetsOfCase(c);
        ASSERT_TRUE(day.contains("planets"));
        ASSERT_EQ(day.at("planets").size(), 7u);
        std::vector<Event> ours;
        for (const Json& planet : day.at("planets"))
            for (const Json& event : planet.at("events"))
                ours.push_back({planet.at("name").get<std::string>(), event.at("type").get<std::string>(),
                                RiseSetReference::parseUtc(event.at("instant").at("utc").get<std::string>())});
        const auto found = reference.find(c.id);
        ASSERT_NE(found, reference.end());
        ASSERT_TRUE(windows.count(c.id));
        const RiseSetReference::Comparison comparison
            = RiseSetReference::compare(found->second, ours, windows[c.id].first, windows[c.id].second);
        for (const Event* want : comparison.missing)
            ADD_FAILURE() << "missing " << want->body << " " << want->kind << " of reference line " << want->line;
        for (const Event* got : comparison.extra)
            ADD_FAILURE() << "extra " << got->body << " " << got->kind << " at Unix time " << got->unixSeconds;
        for (const auto& [want, difference] : comparison.matched) errors.push_back(std::fabs(difference));

        for (const std::string& line : magnitudes[c.id]) {
            std::istringstream fields(line);
            std::string id, name, utc;
            double julianDate, magnitude, elongation;
            fields >> id >> name >> utc >> julianDate >> magnitude >> elongation;
            const Json* planet = planetNamed(day, name);
            ASSERT_NE(planet, nullptr) << name;
            worstMagnitude = std::max(worstMagnitude, std::fabs(planet->at("magnitude").get<double>() - magnitude));
            worstElongation
                = std::max(worstElongation, std::fabs(planet->at("elongationDegrees").get<double>() - elongation));
        }
    }
    ASSERT_GE(errors.size(), 270u);
    const double median = RiseSetReference::median(errors), worst = *std::max_element(errors.begin(), errors.end());
    std::printf("planets through the host, %zu events: median %.3f s, worst %.3f s; magnitude worst %.3f, "
                "elongation worst %.3f°\n",
                errors.size(), median, worst, worstMagnitude, worstElongation);
    // As through the engine (PlanetEventsAccuracyTest): 0.014 s median and
    // 0.13 s worst measured, against targets of 1 s and 5 s; the UTC the
    // program prints is rounded to the millisecond. Magnitudes to the
    // target's 0.1 (printed to 0.01; the laws agree to 0.05), elongations to
    // 0.02° (printed to 0.01°).
    EXPECT_LE(median, 0.05);
    EXPECT_LE(worst, 0.3);
    EXPECT_LE(worstMagnitude, 0.1);
    EXPECT_LE(worstElongation, 0.02);
}

// A planet's sky is when it is up in the dark, not its side of the Sun:
// Jupiter at opposition (2026-01-10) is up all night, though west of the
// Sun by a hair; near conjunction a planet is in no dark sky at all.
TEST(HostPlanetsCommand, ThePlanetsSkyIsWhenItIsUpInTheDark)
{
    struct Case {
        const char* place;
        std::vector<std::string> where;
        const char* date;
        const char* planet;
        const char* sky;
        const char* text;
    };
    const std::vector<std::string> greenwich
        = {"--time-zone", "Europe/London", "--latitude", "51.4769", "--longitude", "-0.0005"};
    const std::vector<std::string> sydney
        = {"--time-zone", "Australia/Sydney", "--latitude", "-33.8679", "--longitude", "151.2073"};
    const Case cases[] = {
        {"Greenwich", greenwich, "2026-01-10", "jupiter", "allNight",
         "Jupiter: magnitude -2.7, 179.2° from the Sun, all night,"},
        {"Greenwich", greenwich, "2026-01-10", "saturn", "evening",
         "Saturn: magnitude 1.0, 66.1° from the Sun, in the evening sky,"},
        {"Greenwich", greenwich, "2026-01-10", "venus", "none",
         "Venus: magnitude -3.9, 1.3° from the Sun, not in the dark sky,"},
        {"Sydney", sydney, "2025-06-01", "venus", "morning",
         "Venus: magnitude -4.4, 45.9° from the Sun, in the morning sky,"},
        {"Sydney", sydney, "2025-06-01", "mars", "evening",
         "Mars: magnitude 1.3, 70.0° from the Sun, in the evening sky,"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.place) + " " + row.date + " " + row.planet);
        std::vector<std::string> arguments = {row.where[0], row.where[1], "planets", "--date", row.date};
        arguments.insert(arguments.end(), row.where.begin() + 2, row.where.end());
        const Json day = planets(arguments);
        ASSERT_TRUE(day.contains("planets"));
        EXPECT_EQ(planetNamed(day, row.planet)->at("sky"), row.sky);
        std::vector<std::string> text = {"--settings-dir", "/nonexistent/corvala-settings"};
        text.insert(text.end(), arguments.begin(), arguments.end());
        const HostTest::RunResult listed = runHost(text);
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find(row.text), std::string::npos) << listed.out;
    }
}

TEST(HostPlanetsCommand, VisibleTonightMeansUpInTheDarkAndBrightEnough)
{
    // Greenwich, 2025-03-14: Venus and Mercury low in the west after dusk,
    // Mars and Jupiter up for hours; Saturn three degrees from the Sun;
    // Uranus up in the dark at magnitude 5.8, seen only with a limit of 6.
    const std::vector<std::string> greenwich = {"--time-zone", "Europe/London", "planets",     "--date", "2025-03-14",
                                                "--latitude",  "51.4769",       "--longitude", "-0.0005"};
    const Json day = planets(greenwich);
    ASSERT_TRUE(day.contains("planets"));
    ASSERT_EQ(day.at("dark").size(), 1u);
    const auto visible
        = [](const Json& d, const char* name) { return planetNamed(d, name)->at("visibleTonight").get<bool>(); };
    for (const char* name : {"mercury", "venus", "mars", "jupiter"}) EXPECT_TRUE(visible(day, name)) << name;
    for (const char* name : {"saturn", "uranus", "neptune"}) EXPECT_FALSE(visible(day, name)) << name;
    EXPECT_TRUE(planetNamed(day, "saturn")->at("upInTheDark").empty());
    EXPECT_FALSE(planetNamed(day, "uranus")->at("upInTheDark").empty());
    EXPECT_EQ(day.at("magnitudeLimit").get<double>(), 5.0);
    // A visible span lies in the dark and ends at the planet's set.
    const Json& venus = *planetNamed(day, "venus");
    ASSERT_EQ(venus.at("upInTheDark").size(), 1u);
    EXPECT_EQ(venus.at("upInTheDark")[0].at("from"), day.at("dark")[0].at("from"));
    EXPECT_EQ(venus.at("sky").get<std::string>(), "evening");

    std::vector<std::string> fainter = greenwich;
    fainter.insert(fainter.end(), {"--limit", "6"});
    EXPECT_TRUE(visible(planets(fainter), "uranus"));

    // Tromsø at midsummer: no dark at all, so nothing is visible, and a
    // planet that never sets says so.
    const Json summer = planets({"--time-zone", "Europe/Oslo", "planets", "--date", "2025-06-21", "--latitude", "69.65",
                                 "--longitude", "18.95"});
    ASSERT_TRUE(summer.contains("planets"));
    EXPECT_TRUE(summer.at("dark").empty());
    for (const Json& planet : summer.at("planets")) EXPECT_FALSE(planet.at("visibleTonight").get<bool>());
    // Tromsø in the polar night: dark from noon to noon, less the Sun's
    // brief climb above -12° near midday.
    const Json winter = planets({"--time-zone", "Europe/Oslo", "planets", "--date", "2024-12-21", "--latitude", "69.65",
                                 "--longitude", "18.95"});
    ASSERT_TRUE(winter.contains("dark"));
    ASSERT_FALSE(winter.at("dark").empty());
    EXPECT_EQ(winter.at("dark")[0].at("from").at("localISO").get<std::string>().substr(0, 10), "2024-12-21");
}

// Neptune beyond 1.9° of phase angle before 2000, where its magnitude law
// gives no value: the text said "magnitude nan" and then "fainter than
// magnitude 30.0" even with --limit 30. Its magnitude is unknown, and
// nothing is claimed about its brightness: no limit, visible or not.
TEST(HostPlanetsCommand, AMagnitudeTheLawDoesNotGiveIsUnknownAndClaimsNothing)
{
    const std::vector<std::string> arguments = {"--settings-dir",
                                                "/nonexistent/corvala-settings",
                                                "--time-zone",
                                                "UTC",
                                                "planets",
                                                "--date",
                                                "1900-03-11",
                                                "--latitude",
                                                "0",
                                                "--longitude",
                                                "0",
                                                "--limit",
                                                "30"};
    const HostTest::RunResult text = runHost(arguments);
    ASSERT_EQ(text.status, 0) << text.err;
    const std::size_t at = text.out.find("  Neptune: ");
    ASSERT_NE(at, std::string::npos) << text.out;
    const std::string neptune = text.out.substr(at);
    EXPECT_EQ(neptune.rfind("  Neptune: magnitude unknown, ", 0), 0u) << neptune;
    const std::size_t dark = neptune.find("    up in the dark ");
    ASSERT_NE(dark, std::string::npos) << neptune;
    const std::string line = neptune.substr(dark, neptune.find('\n', dark) - dark);
    EXPECT_NE(line.find("(1900-03-11T18:58:16Z) to "), std::string::npos) << line;
    EXPECT_NE(line.find("(1900-03-12T00:20:43Z), of unknown magnitude"), std::string::npos) << line;
    EXPECT_EQ(text.out.find("nan"), std::string::npos) << text.out;
    EXPECT_EQ(neptune.find("fainter"), std::string::npos) << neptune;

    std::vector<std::string> json(arguments.begin() + 2, arguments.end());
    const Json day = planets(json);
    ASSERT_TRUE(day.contains("planets"));
    const Json& planet = *planetNamed(day, "neptune");
    EXPECT_TRUE(planet.at("magnitude").is_null());
    EXPECT_TRUE(planet.at("visibleTonight").is_null());
    EXPECT_FALSE(planet.at("upInTheDark").empty());
}

TEST(HostPlanetsCommand, BadUsageAndAMissingLocationAreRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"planets", "--date", "2025-02-30"}, 64, "malformed date for --date: '2025-02-30' (YYYY-MM-DD)"},
        {{"--now", "2025-01-01T00:00:00Z", "planets", "--date", "2025-01-02"},
         64,
         "options --date and --now cannot be used together"},
        {{"planets", "--limit", "bright"}, 64, "--limit"},
        {{"planets", "--limit", "40"}, 64, "option --limit needs a magnitude from -30 to 30, not '40'"},
        {{"planets", "--days", "0"}, 64, "option --days needs a whole number of days from 1 to 366, not '0'"},
        {{"planets", "--days", "367"}, 64, "option --days needs a whole number of days from 1 to 366, not '367'"},
        {{"planets", "--days", "1.5"}, 64, "option --days needs a whole number of days from 1 to 366, not '1.5'"},
        {{"planets", "--latitude", "10"}, 64, "options --latitude and --longitude go together"},
        {{"planets", "--latitude", "91", "--longitude", "0"}, 64, "--latitude"},
        {{"planets"}, 2, "No location set. Store one with: corvala-widget set-location"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--settings-dir", "/nonexistent/corvala-settings"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const HostTest::RunResult result = runHost(arguments);
        EXPECT_EQ(result.status, c.status) << c.message << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// Several days in one process are the single days one after another, byte
// for byte, as text and as JSON lines; a date the zone's clocks jump over
// (Samoa's 2011-12-30) is listed as skipped rather than ending the listing.
TEST(HostPlanetsCommand, SeveralDaysAreTheSingleDaysOneAfterAnother)
{
    const std::vector<std::string> place
        = {"--settings-dir", "/nonexistent/corvala-settings", "--time-zone", "Europe/Berlin"};
    const std::vector<std::string> where = {"--latitude", "52.52", "--longitude", "13.40"};
    auto run = [&](std::vector<std::string> arguments) {
        std::vector<std::string> all = place;
        all.insert(all.end(), arguments.begin(), arguments.end());
        all.insert(all.end(), where.begin(), where.end());
        return runHost(all);
    };
    for (const std::vector<std::string>& format : {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
        SCOPED_TRACE(format.empty() ? "text" : "json");
        std::vector<std::string> listing = {"planets", "--date", "2024-03-30", "--days", "3"};
        listing.insert(listing.end(), format.begin(), format.end());
        const HostTest::RunResult several = run(listing);
        ASSERT_EQ(several.status, 0) << several.err;
        std::string joined;
        for (const char* date : {"2024-03-30", "2024-03-31", "2024-04-01"}) {
            std::vector<std::string> single = {"planets", "--date", date};
            single.insert(single.end(), format.begin(), format.end());
            const HostTest::RunResult one = run(single);
            ASSERT_EQ(one.status, 0) << one.err;
            joined += one.out;
        }
        EXPECT_EQ(several.out, joined);
    }

    const HostTest::RunResult samoa
        = runHost({"--settings-dir", "/nonexistent/corvala-settings", "--time-zone", "Pacific/Apia", "planets",
                   "--date", "2011-12-29", "--days", "3", "--latitude", "-13.83", "--longitude", "-171.76", "--json"});
    ASSERT_EQ(samoa.status, 0) << samoa.err;
    std::vector<Json> days;
    std::istringstream lines(samoa.out);
    for (std::string line; std::getline(lines, line);) days.push_back(Json::parse(line));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].at("date"), "2011-12-29");
    EXPECT_TRUE(days[0].contains("planets"));
    EXPECT_EQ(days[1].at("date"), "2011-12-30");
    EXPECT_EQ(days[1].at("skipped"), true);
    EXPECT_FALSE(days[1].contains("planets"));
    EXPECT_EQ(days[2].at("date"), "2011-12-31");
    EXPECT_TRUE(days[2].contains("planets"));
}
