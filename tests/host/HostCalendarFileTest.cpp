// events --format ics: the iCalendar file read back by libical with the
// same instants, stable identifiers and localized summaries, and imported
// by a real calendar program (calcurse, in a scratch home) at the right
// local times.
#include <gtest/gtest.h>

#include <libical/ical.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

// Negative longitude is west. The tests below expect these very figures back, as 0.0005° W in the
// location and 51.4769N0.0005W in the identifiers, so a change here must be made there too.
const std::vector<std::string> kGreenwich = {"--latitude", "51.4769", "--longitude", "-0.0005", "--elevation", "46"};

// Runs the events command for 5 and 6 March 2024 at Greenwich. The counts expected below, such as
// two sunrises and eight golden and blue hours, rest on this two-day window. The time zone
// precedes the command word, and the caller's options go between the dates and the place.
RunResult events(std::vector<std::string> arguments, const std::vector<std::string>& environment = {})
{
    std::vector<std::string> line = {"--time-zone", "Europe/London", "events", "--date", "2024-03-05", "--days", "2"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    line.insert(line.end(), kGreenwich.begin(), kGreenwich.end());
    return runHost(line, environment);
}

// What the tests compare of one VEVENT. The coordinates start as NAN, which equals nothing, so an
// event without GEO fails its comparison. endUnix means something only when hasEnd is set.
struct ParsedEvent {
    std::string uid, summary, location;
    long long startUnix = 0, endUnix = 0;
    double latitude = NAN, longitude = NAN;
    int alarmSeconds = 0; // the trigger, negative before the start
    bool hasAlarm = false, hasEnd = false;
};

// Every VEVENT of the text, through libical's parser.
std::vector<ParsedEvent> parseCalendar(const std::string& text)
{
    std::vector<ParsedEvent> parsed;
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    // Text that libical cannot parse at all gives an empty list, which the callers' comparisons
    // then report.
    if (!calendar) return parsed;
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
    // libical carries on past a malformed line and records an error in the component, so a
    // successful parse alone does not prove the text well-formed.
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0);
    // The position of this walk is kept inside the calendar component. The lookups in the body
    // walk the event's own contents and so don't disturb it.
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ParsedEvent e;
        // The strings belong to libical's tree. They are copied here because the tree is freed
        // before the list is returned.
        e.uid = icalcomponent_get_uid(event);
        e.summary = icalcomponent_get_summary(event);
        e.location = icalcomponent_get_location(event);
        const icaltimetype start = icalcomponent_get_dtstart(event);
        // icaltime_as_timet reads the fields as UTC whatever zone they carry, so a local or
        // floating start would silently give a wrong instant.
        EXPECT_TRUE(icaltime_is_utc(start)) << e.uid;
        e.startUnix = static_cast<long long>(icaltime_as_timet(start));
        // Asks for the property itself, since icalcomponent_get_dtend can also work out an end
        // from a DURATION.
        e.hasEnd = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) != nullptr;
        if (e.hasEnd) e.endUnix = static_cast<long long>(icaltime_as_timet(icalcomponent_get_dtend(event)));
        if (icalproperty* geo = icalcomponent_get_first_property(event, ICAL_GEO_PROPERTY)) {
            const icalgeotype where = icalproperty_get_geo(geo);
            e.latitude = where.lat;
            e.longitude = where.lon;
        }
        if (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) {
            e.hasAlarm = true;
            const icaltriggertype trigger
                = icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
            // A trigger of ten minutes before the start, -PT10M, becomes -600.
            e.alarmSeconds = icaldurationtype_as_int(trigger.duration);
        }
        parsed.push_back(e);
    }
    icalcomponent_free(calendar);
    return parsed;
}

