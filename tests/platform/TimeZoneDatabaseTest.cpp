// Platform::TimeZone against the C library on the same tz database: the
// zones whose rules changed after ICU's built-in snapshot, zones of the
// southern hemisphere and with 30- and 45-minute offsets, 1970 to 2060
// (past 2037 the rule string at the end of each zone file decides), every
// zone of the database week by week over 2023-2035, the host's TZ, and the
// fallback to ICU for a name the database lacks.
//
// Run on its own: build/tests/platform_TimeZoneDatabaseTest (or
// ctest --test-dir build -R TimeZoneDatabase).

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include "platform/Calendar.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"
#include "platform/TimeZoneRules.h"
#include "platform/TimeZoneSource.h"
#include "tests/platform/ZoneTestSupport.h"

namespace {

using ZoneTest::CLocal;
using ZoneTest::kReferenceUnix;
using ZoneTest::referenceSeconds;
using ZoneTest::unixUTC;
using ZoneTest::when;
using ZoneTest::whenReference;

// Checks zones in bulk against answers the ZoneTest helpers fetch from the C library for all zones
// at once, then walks the same zone and instant indexes through Platform::TimeZone, the calendar
// and ICU. Instants are kept as Unix seconds and turned into Platform's reference seconds just
// before a Platform call. Which zones are compared depends on the database that TZDIR names, or
// the usual system directory if it is unset or empty. TZDIR, TZ, the default zone and the current
// locale are process-wide, so the tests that change them have to put them back for those that
// follow.
std::string databaseDirectory()
{
    // TZDIR is read anew on each call, so the result changes while a ScratchDatabase is in force.
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

bool inDatabase(const std::string& name)
{
    std::ifstream in(databaseDirectory() + "/" + name, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A file shorter than four bytes, a missing file or a directory leaves the stream failed,
    // which counts as not a zone. The length is given because the array has no terminating null;
    // the magic also keeps out text tables such as zone.tab.
    return in && std::string(magic, 4) == "TZif";
}

// Zones whose database marks winter (or Ramadan) as daylight saving time
// with a lower offset; ICU, and so Platform::TimeZone, calls the other
// period daylight saving time (see Zones::icuOffsets).
bool hasNegativeDaylightSaving(const std::string& zone)
{
    // Names are compared exactly, so the alias Eire is listed beside Europe/Dublin. Callers use
    // this to skip only the daylight saving flag; the offsets of these zones are still compared.
    return zone == "Europe/Dublin" || zone == "Eire" || zone == "Africa/Casablanca" || zone == "Africa/El_Aaiun"
        || zone == "Africa/Windhoek";
}

// Zones whose rules changed after ICU's 2022 snapshot (or that it does not
// know), southern-hemisphere DST zones, 30- and 45-minute offsets, and a few
// plain ones.
const std::vector<std::string>& tableZones()
{
    // Built once, on the first call, and handed out by reference. Signs in the Etc names are
    // reversed: Etc/GMT+12 is twelve hours behind UTC.
    static const std::vector<std::string> zones = {
        "America/Nuuk",
        "America/Scoresbysund",
        "America/Mexico_City",
        "America/Monterrey",
        "America/Merida",
        "Africa/Cairo",
        "Asia/Almaty",
        "Asia/Qostanay",
        "America/Asuncion",
        "Africa/Casablanca",
        "America/Ciudad_Juarez",
        "America/Coyhaique",
        "America/Vancouver",
        "America/Edmonton",
        "America/Winnipeg",
        "Australia/Sydney",
        "America/Santiago",
        "Australia/Adelaide",
        "Australia/Lord_Howe",
        "Asia/Kathmandu",
        "Asia/Kolkata",
        "Pacific/Chatham",
        "Etc/GMT+12",
        "Europe/Dublin",
        "Europe/Berlin",
        "America/New_York",
        "UTC",
    };
    return zones;
}

std::vector<std::string> presentTableZones()
{
    std::vector<std::string> present;
    for (const std::string& zone : tableZones()) {
        // An older or smaller database may lack some of these zones, so they are left out with a
        // printed note instead of failing the tests. The result can be shorter than tableZones(),
        // and callers must index by the list returned here.
        if (inDatabase(zone)) {
            present.push_back(zone);
        } else {
            std::cout << "note: " << zone << " is not in this database; left out\n";
        }
    }
    return present;
}

// Asks the Gregorian calendar for the fields of the instant in the zone and compares them down to
// the minute. They are joined in one expectation, so a wrong offset gives a single failure that
// shows both clocks in full.
void expectSameClock(const Platform::TimeZone::Ptr& zone, std::int64_t instant, const CLocal& c,
                     const std::string& where)
{
    const Platform::DateComponents components = Platform::Calendar::gregorianCalendar()->componentsInTimeZone(
        zone, Platform::Date(referenceSeconds(instant)));
    EXPECT_TRUE(components.year == c.year && components.month == c.month && components.day == c.day
                && components.hour == c.hour && components.minute == c.minute)
        << where << ": ICU calendar " << components.year << "-" << components.month << "-" << components.day << " "
        << components.hour << ":" << components.minute << ", C library " << c.year << "-" << c.month << "-" << c.day
        << " " << c.hour << ":" << c.minute;
}

TEST(TimeZoneDatabase, OffsetsAndClocksAgreeWithTheCLibraryFrom1970To2060)
{
    const std::vector<std::string> zones = presentTableZones();
    std::vector<std::int64_t> instants;
    // The step is 17 days, 5 hours and 7 minutes, so samples move through the hours of the day
    // instead of hitting the same clock time: 1970-01-01 03:00, then 01-18 08:07, and so on, about
    // 1,930 instants per zone.
    for (std::int64_t t = unixUTC(1970, 1, 1, 3); t < unixUTC(2061, 1, 1); t += 17 * 86400 + 5 * 3600 + 7 * 60) {
        instants.push_back(t);
    }
    // After the changes that ICU's snapshot lacks.
    for (const std::int64_t t : {unixUTC(2023, 12, 22, 3, 36), unixUTC(2024, 7, 15, 12), unixUTC(2024, 3, 2),
                                 unixUTC(2024, 12, 1), unixUTC(2025, 7, 1), unixUTC(2023, 6, 1)}) {
        // These are appended out of time order, which does not matter because results are matched
        // by index.
        instants.push_back(t);
    }
    // table[z][i] belongs to zones[z] at instants[i], so neither vector may change after this
    // call.
    const auto table = ZoneTest::cLibraryLocalTimes(zones, instants);
    // Stops here if the helper returned fewer rows than zones, since the loop below indexes the
    // table by zone.
    ASSERT_EQ(table.size(), zones.size());
    for (std::size_t z = 0; z < zones.size(); ++z) {
        SCOPED_TRACE(zones[z]);
        const auto zone = Platform::TimeZone::timeZoneWithName(zones[z]);
        // An ASSERT leaves the whole test, not just this zone; it is needed because the pointer is
        // used on the next line.
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->rulesSource(), Platform::TimeZone::RulesSource::database);
        int failures = 0;
        // Gives up on a zone after about five offset or daylight saving mismatches, so that one
        // wrong rule does not print nearly two thousand failures. Clock and ICU mismatches below
        // are not counted.
        for (std::size_t i = 0; i < instants.size() && failures < 5; ++i) {
            const CLocal& c = table[z][i];
            const double at = referenceSeconds(instants[i]);
            const int offset = zone->secondsFromGMTForDate(at);
            if (offset != c.offset) {
                ++failures;
                ADD_FAILURE() << when(instants[i]) << ": offset " << offset << ", C library " << c.offset;
            }
            // The C library's flag is an int, so it is reduced to a bool before comparing.
            if (!hasNegativeDaylightSaving(zones[z]) && zone->isDaylightSavingTimeForDate(at) != (c.isDst != 0)) {
                ++failures;
                ADD_FAILURE() << when(instants[i]) << ": daylight saving " << zone->isDaylightSavingTimeForDate(at)
                              << ", C library " << c.isDst;
            }
            expectSameClock(zone, instants[i], c, when(instants[i]));
            // The ICU zone that formats and calendars get answers the same.
            std::unique_ptr<icu::TimeZone> icuZone(zone->rules().clone());
            int32_t raw = 0, dst = 0;
            UErrorCode status = U_ZERO_ERROR;
            // ICU takes milliseconds since 1970 and returns the standard offset and the daylight
            // saving part apart, both in milliseconds; false says the instant is UTC, not local
            // time. For Nuuk in July 2024 that is -7200000 and 3600000, together -3600 seconds.
            icuZone->getOffset(static_cast<double>(instants[i]) * 1000.0, false, raw, dst, status);
            EXPECT_EQ((raw + dst) / 1000, c.offset) << when(instants[i]);
            // Holds for Europe/Dublin too, although it is skipped above: both sides use ICU's view
            // of which period is daylight saving time.
            EXPECT_EQ(dst != 0, zone->isDaylightSavingTimeForDate(at)) << when(instants[i]);
        }
    }
}

// Local wall times that a transition skips or repeats, read by ICU's
// calendar on the database's rules as Platform::Calendar promises: a
// repeated time names its first occurrence, a skipped one is read with the
// offset before the transition.
TEST(TimeZoneDatabase, SkippedAndRepeatedWallTimes)
{
    struct Case {
        const char* zone;
        int year, month, day, hour, minute;
        const char* utc;
    };
    // Worked through: New York's 02:30 on 10 March is skipped, so the earlier offset of -5 hours
    // gives 07:30 UTC. Lord Howe's 01:45 on 7 April comes twice; the first is still at +11 hours,
    // which gives 14:45 UTC on the day before.
    const Case cases[] = {
        {"America/New_York", 2024, 3, 10, 2, 30, "2024-03-10T07:30:00Z"},   // skipped
        {"America/New_York", 2024, 11, 3, 1, 30, "2024-11-03T05:30:00Z"},   // repeated: EDT
        {"Europe/Berlin", 2024, 10, 27, 2, 30, "2024-10-27T00:30:00Z"},     // repeated: CEST
        {"Australia/Lord_Howe", 2024, 4, 7, 1, 45, "2024-04-06T14:45:00Z"}, // repeated, 30-minute DST
        {"America/Nuuk", 2024, 3, 30, 23, 30, "2024-03-31T01:30:00Z"},      // skipped (-2 to -1)
        {"America/Nuuk", 2023, 10, 28, 22, 30, "2023-10-29T00:30:00Z"},     // -2 daylight to -2 standard: no gap
        {"America/Asuncion", 2025, 7, 1, 12, 0, "2025-07-01T15:00:00Z"},    // permanent -3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.utc);
        const auto zone = Platform::TimeZone::timeZoneWithName(c.zone);
        ASSERT_TRUE(zone);
        EXPECT_EQ(ZoneTest::instantOfLocalTime(zone, c.year, c.month, c.day, c.hour, c.minute), c.utc);
    }
}

TEST(TimeZoneDatabase, TransitionsAgreeWithTheCLibraryFrom2023To2035)
{
    const std::vector<std::string> zones = presentTableZones();
    const std::int64_t from = unixUTC(2023, 1, 1);
    const std::int64_t to = unixUTC(2036, 1, 1);
    // The second bound is exclusive, as in the loop below, which stops at a transition on or after
    // it.
    const auto expected = ZoneTest::cLibraryTransitions(zones, from, to);
    ASSERT_EQ(expected.size(), zones.size());
    for (std::size_t z = 0; z < zones.size(); ++z) {
        SCOPED_TRACE(zones[z]);
        const auto zone = Platform::TimeZone::timeZoneWithName(zones[z]);
        ASSERT_TRUE(zone);
        std::vector<std::int64_t> found;
        double at = referenceSeconds(from);
        // Each transition found is the starting point of the next query, so the walk advances only
        // because the call returns an instant strictly later than its argument. Zones with no
        // further change end the loop with an empty result.
        while (const auto next = zone->nextDaylightSavingTimeTransitionAfterDate(at)) {
            // Zones with a yearly rule never run out of transitions, so the window has to end the
            // walk. Adding kReferenceUnix turns Platform seconds back into Unix seconds.
            if (*next + kReferenceUnix >= static_cast<double>(to)) break;
            found.push_back(static_cast<std::int64_t>(*next + kReferenceUnix));
            at = *next;
        }
        // Whole lists are compared, so a transition that is absent, extra or shifted by a second
        // fails alike.
        EXPECT_EQ(found, expected[z]);
    }
}

// Every zone file of the database (not the posix/ and right/ copies).
std::vector<std::string> allZones()
{
    namespace fs = std::filesystem;
    const fs::path root = databaseDirectory();
    std::vector<std::string> zones;
    std::error_code error;
    // With the error_code overloads an unreadable root gives the end iterator instead of an
    // exception. The list is then empty and the caller's size check reports it.
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (error) break;
        const std::string name = it->path().lexically_relative(root).string();
        // The name is relative to the root, so only the two top-level directories match. Without
        // disable_recursion_pending the next increment would still descend into them.
        if (it->is_directory() && (name == "posix" || name == "right")) {
            it.disable_recursion_pending();
            continue;
        }
        // posixrules and localtime can be real zone files, so the check of the magic would let
        // them through, but they are not zone identifiers.
        if (!it->is_regular_file() || name == "posixrules" || name == "localtime") continue;
        if (inDatabase(name)) zones.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the printed lists in the same order from run
    // to run.
    std::sort(zones.begin(), zones.end());
    return zones;
}

// Over 2023-2035, week by week, ICU's built-in
// snapshot disagrees with the system database in dozens of zones (35 with
// tzdata 2026f); Platform::TimeZone agrees with the C library in every
// zone, and in the zones where ICU's snapshot is wrong so do ICU's
// calendar and a formatted clock time, since ICU is given the database's
// rules.
TEST(TimeZoneDatabase, EveryZoneAgreesWithTheCLibraryWeekByWeekFrom2023To2035)
{
    const std::vector<std::string> zones = allZones();
    // Without this check an absent or cut-down database would leave little or nothing to compare
    // and the test would pass.
    ASSERT_GT(zones.size(), 300u) << "no tz database at " << databaseDirectory();
    std::vector<std::int64_t> weeks;
    // Gives 679 instants per zone, each a Sunday at 12:00 UTC. An offset that lasts a week or
    // longer is therefore sampled at least once.
    for (std::int64_t t = unixUTC(2023, 1, 1, 12); t < unixUTC(2036, 1, 1); t += 7 * 86400) weeks.push_back(t);
    const auto table = ZoneTest::cLibraryLocalTimes(zones, weeks);
    ASSERT_EQ(table.size(), zones.size());

    Platform::Locale::setCurrentLocale(Platform::Locale("en_US"));
    // The first list records where ICU's own data is wrong and is only reported and checked
    // against known zones at the end; the second must stay empty.
    std::vector<std::string> icuDisagrees;
    std::vector<std::string> ours;
    for (std::size_t z = 0; z < zones.size(); ++z) {
        // ICU's own snapshot, for the record.
        std::unique_ptr<icu::TimeZone> icuZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zones[z])));
        icu::UnicodeString icuId;
        icuZone->getID(icuId);
        // ICU does not return null for an identifier it does not know but a zone named Etc/Unknown
        // with offset zero. Without this test such a zone could pass as agreeing wherever the true
        // offset is zero.
        bool icuWrong = *icuZone == icu::TimeZone::getUnknown() || icuId == icu::UnicodeString(u"Etc/Unknown");
        // Only whether ICU differs matters, so the scan ends at the first differing week.
        for (std::size_t w = 0; w < weeks.size() && !icuWrong; ++w) {
            int32_t raw = 0, dst = 0;
            UErrorCode status = U_ZERO_ERROR;
            icuZone->getOffset(static_cast<double>(weeks[w]) * 1000.0, false, raw, dst, status);
            icuWrong = (raw + dst) / 1000 != table[z][w].offset;
        }
        if (icuWrong) icuDisagrees.push_back(zones[z]);

