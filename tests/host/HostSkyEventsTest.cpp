// The events a user can name, through the program: the golden and blue
// hours of events, and next, is and wait on the same precise records.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ReferenceRows.h"
#include "tests/host/HostRunner.h"
#include "tests/host/WidgetCommandFixture.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

// Runs the program at fixed places, dates and moments and checks its exit status, standard output
// and standard error. The events listing is the yardstick: one test holds it against reference
// crossings, and others reduce its JSON to named UTC instants and put next and is to moments
// around them. The time helpers turn UTC text into milliseconds and back, so that a moment can be
// moved by a second and handed to --now. Tests that leave the place out of the arguments call
// storeGreenwich first; the two plain tests at the end pass the place each time and name a
// settings directory that is not meant to exist.
class HostSkyEventsTest : public HostTest::WidgetCommandFixture {};

// The Unix seconds of "YYYY-MM-DDTHH:MM:SS.sssZ".
double unixSeconds(const std::string& utc)
{
    // Zeroed first, because sscanf fills only five of the fields and timegm reads others too;
    // tm_sec stays 0 here. The seconds go to a double of their own, since tm_sec is an integer and
    // would lose the milliseconds.
    std::tm fields = {};
    double seconds = 0.0;
    // All six numbers must be read. Text that breaks off earlier gives NAN, which no EXPECT_NEAR
    // accepts, so a malformed instant fails the comparison instead of passing as some other time.
    if (std::sscanf(utc.c_str(), "%d-%d-%dT%d:%d:%lf", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                    &fields.tm_hour, &fields.tm_min, &seconds)
        != 6)
        return NAN;
    // A tm counts years from 1900 and months from 0: 2024-03 is read as 2024 and 3 and becomes 124
    // and 2.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // timegm takes the fields as UTC whatever the machine's own time zone is; mktime would shift
    // the result by the local offset. The seconds with their fraction are added afterwards.
    return static_cast<double>(timegm(&fields)) + seconds;
}

// The crossings of tests/data/altitude/altitude_expected.txt of one case:
// rising or setting, UTC text.
std::vector<std::pair<std::string, std::string>> referenceCrossings(const std::string& id)
{
    std::vector<std::pair<std::string, std::string>> crossings;
    // Rows keep the order of the file, and the caller relies on it: it pairs the first row of a
    // case with a morning event and the second with an evening one. Rows with fewer than three
    // columns are passed over before their columns are read.
    for (const ReferenceRows::Row& row :
         ReferenceRows::read(std::string(CORVALA_TEST_DATA_DIR) + "/altitude/altitude_expected.txt"))
        if (row.size() >= 3 && row[0] == id) crossings.emplace_back(row[1], row[2]);
    return crossings;
}