// The days' own rises and sets, twilight and golden and blue hours (their
// starts; their ends into `ends`) as events --json lists them: Unix
// seconds rounded to the second.
std::multiset<long long> listedInstants(std::multiset<long long>* ends = nullptr)
{
    // Covers the same days and place as the calendar under test, but through the JSON output, so
    // the two can be held against each other.
    const RunResult listed = events({"--twilight", "--golden-blue", "--json"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    std::multiset<long long> instants;
    std::istringstream lines(listed.out);
    std::string line;
    // Each line of the output is a JSON document of its own, for one day.
    while (std::getline(lines, line)) {
        const Json day = Json::parse(line);
        for (const char* body : {"sun", "moon"})
            for (const char* list : {"events", "twilight", "goldenBlue"}) {
                // at() throws on a missing key, so a body that lacks one of the lists is passed
                // over first.
                if (!day.at(body).contains(list)) continue;
                for (const Json& entry : day.at(body).at(list)) {
                    // Turns the UTC text into Unix seconds. The seconds stay out of the tm so that
                    // their fraction survives until rounding: 06:35:30.7 becomes the count for
                    // 06:35:00 plus 31. Rounding up to 60 simply carries into the next minute.
                    const auto unix = [](const Json& event) {
                        std::tm fields = {};
                        double seconds = 0.0;
                        std::sscanf(event.at("instant").at("utc").get<std::string>().c_str(), "%d-%d-%dT%d:%d:%lf",
                                    &fields.tm_year, &fields.tm_mon, &fields.tm_mday, &fields.tm_hour, &fields.tm_min,
                                    &seconds);
                        fields.tm_year -= 1900;
                        fields.tm_mon -= 1;
                        // timegm takes the fields as UTC, so the result does not depend on the
                        // zone of the machine running the test.
                        return static_cast<long long>(timegm(&fields)) + std::llround(seconds);
                    };
                    // A golden or blue hour: listed on the day it starts, whenever it ends.
                    if (entry.contains("start")) {
                        instants.insert(unix(entry.at("start")));
                        // The end may be null. Such an hour still counts among the starts but adds
                        // nothing to the ends.
                        if (ends && !entry.at("end").is_null()) ends->insert(unix(entry.at("end")));
                        continue;
                    }
                    const std::string type = entry.at("type").get<std::string>();
                    // The comparison with the calendar is exact, so transits, and events flagged
                    // as after the day's end, must stay out of the expected instants.
                    if (entry.at("afterDayEnd").get<bool>() || type == "transit" || type == "lowerTransit") continue;
                    instants.insert(unix(entry));
                }
            }
    }
    return instants;
}

TEST(HostCalendarFileTest, LibicalReadsBackTheSameInstantsPlacesAlarmsAndStableIdentifiers)
{
    const RunResult written = events({"--format", "ics", "--twilight", "--golden-blue", "--alarm", "10"});
    ASSERT_EQ(written.status, 0) << written.err;
    // rfind from position 0 can match only at the very start, so this checks the prefix, including
    // the CRLF line ending that iCalendar requires.
    EXPECT_EQ(written.out.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    const std::vector<ParsedEvent> parsed = parseCalendar(written.out);
    std::multiset<long long> instants, ends;
    std::set<std::string> uids;
    for (const ParsedEvent& e : parsed) {
        instants.insert(e.startUnix);
        uids.insert(e.uid);
        // An instant has no end; a golden or blue hour is one entry to its end.
        const bool span = e.uid.find("-hour-") != std::string::npos;
        // The identifier tells the two kinds apart: evening-golden-hour-51.4769N contains
        // "-hour-", while sunrise-51.4769N does not.
        EXPECT_EQ(e.hasEnd, span) << e.uid;
        if (span) {
            EXPECT_GT(e.endUnix, e.startUnix) << e.uid;
            ends.insert(e.endUnix);
        }
        EXPECT_DOUBLE_EQ(e.latitude, 51.4769);
        EXPECT_DOUBLE_EQ(e.longitude, -0.0005);
        EXPECT_EQ(e.location, "51.4769° N, 0.0005° W");
        EXPECT_TRUE(e.hasAlarm);
        EXPECT_EQ(e.alarmSeconds, -600);
    }
    std::multiset<long long> listedEnds;
    // Multisets ignore the order of the entries but count repeats, so a doubled or lost event
    // shows. This call also fills listedEnds and must come before the next comparison.
    EXPECT_EQ(instants, listedInstants(&listedEnds));
    EXPECT_EQ(ends, listedEnds);
    // The fixed number also keeps the comparison above from passing with both sides empty.
    EXPECT_EQ(ends.size(), 8u); // two days of four hours each
    EXPECT_EQ(uids.size(), parsed.size()) << "one identifier per event";
    std::map<std::string, std::string> summaryOf;
    // A wanted identifier that is missing gets a blank entry from operator[] below, so the
    // comparison fails instead of throwing.
    for (const ParsedEvent& e : parsed) summaryOf[e.uid] = e.summary;
    EXPECT_EQ(summaryOf["2024-03-05-sunrise-51.4769N0.0005W@corvala-widget"], "Sunrise");
    EXPECT_EQ(summaryOf["2024-03-06-evening-golden-hour-51.4769N0.0005W@corvala-widget"], "Evening golden hour");
    EXPECT_EQ(summaryOf["2024-03-05-civil-dusk-51.4769N0.0005W@corvala-widget"], "Civil dusk");

    // Written again, with alarms of another lead: the same identifiers, so a
    // calendar that imports it again updates its entries.
    const RunResult again = events({"--format", "ics", "--twilight", "--golden-blue", "--alarm", "30"});
    ASSERT_EQ(again.status, 0) << again.err;
    std::set<std::string> againUids;
    for (const ParsedEvent& e : parseCalendar(again.out)) againUids.insert(e.uid);
    EXPECT_EQ(againUids, uids);

    // Rises and sets alone without the options; summaries in the language of
    // the texts.
    const RunResult german = events({"--format", "ics"}, {"LANGUAGE=de"});
    ASSERT_EQ(german.status, 0) << german.err;
    std::multiset<std::string> summaries;
    for (const ParsedEvent& e : parseCalendar(german.out)) {
        summaries.insert(e.summary);
        EXPECT_FALSE(e.hasAlarm);
    }
    EXPECT_EQ(summaries.count("Sonnenaufgang"), 2u);
    EXPECT_EQ(summaries.count("Sonnenuntergang"), 2u);
    // The Moon may rise or set on only one of the days, so its events are counted rather than
    // fixed. Any summary other than these four names would make the total too large.
    EXPECT_EQ(summaries.size(), 4u + (summaries.count("Mondaufgang") + summaries.count("Monduntergang")));

    // Each set of options must be refused with the usage status 64 and its own message. The upper
    // limit of 10080 minutes is one week, 7 × 24 × 60.
    for (const auto& [arguments, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--alarm", "10"}, "option --alarm goes with --format ics"},
             {{"--format", "ics", "--records"}, "options --records and --format ics exclude each other"},
             {{"--format", "vcs"}, "unknown format for --format: 'vcs'"},
             {{"--format", "ics", "--alarm", "-5"}, "option --alarm needs whole minutes from 0 to 10080"},
             {{"--format", "ics", "--json"}, "options --json and --format ics exclude each other"},
         }) {
        const RunResult bad = events(arguments);
        EXPECT_EQ(bad.status, 64) << message;
        EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
    }
}

TEST(HostCalendarFileTest, ACalendarProgramImportsItAtTheRightLocalTimes)
{
    // command -v is built into the shell, hence the detour through sh.
    if (HostTest::runCommand({"sh", "-c", "command -v calcurse"}).status != 0)
        GTEST_SKIP() << "calcurse is not installed (scripts/bootstrap installs it)";
    SettingsTest::ScratchDirectory home;
    const std::string file = home.path() + "/sky.ics";
    const RunResult written = events({"--format", "ics"});
    ASSERT_EQ(written.status, 0) << written.err;
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // calcurse reads it. Binary mode leaves the CRLF endings as they are.
    std::ofstream(file, std::ios::binary) << written.out;
    // Berlin's clocks stand an hour ahead of UTC in March.
    const std::vector<std::string> environment = {"HOME=" + home.path(), "TZ=Europe/Berlin"};
    const std::string data = home.path() + "/calcurse";
    const RunResult imported = HostTest::runCommand({"calcurse", "-D", data, "-i", file}, environment);
    ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
    EXPECT_NE(imported.out.find("0 skipped"), std::string::npos) << imported.out;
    const RunResult shown
        = HostTest::runCommand({"calcurse", "-D", data, "-Q", "--from", "03/05/2024", "--days", "1"}, environment);
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The precise sunrise 06:35:30.7 and sunset 17:48:05.4 UTC, to the
    // second and an hour on.
    EXPECT_NE(shown.out.find(" - 07:35 -> 07:35\n\tSunrise\n"), std::string::npos) << shown.out;
    // 17:48:05 UTC is 18:48 in Berlin. The event has no end, so calcurse shows the start on both
    // sides of the arrow.
    EXPECT_NE(shown.out.find(" - 18:48 -> 18:48\n\tSunset\n"), std::string::npos) << shown.out;
}

// khal (Debian's khal) files each event by its UID, so importing the same
// days again replaces them instead of adding them twice; it shows an event
// without DTEND as an hour from its start, which is where the instant is.
TEST(HostCalendarFileTest, KhalImportsItAgainWithoutDoublingAtTheRightLocalTimes)
{
    if (HostTest::runCommand({"sh", "-c", "command -v khal"}).status != 0)
        GTEST_SKIP() << "khal is not installed (scripts/bootstrap --test installs it)";
    SettingsTest::ScratchDirectory home;
    const std::string file = home.path() + "/sky.ics";
    const RunResult written = events({"--format", "ics"});
    ASSERT_EQ(written.status, 0) << written.err;
    std::ofstream(file, std::ios::binary) << written.out;
    const std::string calendar = home.path() + "/sky";
    // The directory is the calendar itself: the configuration below points khal at it, and the
    // files in it are counted later.
    std::filesystem::create_directory(calendar);
    const std::string config = home.path() + "/khal.conf";
    // The formats are spelled out so that the dates passed to list and the times it prints do not
    // follow the machine's locale. The default calendar tells import where to put the events.
    std::ofstream(config) << "[calendars]\n[[sky]]\npath = " << calendar
                          << "\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                             "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                             "[default]\ndefault_calendar = sky\n";
    const std::vector<std::string> environment = {"HOME=" + home.path(), "TZ=Europe/Berlin"};
    // The second pass imports the identical file. --batch keeps khal from stopping to ask about
    // events it already has.
    for (int i = 0; i < 2; ++i) {
        const RunResult imported = HostTest::runCommand({"khal", "-c", config, "import", "--batch", file}, environment);
        ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
    }
    // One file per event of the two days, however often imported.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(calendar)) ++files;
    const RunResult listed = HostTest::runCommand(
        {"khal", "-c", config, "list", "2024-03-05", "2024-03-06", "--format", "{start-time} {title} [{location}]"},
        environment);
    ASSERT_EQ(listed.status, 0) << listed.err;
    // From here on this name hides the function events, which has already been called above.
    std::size_t events = 0;
    // Counts the events in the exported text itself, searching on from one character past each
    // match.
    for (std::size_t at = written.out.find("BEGIN:VEVENT"); at != std::string::npos;
         at = written.out.find("BEGIN:VEVENT", at + 1))
        ++events;
    // Entries added twice would give twice as many files as events, and events sharing an
    // identifier would give fewer.
    EXPECT_EQ(files, events) << listed.out;
    EXPECT_NE(listed.out.find("07:35 Sunrise [51.4769° N, 0.0005° W]"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("18:48 Sunset [51.4769° N, 0.0005° W]"), std::string::npos) << listed.out;
}

} // namespace