        const auto zone = Platform::TimeZone::timeZoneWithName(zones[z]);
        ASSERT_TRUE(zone) << zones[z];
        bool wrong = false;
        // Ends at the first wrong week, so a zone gives one offset report and one entry in the
        // final list.
        for (std::size_t w = 0; w < weeks.size() && !wrong; ++w) {
            const CLocal& c = table[z][w];
            const double at = referenceSeconds(weeks[w]);
            wrong = zone->secondsFromGMTForDate(at) != c.offset
                || (!hasNegativeDaylightSaving(zones[z]) && zone->isDaylightSavingTimeForDate(at) != (c.isDst != 0));
            if (wrong) {
                ADD_FAILURE() << zones[z] << " at " << when(weeks[w]) << ": offset " << zone->secondsFromGMTForDate(at)
                              << ", C library " << c.offset;
            }
            // Limited to zones where ICU's own data is wrong, because only there does a right
            // answer show that the calendar and formatter work from the database's rules.
            // Elsewhere they would agree either way.
            if (icuWrong) {
                expectSameClock(zone, weeks[w], c, zones[z] + " at " + when(weeks[w]));
                Platform::DateFormatter formatter;
                formatter.setLocale(Platform::Locale("en_US"));
                formatter.setDateFormat("HH:mm");
                char clock[8];
                // The expected text has the same two-digit fields as HH:mm; five characters and
                // the terminating null fit the buffer.
                std::snprintf(clock, sizeof clock, "%02d:%02d", c.hour, c.minute);
                EXPECT_EQ(formatter.stringFromDate(Platform::Date(at), zone), clock)
                    << zones[z] << " at " << when(weeks[w]);
            }
        }
        if (wrong) ours.push_back(zones[z]);
    }
    Platform::Locale::resetCurrentLocale();

    std::cout << "tz database " << databaseDirectory() << ": " << zones.size() << " zones; ICU's snapshot (tz "
              << Platform::TimeZone::icuDataVersion() << ") disagrees with the C library in " << icuDisagrees.size()
              << " of them over 2023-2035:";
    for (const std::string& zone : icuDisagrees) std::cout << " " << zone;
    std::cout << "\nPlatform::TimeZone disagrees in " << ours.size() << "\n";
    EXPECT_TRUE(ours.empty());
    // Zones known to have changed after ICU's snapshot, where this database has them.
    for (const char* zone : {"America/Nuuk", "America/Mexico_City", "Africa/Cairo", "Asia/Almaty", "America/Asuncion",
                             "America/Ciudad_Juarez"}) {
        // The expectation fails once ICU's own data catches up with one of these zones, since the
        // calendar and formatter checks above would then no longer run for it. The database must
        // already hold the changed rules as well.
        if (inDatabase(zone)) {
            EXPECT_NE(std::find(icuDisagrees.begin(), icuDisagrees.end(), zone), icuDisagrees.end()) << zone;
        }
    }
}