TEST_F(HostSkyEventsTest, EventsListTheGoldenAndBlueHoursOnTheTwilightsOwnCrossings)
{
    // Kept unchanged as the base of three runs: with both options added, as it stands, and with
    // its last argument replaced. --json therefore has to stay the last element.
    const std::vector<std::string> greenwich
        = {"--time-zone", "Europe/London", "events",  "--date",      "2024-03-05", "--latitude",
           "51.4769",     "--longitude",   "-0.0005", "--elevation", "46",         "--json"};
    std::vector<std::string> arguments = greenwich;
    arguments.insert(arguments.end(), {"--golden-blue", "--twilight"});
    const RunResult listed = runHost(arguments);
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Copied out of the parsed document, because that document is a temporary and is gone at the
    // end of the statement; a reference into it would dangle.
    const Json sun = Json::parse(listed.out).at("sun");
    EXPECT_EQ(
        HostTest::keys(sun),
        (std::vector<std::string>{"upAtStart", "isFastMoving", "events", "twilight", "twilightState", "goldenBlue"}));
    // Spans, each from its start to its end, in the order they start.
    std::vector<std::string> spans, types;
    // Both maps are keyed by the event's type, so a type listed twice would overwrite its first
    // instant. The comparison of the whole list of types below shows that the eight types come
    // once each.
    std::map<std::string, double> at;
    std::map<std::string, std::string> utc;
    for (const Json& span : sun.at("goldenBlue")) {
        EXPECT_EQ(HostTest::keys(span), (std::vector<std::string>{"type", "start", "end"}));
        spans.push_back(span.at("type").get<std::string>());
        for (const char* side : {"start", "end"}) {
            const Json& event = span.at(side);
            types.push_back(event.at("type").get<std::string>());
            at[types.back()] = event.at("instant").at("julianDateTD").get<double>();
            utc[types.back()] = event.at("instant").at("utc").get<std::string>();
        }
    }
    EXPECT_EQ(
        spans,
        (std::vector<std::string>{"morningBlueHour", "morningGoldenHour", "eveningGoldenHour", "eveningBlueHour"}));
    EXPECT_EQ(types,
              (std::vector<std::string>{"morningBlueHourStart", "morningBlueHourEnd", "morningGoldenHourStart",
                                        "morningGoldenHourEnd", "eveningGoldenHourStart", "eveningGoldenHourEnd",
                                        "eveningBlueHourStart", "eveningBlueHourEnd"}));
    // Exact equality of doubles is meant: where the blue and the golden hour meet there is one
    // crossing, which both spans must carry. A boundary searched for twice could differ in the
    // last digits and fail here.
    EXPECT_EQ(at["morningBlueHourEnd"], at["morningGoldenHourStart"]);
    EXPECT_EQ(at["eveningGoldenHourEnd"], at["eveningBlueHourStart"]);
    // The blue hour starts at civil dawn and ends at civil dusk: the same
    // crossings of −6°, to the bit.
    std::map<std::string, double> twilight;
    for (const Json& event : sun.at("twilight"))
        twilight[event.at("type").get<std::string>()] = event.at("instant").at("julianDateTD").get<double>();
    EXPECT_EQ(at["morningBlueHourStart"], twilight["civilDawn"]);
    EXPECT_EQ(at["eveningBlueHourEnd"], twilight["civilDusk"]);

    // Within a second of PyEphem's (tests/data/altitude).
    const std::map<std::string, std::vector<std::string>> ofCase = {
        {"greenwich-blue-low", {"morningBlueHourStart", "eveningBlueHourEnd"}},
        {"greenwich-golden-low", {"morningGoldenHourStart", "eveningGoldenHourEnd"}},
        {"greenwich-golden-high", {"morningGoldenHourEnd", "eveningGoldenHourStart"}},
    };
    // Each reference case is one altitude, crossed once rising and once setting. Index 0 pairs the
    // morning name with the first row and index 1 the evening name with the second. The size is
    // asserted first, since both rows are then read without a check.
    for (const auto& [id, names] : ofCase) {
        const auto reference = referenceCrossings(id);
        ASSERT_EQ(reference.size(), 2u) << id;
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_NEAR(unixSeconds(utc[names[i]]), unixSeconds(reference[i].second), 1.0) << names[i];
    }

    // Without the option, no such list; in the text, a block of its own.
    const RunResult plain = runHost(greenwich);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(HostTest::keys(Json::parse(plain.out).at("sun")),
              (std::vector<std::string>{"upAtStart", "isFastMoving", "events"}));
    arguments = greenwich;
    // Overwrites the closing --json, so this run asks for the golden and blue hours as text.
    arguments.back() = "--golden-blue";
    const RunResult text = runHost(arguments);
    ASSERT_EQ(text.status, 0) << text.err;
    // One line a span: the local times, then the UTC instants.
    EXPECT_NE(text.out.find("  Sun's golden and blue hours\n    morningBlueHour    6:02"), std::string::npos)
        << text.out;
    // The UTC instants looked for are those of the JSON run, so the text and the JSON must give
    // the same instants down to their last printed digit.
    EXPECT_NE(text.out.find("GMT  (" + utc["morningBlueHourStart"] + " to " + utc["morningBlueHourEnd"] + ")\n"),
              std::string::npos)
        << text.out;

    // In the polar night at Longyearbyen the Sun stays below −6°: neither.
    const RunResult polar = runHost({"--time-zone", "Arctic/Longyearbyen", "events", "--date", "2024-12-21",
                                     "--latitude", "78.22", "--longitude", "15.65", "--golden-blue"});
    ASSERT_EQ(polar.status, 0) << polar.err;
    EXPECT_NE(polar.out.find("  Sun's golden and blue hours\n    no golden or blue hour\n"), std::string::npos)
        << polar.out;
}

} // namespace

namespace {

// "YYYY-MM-DDTHH:MM:SS.sssZ" of Unix milliseconds.
std::string isoMilliseconds(long long ms)
{
    // Rounds down for times before 1970 too, where plain division would round towards zero. For
    // -1500 ms, (-1500 - 999) / 1000 gives -2 s, which leaves +500 ms: 23:59:58.500. Plain
    // division would give -1 s and a remainder of -500, which is no valid fraction.
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm fields = {};
    gmtime_r(&seconds, &fields);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                  static_cast<int>(ms - seconds * 1000LL));
    return text;
}

// Rounded, not truncated: a time such as 34.966 s has no exact double, and its product with 1000
// may come out a hair below the whole number, which truncation would turn into the millisecond
// before.
long long milliseconds(const std::string& utc)
{
    return std::llround(unixSeconds(utc) * 1000.0);
}

