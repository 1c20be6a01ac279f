// The zone rules come from the tz database, not from ICU: a zone of our own
// ("Corvala/Testland", tests/data/tz/corvala.zi: UTC+3:17, 50 minutes of
// daylight saving time from the second Tuesday of February to the last
// Friday of August) is compiled by zic into a scratch TZDIR, and offsets,
// transitions, the local midnight, a formatted clock time with its zone
// name and the widget's records all follow it. The scratch TZDIR holds no
// other zone, so a name only ICU knows falls back to ICU with one line on
// stderr, and a name neither knows is refused.

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/Instant.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "calendar/OffsetCache.h"
#include "platform/Calendar.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/ZoneTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using ZoneTest::kReferenceUnix;
using ZoneTest::referenceSeconds;
using ZoneTest::unixUTC;
using ZoneTest::when;
using ZoneTest::whenReference;

constexpr const char* kZone = "Corvala/Testland";
constexpr int kStandard = 3 * 3600 + 17 * 60; // CVST
constexpr int kDaylight = 4 * 3600 + 7 * 60;  // CVDT

std::string zicProgram()
{
    for (const char* path : {"/usr/sbin/zic", "/usr/bin/zic", "/sbin/zic"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return "zic";
}

// Compiles the zone into a scratch directory and makes it the process's
// TZDIR (the host program run by the tests inherits it) before any test.
class ScratchDatabase : public ::testing::Environment {
public:
    void SetUp() override
    {
        char path[] = "/tmp/corvala-tzdir-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        directory() = path;
        const std::string command = zicProgram() + " -d " + directory() + " " CORVALA_TEST_DATA_DIR "/tz/corvala.zi";
        ASSERT_EQ(std::system(command.c_str()), 0) << command << " (zic is in Debian's libc-bin)";
        ASSERT_TRUE(std::filesystem::is_regular_file(directory() + "/" + kZone));
        // A database ships its leap-second list beside its zones; the
        // precise path's clock reads it from there.
        std::filesystem::copy_file(CORVALA_TEST_DATA_DIR "/deltat/leap-seconds.list",
                                   directory() + "/leap-seconds.list");
        // The same zone counting leap seconds, as Debian's right/ zones.
        const std::string leap = zicProgram() + " -L " CORVALA_TEST_DATA_DIR "/tz/leapseconds -d " + directory()
            + "/right " CORVALA_TEST_DATA_DIR "/tz/corvala.zi";
        ASSERT_EQ(std::system(leap.c_str()), 0) << leap;
        setenv("TZDIR", directory().c_str(), 1);
    }
    void TearDown() override
    {
        if (!directory().empty()) std::filesystem::remove_all(directory());
    }
    static std::string& directory()
    {
        static std::string d;
        return d;
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ScratchDatabase);

double julianDate(std::int64_t unixSeconds)
{
    return static_cast<double>(unixSeconds) / 86400.0 + Calendar::kUnixEpochJulianDate;
}

std::string spaced(std::string text)
{
    for (const std::string& special : {std::string("\u202F"), std::string("\u00A0")}) {
        for (auto at = text.find(special); at != std::string::npos; at = text.find(special)) {
            text.replace(at, special.size(), " ");
        }
    }
    return text;
}

// "12:05 AM" for the wall clock of an instant at an offset.
std::string clockText(std::int64_t instant, int offset)
{
    const std::time_t t = static_cast<std::time_t>(instant + offset);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d %s", tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, tm.tm_min,
                  tm.tm_hour < 12 ? "AM" : "PM");
    return text;
}

Platform::TimeZone::Ptr ownZone()
{
    auto zone = Platform::TimeZone::timeZoneWithName(kZone);
    EXPECT_TRUE(zone) << kZone << " is not in " << Platform::TimeZone::databaseDirectory();
    return zone;
}

TEST(HostZoneRules, OffsetsAndTransitionsFollowTheOwnZone)
{
    const auto zone = ownZone();
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->rulesSource(), Platform::TimeZone::RulesSource::database);
    EXPECT_EQ(zone->name(), kZone);
    struct Case {
        std::int64_t at;
        int offset;
        bool daylight;
    };
    const Case cases[] = {
        {unixUTC(1985, 3, 1), kStandard, false}, // before the rule's first year
        {unixUTC(2030, 2, 12, 0, 42, 59), kStandard, false},
        {unixUTC(2030, 2, 12, 0, 43), kDaylight, true}, // Tue 12 Feb, 04:00 CVST
        {unixUTC(2030, 8, 29, 21, 22, 59), kDaylight, true},
        {unixUTC(2030, 8, 29, 21, 23), kStandard, false}, // Fri 30 Aug, 01:30 CVDT
        {unixUTC(2055, 3, 1), kDaylight, true},           // past 2037: the file's rule string
        {unixUTC(2055, 10, 1), kStandard, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(when(c.at));
        EXPECT_EQ(zone->secondsFromGMTForDate(referenceSeconds(c.at)), c.offset);
        EXPECT_EQ(zone->isDaylightSavingTimeForDate(referenceSeconds(c.at)), c.daylight);
    }
    auto next = zone->nextDaylightSavingTimeTransitionAfterDate(referenceSeconds(unixUTC(2030, 1, 1)));
    ASSERT_TRUE(next);
    EXPECT_EQ(whenReference(*next), "2030-02-12T00:43:00Z");
    next = zone->nextDaylightSavingTimeTransitionAfterDate(*next);
    ASSERT_TRUE(next);
    EXPECT_EQ(whenReference(*next), "2030-08-29T21:23:00Z");
    next = zone->nextDaylightSavingTimeTransitionAfterDate(referenceSeconds(unixUTC(2058, 3, 1)));
    ASSERT_TRUE(next);
    EXPECT_EQ(whenReference(*next), "2058-08-29T21:23:00Z"); // last Friday

    // And the C library, reading the same scratch database, agrees.
    std::vector<std::int64_t> instants;
    for (std::int64_t t = unixUTC(1970, 1, 1); t < unixUTC(2061, 1, 1); t += 11 * 86400 + 3 * 3600 + 1) {
        instants.push_back(t);
    }
    const auto table = ZoneTest::cLibraryLocalTimes({kZone}, instants);
    ASSERT_EQ(table.size(), 1u);
    for (std::size_t i = 0; i < instants.size(); ++i) {
        ASSERT_EQ(zone->secondsFromGMTForDate(referenceSeconds(instants[i])), table[0][i].offset) << when(instants[i]);
        ASSERT_EQ(zone->isDaylightSavingTimeForDate(referenceSeconds(instants[i])), table[0][i].isDst != 0);
    }
    const auto transitions = ZoneTest::cLibraryTransitions({kZone}, unixUTC(2028, 1, 1), unixUTC(2046, 1, 1));
    ASSERT_EQ(transitions.size(), 1u);
    ASSERT_EQ(transitions[0].size(), 36u);
    double at = referenceSeconds(unixUTC(2028, 1, 1));
    for (const std::int64_t expected : transitions[0]) {
        const auto found = zone->nextDaylightSavingTimeTransitionAfterDate(at);
        ASSERT_TRUE(found);
        EXPECT_EQ(static_cast<std::int64_t>(*found + kReferenceUnix), expected);
        at = *found;
    }
}

TEST(HostZoneRules, LocalMidnightAndClockTextsFollowTheOwnZone)
{
    const auto zone = ownZone();
    ASSERT_TRUE(zone);
    Application::setApplicationTimeZone(zone);
    Calendar::clearOffsetCache();
    // 2030-03-01 00:00 CVDT is 2030-02-28 19:53 UTC.
    const std::int64_t midnight = unixUTC(2030, 2, 28, 19, 53);
    EXPECT_NEAR(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(julianDate(unixUTC(2030, 3, 1, 12))),
                julianDate(midnight), 1e-8);
    // 2030-10-01 00:00 CVST is 2030-09-30 20:43 UTC.
    EXPECT_NEAR(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(julianDate(unixUTC(2030, 10, 1, 12))),
                julianDate(unixUTC(2030, 9, 30, 20, 43)), 1e-8);

    // ICU's calendar, given the database's rules, finds the same midnight.
    EXPECT_EQ(ZoneTest::instantOfLocalTime(zone, 2030, 3, 1, 0), when(midnight));

    // A formatted clock time with its zone name: ICU has no name for the
    // zone, so the localized GMT format of the database's offset.
    Platform::Locale::setCurrentLocale(Platform::Locale("en_US"));
    JulianDate::resetCachedTimeFormatters();
    EXPECT_EQ(spaced(JulianDate::shortTimeStringForTimeZone(Platform::Date(referenceSeconds(midnight)), zone, true)),
              "12:00 AM GMT+4:07");
    EXPECT_EQ(spaced(JulianDate::shortTimeStringForTimeZone(
                  Platform::Date(referenceSeconds(unixUTC(2030, 9, 30, 20, 43))), zone, true)),
              "12:00 AM GMT+3:17");
    Platform::DateFormatter formatter;
    formatter.setLocale(Platform::Locale("en_US"));
    formatter.setDateFormat("yyyy-MM-dd HH:mm zzzz");
    EXPECT_EQ(formatter.stringFromDate(Platform::Date(referenceSeconds(unixUTC(2030, 2, 12, 0, 43))), zone),
              "2030-02-12 04:50 GMT+04:07");
    EXPECT_EQ(zone->abbreviationForDate(referenceSeconds(unixUTC(2030, 2, 12, 0, 42))), "GMT+3:17");
    Platform::Locale::resetCurrentLocale();
    JulianDate::resetCachedTimeFormatters();
    Application::setApplicationTimeZone(nullptr);
}

// The events of a day from the host program: each as (UTC seconds, local text).
struct Event {
    std::int64_t utc = 0;
    std::string local;
    std::int64_t minute; // the instant rounded to the nearest minute, which the clock text shows
};

std::vector<Event> eventsOf(const Json& day)
{
    std::vector<Event> events;
    for (const char* body : {"sun", "moon"}) {
        for (const Json& event : day.at(body).at("events")) {
            int year = 0, month = 0, dayOfMonth = 0, hour = 0, minute = 0;
            double second = 0.0;
            std::sscanf(event.at("instant").at("utc").get<std::string>().c_str(), "%d-%d-%dT%d:%d:%lfZ", &year, &month,
                        &dayOfMonth, &hour, &minute, &second);
            const std::int64_t start = unixUTC(year, month, dayOfMonth, hour, minute, 0);
            events.push_back(Event{start + static_cast<int>(second),
                                   spaced(event.at("instant").at("local").get<std::string>()),
                                   start + (second >= 30.0 ? 60 : 0)});
        }
    }
    return events;
}

std::vector<Json> runEvents(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            std::string* err = nullptr)
{
    const auto result = runHost(arguments, environment);
    EXPECT_EQ(result.status, 0) << result.err;
    if (err) *err = result.err;
    std::vector<Json> days;
    std::size_t start = 0;
    while (start < result.out.size()) {
        const std::size_t end = result.out.find('\n', start);
        days.push_back(Json::parse(result.out.substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return days;
}

TEST(HostZoneRules, TheWidgetsRecordsFollowTheOwnZone)
{
    const std::vector<std::string> place = {"--latitude", "48.8566", "--longitude", "2.3522", "--json"};
    // 2030-02-12 is the day daylight saving time begins: 23 h 10 min long.
    struct Day {
        const char* date;
        std::int64_t start; // local midnight, UTC
        std::int64_t end;   // next local midnight, UTC
    };
    const Day days[] = {
        {"2030-03-01", unixUTC(2030, 2, 28, 19, 53), unixUTC(2030, 3, 1, 19, 53)},
        {"2030-02-12", unixUTC(2030, 2, 11, 20, 43), unixUTC(2030, 2, 12, 19, 53)},
        {"2030-10-01", unixUTC(2030, 9, 30, 20, 43), unixUTC(2030, 10, 1, 20, 43)},
    };
    for (const Day& day : days) {
        SCOPED_TRACE(day.date);
        std::vector<std::string> arguments = {"--time-zone", kZone, "events", "--date", day.date};
        arguments.insert(arguments.end(), place.begin(), place.end());
        std::string err;
        const auto records = runEvents(arguments, {}, &err);
        EXPECT_EQ(err, "");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].at("timeZone").get<std::string>(), kZone);
        const auto events = eventsOf(records[0]);
        EXPECT_GE(events.size(), 3u);
        for (const Event& event : events) {
            SCOPED_TRACE(when(event.utc));
            EXPECT_GE(event.utc, day.start);
            EXPECT_LT(event.utc, day.end);
            const int offset = event.utc >= unixUTC(2030, 2, 12, 0, 43) && event.utc < unixUTC(2030, 8, 29, 21, 23)
                ? kDaylight
                : kStandard;
            EXPECT_EQ(event.local, clockText(event.minute, offset) + (offset == kDaylight ? " GMT+4:07" : " GMT+3:17"));
        }

        // The host's zone from TZ gives the same records; and so does TZ
        // holding the same rules as POSIX rules, read by the C library.
        std::vector<std::string> fromTZ = {"events", "--date", day.date};
        fromTZ.insert(fromTZ.end(), place.begin(), place.end());
        const auto hostZone = runEvents(fromTZ, {std::string("TZ=") + kZone});
        ASSERT_EQ(hostZone.size(), 1u);
        EXPECT_EQ(hostZone[0].at("timeZone").get<std::string>(), kZone);
        const auto posix = runEvents(fromTZ, {"TZ=CVST-3:17CVDT-4:07,M2.2.2/4,M8.5.5/1:30"});
        ASSERT_EQ(posix.size(), 1u);
        for (const auto* other : {&hostZone[0], &posix[0]}) {
            const auto otherEvents = eventsOf(*other);
            ASSERT_EQ(otherEvents.size(), events.size());
            for (std::size_t i = 0; i < events.size(); ++i) {
                EXPECT_EQ(otherEvents[i].utc, events[i].utc);
                // Without --time-zone the zone is the user's, shown without its name.
                EXPECT_EQ(otherEvents[i].local, events[i].local.substr(0, events[i].local.rfind(" GMT")));
            }
        }
    }
}

TEST(HostZoneRules, NamesOnlyIcuKnowsFallBackWithOneLine)
{
    const auto berlin = Platform::TimeZone::timeZoneWithName("Europe/Berlin");
    ASSERT_TRUE(berlin);
    EXPECT_EQ(berlin->rulesSource(), Platform::TimeZone::RulesSource::icuFallback);

    const std::vector<std::string> events
        = {"events", "--date", "2024-07-01", "--latitude", "52.52", "--longitude", "13.405", "--json"};
    std::vector<std::string> named = {"--time-zone", "Europe/Berlin"};
    named.insert(named.end(), events.begin(), events.end());
    std::string err;
    const auto records = runEvents(named, {}, &err);
    EXPECT_EQ(err,
              "corvala-widget: time zone 'Europe/Berlin' is not in the tz database at " + ScratchDatabase::directory()
                  + "; using ICU's built-in rules (tz " + Platform::TimeZone::icuDataVersion()
                  + "), which may be out of date\n");
    ASSERT_EQ(records.size(), 1u);
    for (const Event& event : eventsOf(records[0])) {
        EXPECT_NE(event.local.find("GMT+2"), std::string::npos) << event.local; // ICU's rules for Berlin in July
    }

    runEvents(events, {"TZ=Europe/Berlin"}, &err);
    EXPECT_EQ(err,
              "corvala-widget: time zone TZ='Europe/Berlin' is not in the tz database at "
                  + ScratchDatabase::directory() + "; using ICU's built-in rules (tz "
                  + Platform::TimeZone::icuDataVersion() + "), which may be out of date\n");
}

TEST(HostZoneRules, NamesNeitherKnowsAreRefused)
{
    struct Row {
        std::vector<std::string> arguments;
        std::string environment;
        std::string message;
    };
    const Row rows[] = {
        {{"--time-zone", "Mars/Olympus_Mons", "moon", "--json"}, "", "unknown time zone identifier: Mars/Olympus_Mons"},
        // Unknown to ICU 72, and not in the scratch database.
        {{"--time-zone", "America/Ciudad_Juarez", "moon", "--json"},
         "",
         "unknown time zone identifier: America/Ciudad_Juarez"},
        {{"moon", "--json"}, "TZ=Foo/Bar", "the time zone TZ='Foo/Bar' is unknown"},
        {{"moon", "--json"}, "TZ=CET-1CEST,M3.5.0", "the time zone TZ='CET-1CEST,M3.5.0' is unknown"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const auto result
            = runHost(row.arguments,
                      row.environment.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.environment});
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.err.rfind("corvala-widget: " + row.message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// A zone file whose header counts more than the file holds is refused at
// once and named as damaged, not as missing (the loader took 74 s and
// 18.9 GB on a timecnt of 0x7fffffff before it gave up): ICU's rules stand
// in for a name ICU knows, with one line saying why, and a name it does
// not know is refused with the damage.
TEST(HostZoneRules, ADamagedZoneFileIsRefusedAtOnceAndNamedAsDamaged)
{
    const std::string compiled = HostTest::readWholeFile(ScratchDatabase::directory() + "/" + kZone);
    ASSERT_GE(compiled.size(), 44u);
    ASSERT_NE(compiled[4], '\0') << "zic wrote a version-1 file";
    auto count = [&](std::size_t at) {
        std::uint64_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(compiled[at + i]);
        return value;
    };
    // The first header's block: times and type indices, types,
    // abbreviations, leap seconds, indicators.
    const std::size_t secondHeader
        = 44 + count(32) * 5 + count(36) * 6 + count(40) + count(28) * 8 + count(24) + count(20);
    ASSERT_EQ(compiled.compare(secondHeader, 4, "TZif"), 0);
    char made[] = "/tmp/corvala-damaged-tzdir-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string directory = made;
    std::filesystem::create_directories(directory + "/Europe");
    std::filesystem::create_directories(directory + "/Corvala");
    const std::string tzdir = "TZDIR=" + directory;
    struct Row {
        const char* what;
        std::size_t countAt;
    };
    for (const Row& row :
         {Row{"the first header's timecnt", 32}, Row{"the second header's timecnt", secondHeader + 32}}) {
        SCOPED_TRACE(row.what);
        std::string damaged = compiled;
        for (int i = 0; i < 4; ++i) damaged[row.countAt + i] = i == 0 ? '\x7f' : '\xff';
        for (const char* name : {"Europe/Berlin", "Corvala/Damaged"})
            HostTest::writeWholeFile(directory + "/" + name, damaged);

        const std::string fallback = "using ICU's built-in rules (tz " + Platform::TimeZone::icuDataVersion()
            + "), which may be out of date\n";
        for (const auto& [arguments, environment, given] :
             {std::tuple{std::vector<std::string>{"--time-zone", "Europe/Berlin", "moon", "--json"},
                         std::vector<std::string>{tzdir}, std::string("'Europe/Berlin'")},
              std::tuple{std::vector<std::string>{"moon", "--json"},
                         std::vector<std::string>{tzdir, "TZ=Europe/Berlin"}, std::string("TZ='Europe/Berlin'")}}) {
            SCOPED_TRACE(given);
            const auto result = runHost(arguments, environment);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err.rfind("corvala-widget: time zone " + given
                                           + " cannot be read from the tz database: the zone file " + directory
                                           + "/Europe/Berlin is damaged: its ",
                                       0),
                      0u)
                << result.err;
            EXPECT_TRUE(result.err.size() > fallback.size()
                        && result.err.compare(result.err.size() - fallback.size(), fallback.size(), fallback) == 0)
                << result.err;
        }
        const auto refused = runHost({"--time-zone", "Corvala/Damaged", "moon", "--json"}, {tzdir});
        EXPECT_EQ(refused.status, 64);
        EXPECT_EQ(
            refused.err.rfind("corvala-widget: the zone file " + directory + "/Corvala/Damaged is damaged: its ", 0),
            0u)
            << refused.err;
    }
    std::filesystem::remove_all(directory);
}

// A named pipe where a zone file should be is refused without waiting for
// a writer (the zone loader, the C library's tzset behind ICU's default zone
// and the completion's list of zones all opened it as a file and waited):
// through TZDIR, a name ICU knows takes ICU's rules with one line saying
// why; TZ=/path names the pipe as no regular file.
TEST(HostZoneRules, ANamedPipeAsAZoneFileIsRefusedWithoutWaiting)
{
    char made[] = "/tmp/corvala-pipe-tzdir-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string directory = made;
    std::filesystem::create_directories(directory + "/Europe");
    const std::string pipe = directory + "/Europe/Berlin";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const char* file : {"tzdata.zi", "zone.tab", "leap-seconds.list"})
        ASSERT_EQ(mkfifo((directory + "/" + file).c_str(), 0600), 0);
    const std::string tzdir = "TZDIR=" + directory;
    const std::string because = "cannot be read from the tz database: the zone file " + pipe
        + " is not a regular file; using ICU's built-in rules (tz " + Platform::TimeZone::icuDataVersion()
        + "), which may be out of date\n";
    struct Row {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int status;
        std::string errBegins;
    };
    const Row rows[] = {
        {{"--time-zone", "Europe/Berlin", "moon", "--json"},
         {tzdir},
         0,
         "corvala-widget: time zone 'Europe/Berlin' " + because},
        {{"moon", "--json"}, {tzdir, "TZ=Europe/Berlin"}, 0, "corvala-widget: time zone TZ='Europe/Berlin' " + because},
        {{"--time-zone", "UTC", "next", "sunrise", "--latitude", "50", "--longitude", "0"},
         {tzdir, "TZ=Europe/Berlin"},
         0,
         "corvala-widget: warning: the leap-second list " + directory
             + "/leap-seconds.list is not usable (is not a regular file)"},
        {{"moon", "--json"},
         {"TZ=" + pipe},
         64,
         "corvala-widget: the time zone TZ='" + pipe + "' is unknown: the zone file " + pipe
             + " is not a regular file;"},
        {{"--version"}, {tzdir}, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.front() + " "
                     + (row.environment.size() > 1 ? row.environment[1] : row.environment[0]));
        HostTest::RunOptions options;
        options.environment = row.environment;
        options.limitSeconds = 120;
        const auto result = runHost(row.arguments, options);
        EXPECT_FALSE(result.killedAtLimit) << "waited on a named pipe";
        EXPECT_EQ(result.status, row.status) << result.err;
        EXPECT_EQ(result.err.substr(0, row.errBegins.size()), row.errBegins);
    }
    std::filesystem::remove_all(directory);
}

// A leap-second zone (Debian's right/ ones): the system clock counts no
// leap seconds, so its times are those of the zone of the same name, read
// from the file beside it, and the name stays as given; it was refused as
// unknown.
TEST(HostZoneRules, ALeapSecondZoneGivesTheTimesOfItsZone)
{
    const std::string right = std::string("right/") + kZone;
    const std::string rightFile = ScratchDatabase::directory() + "/" + right;
    ASSERT_TRUE(std::filesystem::is_regular_file(rightFile));
    const std::vector<std::string> events
        = {"events", "--date", "2030-02-12", "--latitude", "48.8566", "--longitude", "2.3522", "--json"};
    std::vector<std::string> named = {"--time-zone", kZone};
    named.insert(named.end(), events.begin(), events.end());
    const auto plain = runEvents(named, {});
    ASSERT_EQ(plain.size(), 1u);
    const std::vector<Event> expected = eventsOf(plain[0]);

    std::vector<std::string> leapNamed = {"--time-zone", right};
    leapNamed.insert(leapNamed.end(), events.begin(), events.end());
    struct Row {
        const char* how;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string shownAs;
    };
    const Row rows[] = {
        {"--time-zone", leapNamed, {}, right},
        {"TZ, a name", events, {"TZ=" + right}, right},
        {"TZ, a path", events, {"TZ=" + rightFile}, right},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        std::string err;
        const auto records = runEvents(row.arguments, row.environment, &err);
        EXPECT_EQ(err, "");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].at("timeZone").get<std::string>(), row.shownAs);
        const std::vector<Event> got = eventsOf(records[0]);
        ASSERT_EQ(got.size(), expected.size());
        // The clock texts, without the zone's name that --time-zone adds.
        auto clock = [](const std::string& local) { return local.substr(0, local.rfind(" GMT")); };
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].utc, expected[i].utc);
            EXPECT_EQ(clock(got[i].local), clock(expected[i].local));
        }
    }
}

TEST(HostZoneRules, EmptyTZIsUTCShownAsUTC)
{
    const auto records
        = runEvents({"events", "--date", "2030-03-01", "--latitude", "0", "--longitude", "0", "--json"}, {"TZ="});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("timeZone").get<std::string>(), "UTC");
    for (const Event& event : eventsOf(records[0])) EXPECT_EQ(event.local, clockText(event.minute, 0));
}

} // namespace