TEST(TimeZoneDatabase, NuukIsOnUtcMinus2SinceOctober2023)
{
    const auto nuuk = Platform::TimeZone::timeZoneWithName("America/Nuuk");
    ASSERT_TRUE(nuuk);
    const double december = referenceSeconds(unixUTC(2023, 12, 22, 3, 36, 32));
    // 03:36:32 UTC less two hours is 01:36:32, hence 1:36 AM below. The former winter offset of -3
    // hours would give 12:36 AM.
    EXPECT_EQ(nuuk->secondsFromGMTForDate(december), -7200);
    Platform::DateFormatter formatter;
    formatter.setLocale(Platform::Locale("en_US"));
    formatter.setDateFormat("h:mm a z");
    EXPECT_EQ(formatter.stringFromDate(Platform::Date(december), nuuk), "1:36 AM GMT-2");
    // The formatter carries its own locale, but abbreviationForDate takes none, so the current
    // locale is set for that call and reset after it.
    Platform::Locale::setCurrentLocale(Platform::Locale("en_US"));
    EXPECT_EQ(nuuk->abbreviationForDate(december), "GMT-2");
    Platform::Locale::resetCurrentLocale();
    // Daylight saving time from 2024 on: the last Saturday of March, 22:00
    // local time (the last Sunday, 01:00 UTC, as in the EU).
    const auto next = nuuk->nextDaylightSavingTimeTransitionAfterDate(december);
    ASSERT_TRUE(next);
    EXPECT_EQ(whenReference(*next), "2024-03-31T01:00:00Z");
}