// The named events a day of `events --twilight --golden-blue --json` lists,
// by name, as next prints them ("golden-hour-start" as the morning's or the
// evening's, "evening-golden-hour-start 2024-...Z"): the day's own (not
// after its end).
std::map<std::string, std::vector<std::string>> namedEventsOfDay(const Json& day)
{
    std::map<std::string, std::vector<std::string>> named;
    const std::map<std::string, std::string> sunNames
        = {{"rise", "sunrise"}, {"set", "sunset"}, {"transit", "noon"}, {"lowerTransit", "midnight"}};
    const std::map<std::string, std::string> moonNames = {{"rise", "moonrise"}, {"set", "moonset"}};
    // Files an event under `name` in the form next prints it. `way` replaces the printed name
    // where it differs from the name asked for. Events flagged afterDayEnd are left out, because
    // they belong to the following day: a golden hour that begins this evening may end tomorrow
    // morning.
    auto add = [&](const std::string& name, const Json& event, const std::string& way = "") {
        if (!event.at("afterDayEnd").get<bool>())
            named[name].push_back((way.empty() ? name : way) + " " + event.at("instant").at("utc").get<std::string>());
    };
    // An unknown type of Sun event makes at() throw and so fails the test, while the Moon's events
    // go through find() below: its transits have no name in the map and are skipped.
    for (const Json& event : day.at("sun").at("events")) add(sunNames.at(event.at("type").get<std::string>()), event);
    for (const Json& event : day.at("moon").at("events")) {
        const auto it = moonNames.find(event.at("type").get<std::string>());
        if (it != moonNames.end()) add(it->second, event);
    }
    // civilDawn -> civil-dawn, morningGoldenHourStart -> morning-golden-hour-start
    auto dashed = [](const std::string& camel) {
        std::string text;
        for (const char c : camel) {
            if (c >= 'A' && c <= 'Z')
                text += '-', text += static_cast<char>(c - 'A' + 'a');
            else
                text += c;
        }
        return text;
    };
    for (const Json& event : day.at("sun").at("twilight")) add(dashed(event.at("type").get<std::string>()), event);
    for (const Json& span : day.at("sun").at("goldenBlue")) {
        for (const char* side : {"start", "end"}) {
            const Json& event = span.at(side);
            // A side that is null has no type or instant to read. Skipping it alone keeps the
            // span's other side in the map.
            if (event.is_null()) continue;
            const std::string name = dashed(event.at("type").get<std::string>());
            add(name, event);
            // golden-hour-start is either morning's or evening's.
            add(name.substr(name.find('-') + 1), event, name);
        }
    }
    return named;
}

// Takes two days of the events listing at each place as the expected answers, then asks next for
// each listed name just before its first instant and just after its last. The offsets get the same
// treatment on four names. The places are chosen for days of unusual length and for days on which
// some events do not happen at all.
TEST_F(HostSkyEventsTest, NextGivesTheInstantsOfEventsToTheMillisecondForEveryKindWithOffsets)
{
    struct Place {
        const char* name;
        const char* zone;
        const char* latitude;
        const char* longitude;
        const char* date;
    };
    const Place places[] = {
        // Ordinary, on the day the clocks go forward (23 hours).
        {"Greenwich, spring change", "Europe/London", "51.4769", "-0.0005", "2024-03-31"},
        // Southern, on the day the clocks go back (25 hours).
        {"Sydney, autumn change", "Australia/Sydney", "-33.8688", "151.2093", "2024-04-07"},
        // The midnight sun's first day: a sunset the day before, none after.
        {"Longyearbyen, the midnight sun begins", "Arctic/Longyearbyen", "78.22", "15.65", "2024-04-19"},
        // Deep polar night: the Sun climbs to −11.7°.
        {"Longyearbyen, polar night", "Arctic/Longyearbyen", "78.22", "15.65", "2024-12-21"},
    };
    // The loops run over what the listing holds, so an empty listing would pass without a single
    // check. This count is compared with a minimum at the end to rule that out.
    int checked = 0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const std::vector<std::string> at
            = {"--time-zone", place.zone, "--latitude", place.latitude, "--longitude", place.longitude};
        // Takes its arguments by value, so that the time zone and the place can be appended to a
        // copy. They come after the command's own words, while --now is written before the
        // command.
        auto command = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.end(), at.begin(), at.end());
            return runHost(arguments);
        };
        const RunResult listed
            = command({"events", "--date", place.date, "--days", "2", "--twilight", "--golden-blue", "--json"});
        ASSERT_EQ(listed.status, 0) << listed.err;
        // With --json the listing has one JSON document on each line, one line a day, so the two
        // days are read and parsed apart.
        std::istringstream lines(listed.out);
        std::string first, second;
        std::getline(lines, first);
        std::getline(lines, second);
        const auto today = namedEventsOfDay(Json::parse(first));
        const auto tomorrow = namedEventsOfDay(Json::parse(second));
        for (const auto& [name, instants] : today) {
            SCOPED_TRACE(name);
            const auto instantOf
                = [](const std::string& line) { return milliseconds(line.substr(line.find(' ') + 1)); };
            const long long event = instantOf(instants.front());
            // A second before it: the event itself, to the millisecond.
            RunResult next = command({"--now", isoMilliseconds(event - 1000), "next", name});
            ASSERT_EQ(next.status, 0) << next.err;
            // The whole line is compared, name included: asked for golden-hour-start, next must
            // answer with the name of the morning's or the evening's event.
            EXPECT_EQ(next.out, instants.front() + "\n");
            // A second after the day's last one: the next day's first.
            const long long last = instantOf(instants.back());
            const auto later = tomorrow.find(name);
            // An event that does not come on the second day has no expected answer in the two days
            // listed, so only the question before it is put.
            if (later != tomorrow.end()) {
                next = command({"--now", isoMilliseconds(last + 1000), "next", name});
                ASSERT_EQ(next.status, 0) << next.err;
                EXPECT_EQ(next.out, later->second.front() + "\n");
            }
            ++checked;
        }
        // Offsets before and after the event: the shifted instant, while it is
        // still ahead; once it has passed, the next occurrence's.
        for (const char* name : {"sunrise", "sunset", "civil-dusk", "noon"}) {
            const auto it = today.find(name);
            // On a polar day or night some of these four names are missing from the listing; there
            // is then no instant to shift.
            if (it == today.end()) continue;
            const std::string& line = it->second.front();
            const long long event = milliseconds(line.substr(line.find(' ') + 1));
            // The shifts are the offsets in milliseconds: 30 minutes are 1800000 and 90 minutes
            // 5400000. For an event at 06:00:00 and -30m, the first question is put at 05:29:59
            // and must give 05:30:00. The second, at 05:30:01, must go on to a later occurrence
            // although 06:00:00 itself is still ahead.
            for (const auto& [offset, shift] : {std::pair{"-30m", -1800000LL}, std::pair{"+1h30m", 5400000LL}}) {
                SCOPED_TRACE(std::string(name) + " " + offset);
                RunResult next = command({"--now", isoMilliseconds(event + shift - 1000), "next", name, "--offset",
                                          offset, "--format", "unix"});
                ASSERT_EQ(next.status, 0) << next.err;
                const std::string prefix = std::string(name) + " ";
                // Asserted, because the number is cut out right behind this prefix; with another
                // name in front, stod would read the wrong text or throw.
                ASSERT_EQ(next.out.rfind(prefix, 0), 0u) << next.out;
                // The answer is in Unix seconds as decimal text. It is brought to milliseconds and
                // allowed one of them, for the rounding of the printed digits and of the double.
                EXPECT_NEAR(std::stod(next.out.substr(prefix.size())) * 1000.0, static_cast<double>(event + shift),
                            1.0);
                next = command(
                    {"--now", isoMilliseconds(event + shift + 1000), "next", name, "--offset", offset, "--json"});
                ASSERT_EQ(next.status, 0) << next.err;
                const Json found = Json::parse(next.out);
                EXPECT_GT(milliseconds(found.at("instant").at("utc").get<std::string>()), event) << next.out;
                EXPECT_EQ(found.at("offsetSeconds").get<double>(), static_cast<double>(shift) / 1000.0);
            }
        }
    }
    EXPECT_GT(checked, 40) << "kinds checked over the four places";
}

