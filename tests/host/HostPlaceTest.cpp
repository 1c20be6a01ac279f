// Places by name and the zone that goes with them: set-location --place
// looks a city up in the gazetteer and stores its coordinates and zone in
// one write; --list only prints; a name that matches nothing stores
// nothing. Then which zone the widget's times are in, first wins:
// --time-zone, TZ, the zone stored with the location, the system zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/TimeZone.h"
#include "platform/UserDefaults.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

// glibc's putenv removes a variable given without '='.
constexpr const char* kWithoutTZ = "TZ";

struct StoredLocation {
    std::optional<double> latitude, longitude, elevation;
    std::optional<std::string> timeZone;
};

class HostPlaceTest : public ::testing::Test {
protected:
    RunResult run(std::vector<std::string> arguments, std::vector<std::string> environment = {kWithoutTZ}) const
    {
        arguments.insert(arguments.begin(), {"--settings-dir", _settings.path()});
        return runHost(arguments, environment);
    }
    StoredLocation stored() const
    {
        Platform::UserDefaults::setSettingsDirectory(_settings.path());
        const auto store = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
        Platform::UserDefaults::setSettingsDirectory("");
        const auto values = store->dictionaryWithValuesForKeys(
            {"viewer_latitude", "viewer_longitude", "viewer_elevation", "viewer_time_zone"});
        auto number = [&](const char* key) -> std::optional<double> {
            const Platform::Value& value = values.at(key);
            return value.isNumber() ? std::optional<double>(value.doubleValue()) : std::nullopt;
        };
        return {number("viewer_latitude"), number("viewer_longitude"), number("viewer_elevation"),
                values.at("viewer_time_zone").stringValue()};
    }
    std::string storedPlaceName() const
    {
        Platform::UserDefaults::setSettingsDirectory(_settings.path());
        const auto store = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
        Platform::UserDefaults::setSettingsDirectory("");
        return store->objectForKey("viewer_place_name").stringValue().value_or("");
    }
    void storeZoneText(const std::string& zone) const
    {
        Platform::UserDefaults::setSettingsDirectory(_settings.path());
        const auto store = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
        Platform::UserDefaults::setSettingsDirectory("");
        ASSERT_TRUE(store->setObject(Platform::Value::ofText(zone), "viewer_time_zone"));
    }
    void removeStoredZone() const
    {
        Platform::UserDefaults::setSettingsDirectory(_settings.path());
        const auto store = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
        Platform::UserDefaults::setSettingsDirectory("");
        ASSERT_TRUE(store->removeObjectForKey("viewer_time_zone"));
    }

private:
    SettingsTest::ScratchDirectory _settings;
};

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST_F(HostPlaceTest, APlaceByNameStoresTheLargestPlaceOfThatName)
{
    struct Row {
        const char* name;
        const char* printed; // the first line set-location prints
        double latitude, longitude;
        const char* zone;
    };
    const Row rows[] = {
        {"Tromsø", "Tromsø, Troms og Finnmark, Norway (Europe/Oslo) 69.6489, 18.9551", 69.6489, 18.9551, "Europe/Oslo"},
        // ASCII for an accented name, and case aside.
        {"tromso", "Tromsø, Troms og Finnmark, Norway (Europe/Oslo) 69.6489, 18.9551", 69.6489, 18.9551, "Europe/Oslo"},
        // Accents that the gazetteer's own spelling lacks.
        {"Zürich", "Zurich, Canton of Zurich, Switzerland (Europe/Zurich) 47.3667, 8.5500", 47.3667, 8.55,
         "Europe/Zurich"},
        {"Sao Paulo", "São Paulo, São Paulo, Brazil (America/Sao_Paulo) -23.5475, -46.6361", -23.5475, -46.6361,
         "America/Sao_Paulo"},
        // Several places of the name: the largest.
        {"London", "London, England, United Kingdom (Europe/London) 51.5085, -0.1257", 51.5085, -0.1257,
         "Europe/London"},
        {"  Ushuaia ", "Ushuaia, Tierra del Fuego Province, Argentina (America/Argentina/Ushuaia) -54.8108, -68.3159",
         -54.8108, -68.3159, "America/Argentina/Ushuaia"},
        // The whole name before one that merely begins so (Wiener Neustadt),
        // in a translation the gazetteer has.
        {"Wien", "Vienna, Vienna, Austria (Europe/Vienna) 48.2085, 16.3721", 48.2085, 16.3721, "Europe/Vienna"},
        {"München", "Munich, Bavaria, Germany (Europe/Berlin) 48.1374, 11.5755", 48.1374, 11.5755, "Europe/Berlin"},
        {"Lisboa", "Lisbon, Lisbon District, Portugal (Europe/Lisbon) 38.7167, -9.1333", 38.7167, -9.1333,
         "Europe/Lisbon"},
        // "St." is "Saint": the city of five million, not the one in Florida.
        {"St. Petersburg", "Saint Petersburg, Saint Petersburg, Russia (Europe/Moscow) 59.9386, 30.3141", 59.9386,
         30.3141, "Europe/Moscow"},
        // A state or a country picks among places of one name: by name, in a
        // translation, by state code, by country code, and whole as --list
        // prints it.
        {"Paris, Texas", "Paris, Texas, United States of America (America/Chicago) 33.6609, -95.5555", 33.6609,
         -95.5555, "America/Chicago"},
        {"Springfield, IL", "Springfield, Illinois, United States of America (America/Chicago) 39.8017, -89.6437",
         39.8017, -89.6437, "America/Chicago"},
        {"St. Petersburg, US", "St. Petersburg, Florida, United States of America (America/New_York) 27.7709, -82.6793",
         27.7709, -82.6793, "America/New_York"},
        {"Paris, United States", "Paris, Texas, United States of America (America/Chicago) 33.6609, -95.5555", 33.6609,
         -95.5555, "America/Chicago"},
        {"München, Deutschland", "Munich, Bavaria, Germany (Europe/Berlin) 48.1374, 11.5755", 48.1374, 11.5755,
         "Europe/Berlin"},
        {"Springfield, Illinois, United States of America",
         "Springfield, Illinois, United States of America (America/Chicago) 39.8017, -89.6437", 39.8017, -89.6437,
         "America/Chicago"},
        // A name that holds a comma of its own.
        {"Burgdorf, Hanover", "Burgdorf, Hanover, Lower Saxony, Germany (Europe/Berlin) 52.4463, 10.0064", 52.4463,
         10.0064, "Europe/Berlin"},
        // The gazetteer's zone is Europe/Kiev, the database's name Europe/Kyiv;
        // a country's own zone stays (Arctic/Longyearbyen, a link to
        // Europe/Berlin).
        {"Kyiv", "Kyiv, Kyiv City, Ukraine (Europe/Kyiv) 50.4547, 30.5238", 50.4547, 30.5238, "Europe/Kyiv"},
        {"Longyearbyen", "Longyearbyen, Svalbard, Svalbard and Jan Mayen (Arctic/Longyearbyen) 78.2233, 15.6469",
         78.2233, 15.6469, "Arctic/Longyearbyen"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = run({"set-location", "--place", row.name});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(firstLine(result.out), row.printed);
        const StoredLocation location = stored();
        ASSERT_TRUE(location.latitude && location.longitude && location.elevation);
        EXPECT_NEAR(*location.latitude, row.latitude, 5e-5);
        EXPECT_NEAR(*location.longitude, row.longitude, 5e-5);
        EXPECT_EQ(*location.elevation, 0.0);
        EXPECT_EQ(location.timeZone, row.zone);
    }
}

// Others of the same name: one line says how to take one of them, and
// doing as it says takes it; a place alone with its name gets no such line.
TEST_F(HostPlaceTest, WhenOthersShareTheNameOneLineSaysHowToTakeAnother)
{
    const RunResult london = run({"set-location", "--place", "London"});
    ASSERT_EQ(london.status, 0) << london.err;
    const std::vector<std::string> lines = linesOf(london.out);
    ASSERT_EQ(lines.size(), 2u) << london.out;
    EXPECT_EQ(lines[1],
              "1 other place has this name (--list shows them); for another, add its state or country, as in --place "
              "\"London, Ontario\".");
    const RunResult ontario = run({"set-location", "--place", "London, Ontario"});
    ASSERT_EQ(ontario.status, 0) << ontario.err;
    EXPECT_EQ(ontario.out, "London, Ontario, Canada (America/Toronto) 42.9834, -81.2330\n");
    EXPECT_EQ(stored().timeZone, "America/Toronto");

    const RunResult springfield = run({"set-location", "--place", "Springfield"});
    ASSERT_EQ(springfield.status, 0) << springfield.err;
    ASSERT_EQ(linesOf(springfield.out).size(), 2u) << springfield.out;
    EXPECT_EQ(linesOf(springfield.out)[1].rfind("7 other places have this name", 0), 0u) << springfield.out;

    const RunResult tromso = run({"set-location", "--place", "Tromsø"});
    EXPECT_EQ(linesOf(tromso.out).size(), 1u) << tromso.out;
}

// What is not a place's whole name is offered, never stored, and neither
// is a postcode: exit 64, the stored location kept.
TEST_F(HostPlaceTest, APartOfANameOrAPostcodeStoresNothing)
{
    ASSERT_EQ(run({"set-location", "--place", "Tromsø"}).status, 0);
    struct Row {
        const char* name;
        const char* message;
    };
    const Row rows[] = {
        {"Astanaj",
         "corvala-widget: no place in the gazetteer is named 'Astanaj'; names that hold it: Astanajapura, West Java, "
         "Indonesia (give the whole name; --list shows the first ten)\n"},
        {"Wiener", nullptr},
        {"LA", nullptr},
        {"10115",
         "corvala-widget: '10115' matches no place: the gazetteer knows places by name, not postcodes (give the "
         "city's name, or --latitude and --longitude)\n"},
        {"SW1A 1AA", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult result = run({"set-location", "--place", row.name});
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.out, "");
        if (row.message) {
            EXPECT_EQ(result.err, row.message);
        }
        EXPECT_NE(result.err.find("'" + std::string(row.name) + "'"), std::string::npos) << result.err;
        EXPECT_NEAR(stored().latitude.value_or(0), 69.6489, 5e-5);
        EXPECT_EQ(stored().timeZone, "Europe/Oslo");
    }
}

TEST_F(HostPlaceTest, ElevationAndAnExplicitZoneGoWithThePlace)
{
    const RunResult result = run({"set-location", "--place", "Tromsø", "--elevation", "100", "--time-zone", "UTC"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Tromsø, Troms og Finnmark, Norway (UTC) 69.6489, 18.9551, 100 m\n");
    EXPECT_EQ(stored().elevation, 100.0);
    EXPECT_EQ(stored().timeZone, "UTC");
}

// The listing's lines name their places in a form that set-location takes
// back: each one typed in stores that very place.
TEST_F(HostPlaceTest, ListPrintsTheFirstTenMatchesWhoseNamesTakeThemBack)
{
    const RunResult result = run({"set-location", "--place", "Springfield", "--list"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 10u) << result.out;
    EXPECT_EQ(lines[0], "Springfield, Missouri, United States of America (America/Chicago) 37.2153, -93.2982");
    for (const std::string& line : lines) EXPECT_NE(line.find("Springfield"), std::string::npos) << line;
    EXPECT_FALSE(stored().latitude);
    EXPECT_FALSE(stored().timeZone);
    // Whole names first: the eight Springfields before Springfield Gardens.
    EXPECT_EQ(lines[8].rfind("Springfield Gardens, ", 0), 0u) << result.out;

    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const std::string name = line.substr(0, line.find(" ("));
        const RunResult taken = run({"set-location", "--place", name});
        ASSERT_EQ(taken.status, 0) << taken.err;
        EXPECT_EQ(firstLine(taken.out), line);
    }
}

TEST_F(HostPlaceTest, NoMatchExits64AndKeepsTheStoredLocation)
{
    ASSERT_EQ(run({"set-location", "--place", "Tromsø"}).status, 0);
    for (std::vector<std::string> arguments :
         std::vector<std::vector<std::string>>{{"--place", "Xqzzyville"}, {"--place", "Xqzzyville", "--list"}}) {
        arguments.insert(arguments.begin(), "set-location");
        const RunResult result = run(arguments);
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "corvala-widget: no place in the gazetteer matches 'Xqzzyville' (try another spelling, the English "
                  "name, or --latitude and --longitude)\n");
    }
    EXPECT_NEAR(stored().latitude.value_or(0), 69.6489, 5e-5);
    EXPECT_EQ(stored().timeZone, "Europe/Oslo");
    EXPECT_EQ(storedPlaceName(), "Tromsø, Troms og Finnmark, Norway");
}

// A place the gazetteer knows only under its former name is found by its
// current one and stored under it; the start of exactly one city's
// translated name names that city, printed whole; any other part of a name
// stores nothing.
TEST_F(HostPlaceTest, RenamedPlacesAndTheStartOfATranslatedNameFindTheirCity)
{
    struct Row {
        const char* query;
        int status;
        const char* line;  // the first line of standard output (status 0) or error
        const char* place; // the stored viewer_place_name (status 0)
    };
    const Row rows[] = {
        {"Astana", 0, "Astana, Nur-Sultan, Kazakhstan (Asia/Almaty) 51.1801, 71.4460",
         "Astana, Nur-Sultan, Kazakhstan"},
        {"Astana, Kazakhstan", 0, "Astana, Nur-Sultan, Kazakhstan (Asia/Almaty) 51.1801, 71.4460",
         "Astana, Nur-Sultan, Kazakhstan"},
        {"Gurugram", 0, "Gurugram, Haryana, India (Asia/Kolkata) 28.4601, 77.0263", "Gurugram, Haryana, India"},
        {"東京", 0, "東京都, Tokyo, Japan (Asia/Tokyo) 35.6895, 139.6917", "東京都, Tokyo, Japan"},
        // The start of names of several cities, one of them a translation's:
        // a guess, offered, not stored.
        {"Astan", 64, "corvala-widget: no place in the gazetteer is named 'Astan'; names that hold it: ", ""},
        // The start of two cities' names.
        {"Springf", 64, "corvala-widget: no place in the gazetteer is named 'Springf'", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        const RunResult result = run({"set-location", "--place", row.query});
        EXPECT_EQ(result.status, row.status) << result.err;
        const std::string& text = row.status == 0 ? result.out : result.err;
        EXPECT_EQ(text.rfind(row.line, 0), 0u) << text;
        if (row.status == 0) {
            EXPECT_EQ(storedPlaceName(), row.place);
        }
    }
    const RunResult astana = run({"set-location", "--place", "Astana"});
    EXPECT_EQ(linesOf(astana.out).back(), "Astana is the gazetteer's Nur-Sultan, renamed in 2022") << astana.out;
}

TEST_F(HostPlaceTest, CoordinatesStoreTheGivenZoneOrTheNearestPlaces)
{
    ASSERT_EQ(
        run({"set-location", "--latitude", "35.6895", "--longitude", "139.6917", "--time-zone", "Asia/Tokyo"}).status,
        0);
    EXPECT_EQ(stored().timeZone, "Asia/Tokyo");
    const RunResult refused
        = run({"set-location", "--latitude", "1", "--longitude", "2", "--time-zone", "Mars/Olympus"});
    EXPECT_EQ(refused.status, 64);
    EXPECT_EQ(stored().timeZone, "Asia/Tokyo");
    EXPECT_NEAR(stored().latitude.value_or(0), 35.6895, 1e-9);
    // Without --time-zone, the nearest city's zone, said in a second line,
    // and its name with the location.
    struct Row {
        const char* latitude;
        const char* longitude;
        const char* zone;
        const char* place;
        const char* line;
    };
    const Row rows[] = {
        // No city of the gazetteer on the islands: their zone's own place.
        {"-43.95", "-176.56", "Pacific/Chatham", "Chatham",
         "time zone Pacific/Chatham, from the nearest place, Chatham; give --time-zone for another"},
        {"64.1355", "-21.8954", "Atlantic/Reykjavik", "Reykjavik, Capital Region, Iceland",
         "time zone Atlantic/Reykjavik, from the nearest place, Reykjavik; give --time-zone for another"},
        // Near a city of the gazetteer: the city.
        {"59.95", "10.95", "Europe/Oslo", "Oslo, Oslo, Norway",
         "time zone Europe/Oslo, from the nearest place, Oslo; give --time-zone for another"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zone);
        const RunResult result = run({"set-location", "--latitude", row.latitude, "--longitude", row.longitude});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(stored().timeZone, row.zone);
        EXPECT_EQ(storedPlaceName(), row.place);
        EXPECT_EQ(linesOf(result.out).back(), row.line) << result.out;
    }
}

TEST_F(HostPlaceTest, TheZoneComesFromTheOptionThenTZThenTheLocationThenTheSystem)
{
    // The system zone as the program finds it without TZ.
    const char* ownTZ = std::getenv("TZ");
    const std::string savedTZ = ownTZ ? ownTZ : "";
    unsetenv("TZ");
    Platform::TimeZone::setDefaultTimeZone(nullptr);
    const std::string systemZone = Platform::TimeZone::defaultTimeZone()->name();
    if (ownTZ) setenv("TZ", savedTZ.c_str(), 1);
    Platform::TimeZone::setDefaultTimeZone(nullptr);

    struct Row {
        const char* option;                // --time-zone, or null
        const char* tz;                    // TZ, or null for none
        std::optional<std::string> stored; // the zone stored with the location
        std::string zone;                  // the zone of the events
        const char* warning;               // on stderr, or null for nothing
    };
    const Row rows[] = {
        {"Asia/Tokyo", "America/New_York", "Europe/Oslo", "Asia/Tokyo", nullptr},
        {nullptr, "America/New_York", "Europe/Oslo", "America/New_York", nullptr},
        // An empty TZ is set: UTC, as the C library reads it.
        {nullptr, "", "Europe/Oslo", "UTC", nullptr},
        {nullptr, nullptr, "Europe/Oslo", "Europe/Oslo", nullptr},
        {nullptr, nullptr, std::nullopt, systemZone, nullptr},
        // Never UTC in silence.
        {nullptr, nullptr, "Mars/Olympus", systemZone, "viewer_time_zone = 'Mars/Olympus'"},
        // A NUL ends the name that the files and ICU see: never Berlin.
        {nullptr, nullptr, std::string("Europe/Berlin\0Asia/Tokyo", 24), systemZone,
         "viewer_time_zone = 'Europe/Berlin\\x00Asia/Tokyo'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.option ? row.option : "-") + " " + (row.tz ? row.tz : "-") + " "
                     + row.stored.value_or("-"));
        ASSERT_EQ(run({"set-location", "--latitude", "69.6489", "--longitude", "18.9551"}).status, 0);
        if (row.stored)
            storeZoneText(*row.stored);
        else
            removeStoredZone();
        std::vector<std::string> arguments = {"events", "--date", "2024-03-05", "--json"};
        if (row.option) arguments.insert(arguments.begin(), {"--time-zone", row.option});
        const RunResult result = run(arguments, {row.tz ? "TZ=" + std::string(row.tz) : kWithoutTZ});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Json::parse(result.out).at("timeZone"), row.zone);
        if (row.warning) {
            EXPECT_NE(result.err.find(row.warning), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("using the system zone " + systemZone), std::string::npos) << result.err;
        } else {
            EXPECT_EQ(result.err, "");
        }
    }
}

} // namespace