// A scratch TZDIR for the zones the tests ask about while it is in force.
class ScratchDatabase {
public:
    ScratchDatabase()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char path[] = "/tmp/corvala-tzdir-XXXXXX";
        _path = mkdtemp(path) ? path : "";
        const char* previous = std::getenv("TZDIR");
        // Copied before setenv, which may invalidate the pointer from getenv. An empty optional
        // means TZDIR was unset, which the destructor must tell apart from set but empty.
        _previous = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv("TZDIR", _path.c_str(), 1);
    }
    // The environment is put back before the directory is removed, so TZDIR does not name a
    // deleted directory in between.
    ~ScratchDatabase()
    {
        if (_previous) {
            setenv("TZDIR", _previous->c_str(), 1);
        } else {
            unsetenv("TZDIR");
        }
        std::filesystem::remove_all(_path);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
    std::optional<std::string> _previous;
};

TEST(TimeZoneDatabase, NamesTheDatabaseLacksFallBackToIcuOrAreRefused)
{
    // Berlin is loaded from the real database first, so the block below also shows that an earlier
    // result does not hide a change of TZDIR.
    const auto fromDatabase = Platform::TimeZone::timeZoneWithName("Europe/Berlin");
    ASSERT_TRUE(fromDatabase);
    EXPECT_EQ(fromDatabase->rulesSource(), Platform::TimeZone::RulesSource::database);
    {
        // The braces matter: the destructor restores TZDIR at the end of the block, and the check
        // after it expects the database again.
        ScratchDatabase empty;
        EXPECT_EQ(Platform::TimeZone::databaseDirectory(), empty.path());
        const auto berlin = Platform::TimeZone::timeZoneWithName("Europe/Berlin");
        ASSERT_TRUE(berlin);
        EXPECT_EQ(berlin->rulesSource(), Platform::TimeZone::RulesSource::icuFallback);
        EXPECT_EQ(berlin->name(), "Europe/Berlin");
        EXPECT_EQ(berlin->secondsFromGMTForDate(referenceSeconds(unixUTC(2024, 7, 15))), 7200);
        // A zone unknown to ICU 72 is refused without the database.
        std::string error;
        EXPECT_EQ(Platform::TimeZone::timeZoneWithName("America/Ciudad_Juarez", &error), nullptr);
        EXPECT_EQ(error, "unknown time zone identifier: America/Ciudad_Juarez");
        // UTC needs no data.
        const auto utc = Platform::TimeZone::timeZoneWithName("UTC");
        ASSERT_TRUE(utc);
        EXPECT_EQ(utc->secondsFromGMTForDate(0.0), 0);
    }
    EXPECT_EQ(Platform::TimeZone::timeZoneWithName("Europe/Berlin")->rulesSource(),
              Platform::TimeZone::RulesSource::database);
    // The two paths to Berlin can lead to a real zone file, yet are no identifiers, so existence
    // alone must not be enough. zone.tab is a table and Europe a directory.
    for (const char* name : {"Mars/Olympus_Mons", "../zoneinfo/Europe/Berlin", "/usr/share/zoneinfo/Europe/Berlin",
                             "zone.tab", "Europe"}) {
        std::string error;
        EXPECT_EQ(Platform::TimeZone::timeZoneWithName(name, &error), nullptr) << name;
        EXPECT_EQ(error, std::string("unknown time zone identifier: ") + name);
    }
}