TEST_F(HostSkyEventsTest, NextWaitsForAPolarDaysSunsetAndSaysWhenAnEventDoesNotComeWithinAYear)
{
    // At 80° N in June the Sun sets again in late August: that day's sunset,
    // and none on the day before.
    const RunResult sunset = runHost({"--time-zone", "UTC", "--now", "2024-06-10T00:00:00Z", "next", "sunset", "--json",
                                      "--latitude", "80", "--longitude", "0"});
    ASSERT_EQ(sunset.status, 0) << sunset.err;
    const Json found = Json::parse(sunset.out);
    const std::string utc = found.at("at").at("utc").get<std::string>();
    const std::string date = utc.substr(0, 10);
    // Dates written as year, month and day sort as text in the order of time, so no parsing is
    // needed. The 90 days listed next run from 10 June to 7 September and so take in late August.
    EXPECT_GT(date, "2024-08-01");
    const RunResult days = runHost({"--time-zone", "UTC", "events", "--latitude", "80", "--longitude", "0", "--date",
                                    "2024-06-10", "--days", "90", "--json"});
    ASSERT_EQ(days.status, 0) << days.err;
    std::istringstream lines(days.out);
    std::string line, firstSet;
    // Stops after the first day that has a sunset, and the inner test keeps that day's first one.
    // If none of the 90 days has one, firstSet stays empty and the comparison with next's answer
    // fails.
    while (std::getline(lines, line) && firstSet.empty()) {
        const Json day = Json::parse(line);
        for (const Json& event : day.at("sun").at("events"))
            if (event.at("type") == "set" && firstSet.empty())
                firstSet = event.at("instant").at("utc").get<std::string>();
    }
    EXPECT_EQ(firstSet, utc);

    // The Sun never climbs to 80° at 60° N: said plainly, status 3; the other
    // events asked for are still given.
    const RunResult never = runHost({"--time-zone", "UTC", "--now", "2024-06-10T00:00:00Z", "next", "sunrise",
                                     "altitude:80", "--latitude", "60", "--longitude", "0"});
    EXPECT_EQ(never.status, 3) << never.err;
    EXPECT_EQ(never.out.rfind("sunrise 2024-06-10T", 0), 0u) << never.out;
    EXPECT_NE(never.err.find("altitude:80 does not happen within 366 days of 2024-06-10T00:00:00Z at 60.0000, 0.0000"),
              std::string::npos)
        << never.err;
}