TEST(TimeZoneDatabase, ZonesAreBuiltOncePerNameAndShareTheirRules)
{
    const auto first = Platform::TimeZone::timeZoneWithName("Asia/Tokyo");
    const auto second = Platform::TimeZone::timeZoneWithName("Asia/Tokyo");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);                     // objects stay apart ...
    // Addresses are compared, not contents, so two equal rule sets built separately would fail.
    EXPECT_EQ(&first->rules(), &second->rules()); // ... the rules are one
}

TEST(TimeZonePosixRules, WellFormedStringsAreTold)
{
    // Offsets count westwards, so CET-1 is one hour ahead of UTC. Angle brackets allow digits and
    // signs in a name, M3.5.0 is the last Sunday of March, and a slash adds the time of day, which
    // may be negative or beyond 24 hours. EST5EDT shows that the dates may be left out.
    for (const char* good :
         {"CET-1CEST,M3.5.0,M10.5.0/3", "<+01>-1", "PST8PDT,M3.2.0,M11.1.0", "JST-9", "<+0330>-3:30", "EST5EDT",
          "IST-2IDT,M3.4.4/26,M10.5.0", "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", "AAA3BBB,J60/2,300/1:30:15"}) {
        EXPECT_TRUE(Platform::Zones::isPosixRuleString(good)) << good;
    }
    // Reasons for refusal include no offset (CET), only one of the two dates, month 13, names of
    // fewer than three characters (<+1>, CE), a change at hour 200, an offset of 25 hours and a
    // trailing space.
    for (const char* bad : {"", "Foo/Bar", "CET", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0", "<+1>-1",
                            "CET-1CEST,M3.5.0,M10.5.0/200", "CET-25", "CE-1", "CET-1 ", "Europe/Berlin"}) {
        EXPECT_FALSE(Platform::Zones::isPosixRuleString(bad)) << bad;
    }
}

// The host's zone with TZ set, as the C library finds it; TZ and the
// default zone are put back afterwards.
class HostZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        _previousTZ = tz ? std::optional<std::string>(tz) : std::nullopt;
        // Asked for before a test changes TZ, so that TearDown can put back the same object
        // instead of detecting anew.
        _previousDefault = Platform::TimeZone::defaultTimeZone();
    }
    void TearDown() override
    {
        if (_previousTZ) {
            setenv("TZ", _previousTZ->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it last read from TZ; tzset makes it take up the restored
        // value.
        tzset();
        Platform::TimeZone::setDefaultTimeZone(_previousDefault);
    }
    // Setting the default zone to null discards the current one, so the next request detects it
    // from TZ. TZ therefore has to be set first. The default stays replaced until the next call or
    // TearDown.
    Platform::TimeZone::Ptr detectWith(const char* tz)
    {
        setenv("TZ", tz, 1);
        Platform::TimeZone::setDefaultTimeZone(nullptr);
        return Platform::TimeZone::defaultTimeZone();
    }

private:
    std::optional<std::string> _previousTZ;
    Platform::TimeZone::Ptr _previousDefault;
};

TEST_F(HostZone, PosixRulesAreAnsweredByTheCLibrary)
{
    const auto zone = detectWith("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_FALSE(Platform::TimeZone::isDefaultTimeZoneUnknown());
    EXPECT_EQ(zone->rulesSource(), Platform::TimeZone::RulesSource::cLibrary);
    EXPECT_EQ(zone->name(), "CET-1CEST,M3.5.0,M10.5.0/3");
    // CET-1 gives 3600 seconds in winter; CEST has no offset of its own and so is one hour further
    // ahead, 7200.
    EXPECT_EQ(zone->secondsFromGMTForDate(referenceSeconds(unixUTC(2024, 1, 15))), 3600);
    EXPECT_EQ(zone->secondsFromGMTForDate(referenceSeconds(unixUTC(2024, 7, 15))), 7200);
    EXPECT_TRUE(zone->isDaylightSavingTimeForDate(referenceSeconds(unixUTC(2024, 7, 15))));
    const auto spring = zone->nextDaylightSavingTimeTransitionAfterDate(referenceSeconds(unixUTC(2024, 1, 15)));
    ASSERT_TRUE(spring);
    // Without a time the change falls at 02:00 local time, which at +1 hour is 01:00 UTC. The
    // autumn date has /3: 03:00 at +2 hours is again 01:00 UTC.
    EXPECT_EQ(whenReference(*spring), "2024-03-31T01:00:00Z");
    const auto autumn = zone->nextDaylightSavingTimeTransitionAfterDate(*spring);
    ASSERT_TRUE(autumn);
    EXPECT_EQ(whenReference(*autumn), "2024-10-27T01:00:00Z");
    // ICU's calendar reads the same rules: 2024-03-31 02:30 does not exist.
    const auto components = Platform::Calendar::gregorianCalendar()->componentsInTimeZone(
        zone, Platform::Date(referenceSeconds(unixUTC(2024, 3, 31, 1, 30))));
    // 01:30 UTC is half an hour after the change, so the clock has jumped from 02:00 to 03:00 and
    // reads 03:30.
    EXPECT_EQ(components.hour, 3);
    EXPECT_EQ(components.minute, 30);
    EXPECT_EQ(ZoneTest::instantOfLocalTime(zone, 2024, 10, 27, 12), "2024-10-27T11:00:00Z");

    const auto fixed = detectWith("<+01>-1");
    EXPECT_EQ(fixed->rulesSource(), Platform::TimeZone::RulesSource::cLibrary);
    EXPECT_EQ(fixed->secondsFromGMTForDate(referenceSeconds(unixUTC(2024, 7, 15))), 3600);
    // No daylight saving name means no transition, whatever the starting instant.
    EXPECT_FALSE(fixed->nextDaylightSavingTimeTransitionAfterDate(0.0));

    const auto pacific = detectWith("PST8PDT,M3.2.0,M11.1.0");
    // The rule has no end date, so it must still hold in 2050: eight hours behind UTC in winter,
    // seven in summer.
    EXPECT_EQ(pacific->secondsFromGMTForDate(referenceSeconds(unixUTC(2050, 7, 15))), -7 * 3600);
    EXPECT_EQ(pacific->secondsFromGMTForDate(referenceSeconds(unixUTC(2050, 1, 15))), -8 * 3600);
}

TEST_F(HostZone, NamesPathsEmptyAndUnknownValues)
{
    EXPECT_EQ(detectWith("America/Nuuk")->name(), "America/Nuuk");
    EXPECT_EQ(Platform::TimeZone::defaultTimeZone()->rulesSource(), Platform::TimeZone::RulesSource::database);
    // A leading colon is dropped from the name.
    EXPECT_EQ(detectWith(":Asia/Tokyo")->name(), "Asia/Tokyo");
    // A path inside the database directory is reduced to the identifier below it. The temporary
    // string lives until the call returns, long enough for setenv to copy it.
    const auto byPath = detectWith((databaseDirectory() + "/Asia/Kathmandu").c_str());
    EXPECT_EQ(byPath->name(), "Asia/Kathmandu");
    // Instant zero is 2001-01-01 UTC; 5 hours 45 minutes are 20700 seconds.
    EXPECT_EQ(byPath->secondsFromGMTForDate(0.0), 20700);
    // An empty value and a lone colon both mean UTC, and count as a known zone.
    for (const char* utc : {"", ":"}) {
        const auto zone = detectWith(utc);
        EXPECT_EQ(zone->name(), "UTC") << "TZ='" << utc << "'";
        EXPECT_EQ(zone->secondsFromGMTForDate(referenceSeconds(unixUTC(2024, 7, 15))), 0);
        EXPECT_FALSE(Platform::TimeZone::isDefaultTimeZoneUnknown());
    }
    detectWith("Foo/Bar");
    EXPECT_TRUE(Platform::TimeZone::isDefaultTimeZoneUnknown());
    // A rule with only one of its two dates is not well formed, so the whole value is unknown
    // rather than used in part.
    detectWith("CET-1CEST,M3.5.0");
    EXPECT_TRUE(Platform::TimeZone::isDefaultTimeZoneUnknown());
    // A name only ICU knows.
    const auto icuOnly = detectWith("PST");
    // The flag describes the latest detection: it was true after the value before and must be
    // false again here.
    EXPECT_FALSE(Platform::TimeZone::isDefaultTimeZoneUnknown());
    EXPECT_EQ(icuOnly->rulesSource(), Platform::TimeZone::RulesSource::icuFallback);
}

} // namespace