// At Anchorage on 2025-02-22 the Moon is up for ten minutes around its
// transit, clearing the horizon by arcseconds: the hourly samples never
// see it, the precise path does, and events, is and next agree.
TEST_F(HostSkyEventsTest, ATenMinuteMoonIsListedAndIsAndNextFollowIt)
{
    const std::vector<std::string> place = {"--latitude", "61.233", "--longitude", "-149.9"};
    // Puts the time zone before and the place after the arguments, and hides the fixture's own run
    // within this test.
    const auto run = [&](std::vector<std::string> arguments) {
        std::vector<std::string> all = {"--time-zone", "UTC"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        all.insert(all.end(), place.begin(), place.end());
        return runHost(all);
    };
    const RunResult events = run({"events", "--date", "2025-02-22", "--json"});
    ASSERT_EQ(events.status, 0) << events.err;
    const Json listed = Json::parse(events.out);
    std::vector<std::string> moon;
    // Characters 11 to 18 of the UTC text are the clock time. The fraction is cut off, not
    // rounded: the moonrise at 17:29:04.966 shows as 17:29:04 here and in full in the last check.
    for (const Json& event : listed.at("moon").at("events"))
        moon.push_back(event.at("type").get<std::string>() + " "
                       + event.at("instant").at("utc").get<std::string>().substr(11, 8));
    EXPECT_EQ(moon,
              (std::vector<std::string>{"lowerTransit 05:07:12", "rise 17:29:04", "transit 17:34:42", "set 17:39:19"}));
    const RunResult records = run({"events", "--date", "2025-02-22", "--records", "--json"});
    ASSERT_EQ(records.status, 0) << records.err;
    const Json searched = Json::parse(records.out);
    // The loop that follows only looks for a rise or a set, so it would also pass on an empty
    // list. This makes sure that --records did list something for the Moon.
    ASSERT_FALSE(searched.at("moon").at("events").empty());
    for (const Json& event : searched.at("moon").at("events"))
        EXPECT_FALSE(event.at("type") == "rise" || event.at("type") == "set") << records.out;

    // Thirty seconds before the transit at 17:34:42, inside the Moon's 10 minutes and 14 seconds
    // above the horizon. The change that follows is therefore the setting at 17:39:19.340.
    const RunResult up = run({"--now", "2025-02-22T17:34:12Z", "is", "moon-up", "--json"});
    EXPECT_EQ(up.status, 0) << up.err;
    const Json state = Json::parse(up.out);
    EXPECT_EQ(state.at("nextChange").at("event"), "moonset");
    EXPECT_EQ(state.at("nextChange").at("instant").at("utc"), "2025-02-22T17:39:19.340Z");
    const RunResult rise = run({"--now", "2025-02-22T12:00:00Z", "next", "moonrise"});
    EXPECT_EQ(rise.status, 0) << rise.err;
    EXPECT_EQ(rise.out, "moonrise 2025-02-22T17:29:04.966Z\n");
}

TEST_F(HostSkyEventsTest, NextRefusesWhatItCannotRead)
{
    // With a place stored, a refusal below comes from the arguments themselves and not from a
    // missing location.
    storeGreenwich();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"next"}, "next needs at least one event"},
        {{"next", "dusk"}, "unknown event 'dusk' (sunrise, sunset,"},
        {{"next", "altitude:"}, "malformed altitude in event 'altitude:'"},
        {{"next", "altitude:91"}, "the altitude of event 'altitude:91' must lie from -90 to 90 degrees"},
        {{"next", "altitude:5:up"}, "malformed event 'altitude:5:up'"},
        {{"next", "sunset", "--offset", "30"}, "option --offset needs a duration such as -30m"},
        {{"next", "sunset", "--offset", "400d"}, "option --offset needs a duration of at most 366 days"},
        {{"next", "sunset", "--count", "0"}, "option --count needs a whole number from 1 to 1000"},
        {{"next", "sunset", "--format", "rfc"}, "unknown format for --format: 'rfc'"},
        {{"next", "sunset", "--json", "--format", "unix"}, "options --json and --format exclude each other"},
        {{"update", "sunset"}, "unexpected argument 'sunset'"},
    };
    // Each message is matched as a part of standard error, so the text around it may change.
    // Standard output must stay empty: a script that reads it gets nothing from a refused call.
    for (const auto& [arguments, message] : cases) {
        const RunResult result = run(arguments);
        EXPECT_EQ(result.status, 64) << arguments.back();
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    // The stored place when none is given, with offsets in every unit.
    const RunResult stored = run({"next", "sunset", "--offset", "-1h2m3.5s"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, "sunset 2024-03-05T16:46:01.880Z\n");
}

} // namespace

namespace {

TEST_F(HostSkyEventsTest, IsSaysWhetherTheSkyIsInAStateByItsExitStatus)
{
    // Greenwich, 2024-03-05 (events --twilight --golden-blue): astronomical
    // dawn 04:44:40, civil dawn and the blue hour 06:02:15, the golden hour
    // 06:15:05, sunrise 06:35:31, its end 07:20:30; the Moon up from 04:17:39
    // to 10:47:55.
    storeGreenwich("46");
    struct Row {
        const char* now;
        const char* condition;
        int status;
    };
    // Status 0 means that the condition holds and 1 that it does not. Conditions overlap, so one
    // moment stands in several rows: at 06:25 it is golden hour and twilight together, since the
    // golden hour starts before sunrise. At 04:00 it is night but no twilight of any kind, 44
    // minutes before astronomical dawn.
    const Row rows[] = {
        {"2024-03-05T12:00:00Z", "day", 0},
        {"2024-03-05T12:00:00Z", "night", 1},
        {"2024-03-05T12:00:00Z", "twilight", 1},
        {"2024-03-05T12:00:00Z", "golden-hour", 1},
        {"2024-03-05T12:00:00Z", "moon-up", 1},
        {"2024-03-05T09:00:00Z", "moon-up", 0},
        {"2024-03-05T04:00:00Z", "night", 0},
        {"2024-03-05T04:00:00Z", "twilight", 1},
        {"2024-03-05T04:00:00Z", "astronomical-twilight", 1},
        {"2024-03-05T05:00:00Z", "astronomical-twilight", 0},
        {"2024-03-05T05:40:00Z", "nautical-twilight", 0},
        {"2024-03-05T05:40:00Z", "civil-twilight", 1},
        {"2024-03-05T06:10:00Z", "blue-hour", 0},
        {"2024-03-05T06:10:00Z", "civil-twilight", 0},
        {"2024-03-05T06:10:00Z", "golden-hour", 1},
        {"2024-03-05T06:25:00Z", "golden-hour", 0},
        {"2024-03-05T06:25:00Z", "twilight", 0},
        {"2024-03-05T06:25:00Z", "day", 1},
        // Two seconds either side of the precise sunrise (06:35:30.7).
        {"2024-03-05T06:35:28.7Z", "day", 1},
        {"2024-03-05T06:35:32.7Z", "day", 0},
        {"2024-03-05T06:35:32.7Z", "golden-hour", 0},
        {"2024-03-05T07:21:00Z", "golden-hour", 1},
    };
    for (const Row& row : rows) {
        const RunResult result = runHost(
            {"--settings-dir", settings(), "--time-zone", "Europe/London", "--now", row.now, "is", row.condition});
        EXPECT_EQ(result.status, row.status) << row.now << " " << row.condition << ": " << result.err;
        // Without --json the exit status is the whole answer, so nothing may be printed, whether
        // the condition holds or not.
        EXPECT_TRUE(result.out.empty());
    }
}

TEST_F(HostSkyEventsTest, IsJsonGivesTheStateAndTheNextChangeAndWritesNothing)
{
    storeGreenwich("46");
    const std::string store = settings() + "/TEAMID.group.app.corvala.sqlite";
    // The bytes and the modification time are taken after the place is stored and before the first
    // question, so that the end of the test can show that none of the calls between touched the
    // store.
    const std::string before = HostTest::readWholeFile(store);
    struct stat was = {};
    ASSERT_EQ(stat(store.c_str(), &was), 0);

    const RunResult result = run({"is", "day", "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    const Json state = Json::parse(result.out);
    EXPECT_EQ(HostTest::keys(state),
              (std::vector<std::string>{"condition", "holds", "phase", "sunAltitude", "nextChange"}));
    EXPECT_EQ(state.at("condition"), "day");
    EXPECT_TRUE(state.at("holds").get<bool>());
    EXPECT_EQ(state.at("phase"), "day");
    EXPECT_NEAR(state.at("sunAltitude").get<double>(), 19.68, 0.01);
    // The next change is next's sunset, to the millisecond.
    const RunResult sunset = run({"next", "sunset"});
    ASSERT_EQ(sunset.status, 0) << sunset.err;
    // Rebuilds the line next prints from the JSON of is. Equal text means that both commands name
    // the same instant to the last digit.
    EXPECT_EQ("sunset " + state.at("nextChange").at("instant").at("utc").get<std::string>() + "\n", sunset.out);
    EXPECT_EQ(state.at("nextChange").at("event"), "sunset");

    // Before dawn: the phase by the Sun's depth; the Moon's altitude for moon-up.
    const RunResult dark = runHost({"--settings-dir", settings(), "--time-zone", "Europe/London", "--now",
                                    "2024-03-05T04:00:00Z", "is", "moon-up", "--json"});
    EXPECT_EQ(dark.status, 1) << dark.err;
    const Json night = Json::parse(dark.out);
    EXPECT_EQ(night.at("phase"), "astronomicalNight");
    EXPECT_LT(night.at("moonAltitude").get<double>(), 0.0);
    EXPECT_EQ(night.at("nextChange").at("event"), "moonrise");
    // A polar day's next change is its sunset, months away; at the pole in
    // June, none within a year for golden hour ends: null.
    const RunResult polar = runHost({"--time-zone", "UTC", "--now", "2024-06-10T00:00:00Z", "is", "night", "--json",
                                     "--latitude", "80", "--longitude", "0"});
    // Status 1, because at 80° N the Sun is up at this hour in June and it is not night. Only the
    // year and month of the change are compared here; the test of next above checks that sunset in
    // full.
    EXPECT_EQ(polar.status, 1) << polar.err;
    EXPECT_EQ(Json::parse(polar.out).at("nextChange").at("instant").at("utc").get<std::string>().substr(0, 7),
              "2024-08");

    // Nothing was written: the store's bytes and time, and no file beside it.
    struct stat is = {};
    ASSERT_EQ(stat(store.c_str(), &is), 0);
    EXPECT_EQ(HostTest::readWholeFile(store), before);
    // Seconds and nanoseconds are both compared, since writing the same bytes again would leave
    // the content equal but change the time.
    EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec);
    EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(settings())) ++files;
    // Exactly the store itself: a journal or a lock file left beside the database would raise the
    // count.
    EXPECT_EQ(files, 1);

    // Usage: one condition of the list.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"is"}, {"is", "dusk"}, {"is", "day", "night"}}) {
        // The three calls give no condition, an unknown one, and two at once. They must end with
        // 64 and not 1, which a script would take as the answer that the condition does not hold.
        const RunResult bad = run(arguments);
        EXPECT_EQ(bad.status, 64) << bad.err;
    }
    // No location at all: it cannot be computed.
    const RunResult none = runHost({"--settings-dir", settings() + "/nowhere", "is", "day"});
    EXPECT_EQ(none.status, 2) << none.err;
}

} // namespace

namespace {

// A night whose Sun misses a twilight's altitude says what the whole night
// is, in text and JSON, in the user's language: Reykjavik's midsummer is
// civil twilight from dusk to dawn (the Sun at −2.4° at its lowest), a
// Berlin midsummer has no astronomical night, a Svalbard midwinter no
// civil twilight; a day that crosses them all has none.
TEST(HostTwilightStateTest, ADayThatMissesATwilightSaysWhatTheNightIs)
{
    struct Case {
        const char* place;
        const char* zone;
        const char* latitude;
        const char* longitude;
        const char* date;
        const char* state; // "" for null
        const char* text;
    };
    // At midsummer the Sun's lowest altitude is about latitude + 23.4 - 90. Reykjavik gets 64.1 +
    // 23.4 - 90 = -2.4°, Helsinki -6.4°, Berlin -14.0° and Longyearbyen +11.7°, which puts each
    // between other limits. Greenwich in December sinks far below -18° and rises by day, so it
    // crosses every limit.
    const Case cases[] = {
        {"Reykjavik", "Atlantic/Reykjavik", "64.1466", "-21.9426", "2027-06-21", "civilTwilightAllNight",
         "civil twilight all night (the Sun stays between −6° and −0°50′)"},
        {"Berlin", "Europe/Berlin", "52.52", "13.405", "2027-06-21", "noAstronomicalNight",
         "no astronomical night (the Sun stays above −18°)"},
        {"Helsinki", "Europe/Helsinki", "60.1699", "24.9384", "2027-06-21", "noNauticalNight",
         "no nautical night (the Sun stays above −12°)"},
        {"Longyearbyen midsummer", "Arctic/Longyearbyen", "78.2232", "15.6267", "2026-06-21", "noTwilight",
         "no twilight (the Sun stays above −0°50′)"},
        {"Longyearbyen midwinter", "Arctic/Longyearbyen", "78.2232", "15.6267", "2026-12-21", "noCivilTwilight",
         "no civil twilight (the Sun stays below −6°)"},
        {"Greenwich", "Europe/London", "51.4769", "-0.0005", "2026-12-21", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.place);
        // The place, the zone and the date are all given, and the settings directory is one that
        // should not exist, so no stored choice of the user can change the result. LANGUAGE is set
        // with each run, because the texts are compared word for word.
        const std::vector<std::string> arguments
            = {"--settings-dir", "/nonexistent/corvala", "--time-zone", row.zone,
               "events",         "--twilight",           "--date",      row.date,
               "--latitude",     row.latitude,           "--longitude", row.longitude};
        const RunResult text = runHost(arguments, {"LANGUAGE=en"});
        ASSERT_EQ(text.status, 0) << text.err;
        std::vector<std::string> json = arguments;
        json.push_back("--json");
        const RunResult listed = runHost(json, {"LANGUAGE=en"});
        ASSERT_EQ(listed.status, 0) << listed.err;
        const Json day = Json::parse(listed.out);
        const Json& state = day.at("sun").at("twilightState");
        // The row that expects null has to list its twilight crossings instead. It then leaves the
        // loop early, as there is no state and no text to compare.
        if (*row.state == '\0') {
            EXPECT_TRUE(state.is_null()) << state;
            EXPECT_FALSE(day.at("sun").at("twilight").empty());
            continue;
        }
        EXPECT_EQ(state.at("state"), row.state);
        EXPECT_EQ(state.at("text"), row.text);
        EXPECT_NE(text.out.find("  Sun's twilight\n    " + std::string(row.text) + "\n"), std::string::npos)
            << text.out;
        // The bare words may not end a line, which would mean that the text says less than the
        // JSON. The midsummer row for Longyearbyen passes, because its "no twilight" is followed
        // by the reason in brackets.
        EXPECT_EQ(text.out.find("no twilight\n"), std::string::npos) << text.out;
    }
    // Without --twilight the field is not there.
    const RunResult plain
        = runHost({"--settings-dir", "/nonexistent/corvala", "--time-zone", "Atlantic/Reykjavik", "events", "--date",
                   "2027-06-21", "--latitude", "64.1466", "--longitude", "-21.9426", "--json"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(Json::parse(plain.out).at("sun").contains("twilightState"));

    // The five languages.
    struct Language {
        const char* language;
        const char* text;
    };
    // The same day and place throughout, so that only the wording can differ. The language comes
    // from the LANGUAGE variable of the run and also applies to the text inside the JSON.
    for (const Language& language :
         {Language{"en", "civil twilight all night (the Sun stays between −6° and −0°50′)"},
          Language{"de", "bürgerliche Dämmerung die ganze Nacht (die Sonne bleibt zwischen −6° und −0°50′)"},
          Language{"fr", "crépuscule civil toute la nuit (le Soleil reste entre −6° et −0°50′)"},
          Language{"es", "crepúsculo civil toda la noche (el Sol se mantiene entre −6° y −0°50′)"},
          Language{"ja", "一晩中市民薄明（太陽は−6°から−0°50′の間）"}}) {
        SCOPED_TRACE(language.language);
        const RunResult listed = runHost({"--settings-dir", "/nonexistent/corvala", "--time-zone", "Atlantic/Reykjavik",
                                          "events", "--twilight", "--date", "2027-06-21", "--latitude", "64.1466",
                                          "--longitude", "-21.9426", "--json"},
                                         {std::string("LANGUAGE=") + language.language});
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(Json::parse(listed.out).at("sun").at("twilightState").at("text"), language.text);
    }
}

} // namespace

namespace {

// A golden hour that crosses midnight is one span, listed on the day it
// starts with its end's date: at Reykjavik on 2027-06-21 the Sun never
// sinks to −4°, so the evening's golden hour lasts until the morning's
// ends at +6°, in text, JSON and the calendar (one VEVENT, DTSTART and
// DTEND).
TEST(HostGoldenBlueSpanTest, AGoldenHourAcrossMidnightIsOneSpan)
{
    const std::vector<std::string> reykjavik = {"--settings-dir", "/nonexistent/corvala",
                                                "--time-zone",    "Atlantic/Reykjavik",
                                                "events",         "--golden-blue",
                                                "--date",         "2027-06-21",
                                                "--latitude",     "64.1466",
                                                "--longitude",    "-21.9426"};
    std::vector<std::string> json = reykjavik;
    json.push_back("--json");
    const RunResult listed = runHost(json, {"LANGUAGE=en"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const Json spans = Json::parse(listed.out).at("sun").at("goldenBlue");
    // Asserted before the first element is used. With the Sun no lower than -2.4° that night,
    // neither -4° nor -6° is crossed, so there is no blue hour and nothing to split the golden
    // hour in two.
    ASSERT_EQ(spans.size(), 1u) << spans;
    const Json& golden = spans[0];
    EXPECT_EQ(golden.at("type"), "eveningGoldenHour");
    EXPECT_EQ(golden.at("start").at("type"), "eveningGoldenHourStart");
    EXPECT_EQ(golden.at("start").at("instant").at("localISO").get<std::string>().substr(0, 16), "2027-06-21T22:06");
    // The span starts as an evening's and ends as a morning's, so the types of its two ends do not
    // match. Code that pairs a start with an end by name would miss this one.
    EXPECT_EQ(golden.at("end").at("type"), "morningGoldenHourEnd");
    EXPECT_EQ(golden.at("end").at("instant").at("localISO").get<std::string>().substr(0, 16), "2027-06-22T04:52");
    EXPECT_TRUE(golden.at("end").at("afterDayEnd").get<bool>());

    // --locale goes in front of the command. en_US brings the 12-hour clock and the form of the
    // date that the text is searched for below.
    std::vector<std::string> inEnglish = {"--locale", "en_US"};
    inEnglish.insert(inEnglish.end(), reykjavik.begin(), reykjavik.end());
    const RunResult text = runHost(inEnglish, {"LANGUAGE=en"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The clock times rounded to the minute (22:06:47, 04:52:32), the end's
    // after its local date.
    const std::string line = "    eveningGoldenHour  10:07";
    const std::size_t at = text.out.find(line);
    // Asserted, because substr throws when it is given the position of a failed search.
    ASSERT_NE(at, std::string::npos) << text.out;
    // Cut down to this one line, so that a date or an instant printed elsewhere in the output
    // cannot satisfy the checks.
    const std::string rest = text.out.substr(at, text.out.find('\n', at) - at);
    EXPECT_NE(rest.find(" to Tue, Jun 22 4:53"), std::string::npos) << rest;
    EXPECT_NE(rest.find("  (" + golden.at("start").at("instant").at("utc").get<std::string>() + " to "
                        + golden.at("end").at("instant").at("utc").get<std::string>() + ")"),
              std::string::npos)
        << rest;

    std::vector<std::string> calendar = reykjavik;
    calendar.insert(calendar.end(), {"--format", "ics"});
    const RunResult ics = runHost(calendar, {"LANGUAGE=en"});
    ASSERT_EQ(ics.status, 0) << ics.err;
    // Lines of an iCalendar file end with CR and LF; including both makes sure that the summary is
    // exactly this and does not go on.
    const std::size_t event = ics.out.find("SUMMARY:Evening golden hour\r\n");
    ASSERT_NE(event, std::string::npos) << ics.out;
    // Searches back from the summary to the start of its entry and forward to its end, so both
    // times must stand in the same VEVENT. Reykjavik keeps UTC all year, so the digits are the
    // same for local time and for UTC. They stop at the minute, which is cut and not rounded as in
    // the text.
    const std::size_t begin = ics.out.rfind("BEGIN:VEVENT", event);
    const std::string vevent = ics.out.substr(begin, ics.out.find("END:VEVENT", event) - begin);
    EXPECT_NE(vevent.find("DTSTART:20270621T2206"), std::string::npos) << vevent;
    EXPECT_NE(vevent.find("DTEND:20270622T0452"), std::string::npos) << vevent;
    EXPECT_EQ(ics.out.find("golden-hour-start"), std::string::npos) << "no separate entries for its ends";
}

} // namespace
