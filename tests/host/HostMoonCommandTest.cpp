// corvala-widget moon, run through the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/MoonPhase.h"
#include "calendar/Instant.h"
#include "calendar/JulianCalendar.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "tests/host/HostRunner.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

// One second in days, the unit of a Julian date. A double near 2.46 million days resolves steps of
// about 40 microseconds, so the tolerance of 1e-3 * kSecond used below still spans some 25 steps.
constexpr double kSecond = 1.0 / 86400.0;

// Julian date (UTC) of a "YYYY-MM-DDTHH:MM:SS[.mmm]Z" text.
double julianDateUTC(const std::string& iso)
{
    // Zeroed first because strptime sets only the fields its format names.
    std::tm tm = {};
    const char* rest = strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    // A NaN makes the comparisons built on it fail, so a mistyped date in a table shows up as a
    // failed expectation.
    if (!rest) return NAN;
    double fraction = 0.0;
    // The text left over starts at the point, so strtod reads ".500Z" as 0.5 and stops at the Z.
    if (*rest == '.') fraction = std::strtod(rest, nullptr);
    // timegm reads the fields as UTC. mktime would apply the time zone of the machine running the
    // tests.
    return Calendar::kUnixEpochJulianDate + (static_cast<double>(timegm(&tm)) + fraction) / 86400.0;
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ", rounded to the millisecond.
std::string isoMilliseconds(double jdUTC)
{
    // Rounding happens once, on the whole count of milliseconds, so that a carry reaches every
    // field: 12:00:59.9996 becomes 12:01:00.000, not 12:00:59.1000.
    const long long ms = std::llround((jdUTC - Calendar::kUnixEpochJulianDate) * 86400000.0);
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm = {};
    gmtime_r(&t, &tm);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
    // strftime returns the length without the terminator, here 19 for a four-digit year, so the
    // milliseconds are written over the terminator and complete the text.
    std::snprintf(buffer + n, sizeof buffer - n, ".%03lldZ", ms % 1000);
    return buffer;
}

// Runs the moon command with the arguments and returns its parsed output. The checks are EXPECT
// and ADD_FAILURE because the ASSERT macros return without a value and cannot be used in a
// function that returns one. After a failed check the caller carries on with whatever was parsed.
Json moonJson(std::vector<std::string> arguments, const std::vector<std::string>& environment = {})
{
    arguments.insert(arguments.begin(), "moon");
    arguments.push_back("--json");
    const auto result = runHost(arguments, environment);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // One object on one line.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
    try {
        return Json::parse(result.out);
    } catch (const std::exception& error) {
        // The raw output goes into the message, since the parser's error alone would not show what
        // the program printed.
        ADD_FAILURE() << error.what() << "\n" << result.out;
        return Json();
    }
}

// Whether text has the shape: 'd' stands for a digit, anything else for
// itself.
bool hasShape(const std::string& text, const std::string& shape)
{
    // Equal lengths come first: the loop uses one index for both texts.
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

// 20 characters, the width that the text test cuts out of each phase line.
const char* const kUtcShape = "dddd-dd-ddTdd:dd:ddZ";

// Distance between two cycle fractions in [0, 1) on a circle, where 1 meets 0. A new moon computed
// as 0.9998 against an expected 0.0 gives min(0.9998, 0.0002) = 0.0002; a plain difference would
// fail it.
double cycleDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::fmin(d, 1.0 - d);
}

TEST(HostMoonCommandTest, JsonHoldsExactlyTheDocumentedFields)
{
    const Json json = moonJson({"--now", "2019-01-24T12:00:00Z"});
    ASSERT_TRUE(json.is_object());
    // Vectors compare element by element, so an added, missing or reordered key fails here.
    EXPECT_EQ(HostTest::keys(json),
              (std::vector<std::string>{"instant", "fraction", "illuminatedFraction", "phaseName", "ageDays",
                                        "nearPrincipalPhase", "maskIndex", "mirrored", "phases"}));
    // The input has no fraction of a second, yet the JSON form carries milliseconds.
    EXPECT_EQ(json.at("instant").at("utc").get<std::string>(), "2019-01-24T12:00:00.000Z");
    EXPECT_TRUE(json.at("fraction").is_number());
    EXPECT_TRUE(json.at("illuminatedFraction").is_number());
    EXPECT_TRUE(json.at("phaseName").is_string());
    EXPECT_TRUE(json.at("ageDays").is_number());
    EXPECT_TRUE(json.at("nearPrincipalPhase").is_boolean());
    EXPECT_TRUE(json.at("maskIndex").is_number());
    EXPECT_TRUE(json.at("mirrored").is_boolean());
    ASSERT_TRUE(json.at("phases").is_array());
    // The sizes and types that later steps rely on are asserted, so the test stops here instead of
    // indexing into something else.
    ASSERT_EQ(json.at("phases").size(), 5u);
    for (const Json& phase : json.at("phases")) {
        EXPECT_EQ(HostTest::keys(phase), (std::vector<std::string>{"name", "instant"}));
        const std::string utc = phase.at("instant").at("utc").get<std::string>();
        EXPECT_TRUE(hasShape(utc, "dddd-dd-ddTdd:dd:dd.dddZ")) << utc;
    }
}

TEST(HostMoonCommandTest, PhaseMaskAndFlagsAtKnownInstants)
{
    // Instants of 2019 principal phases (published, UTC to the minute) and
    // dates between them.
    struct Row {
        const char* now;
        double fraction; // expected cycle fraction, within `tolerance`
        double tolerance;
        // Inclusive range. Equal ends pin one mask; the crescent row allows two because its
        // expected fraction is only approximate.
        int minMask, maxMask;
        bool mirrored;
        bool near;
    };
    // The masks follow 64 times the distance from new moon, rounded: 0.25 gives 16, 0.5 gives 32,
    // and 0.623 gives (1 - 0.623) * 64 = 24.1, so 24, mirrored because the Moon is waning. The
    // last two rows lie on either side of a limit between 11.7 and 12.7 hours from the phase: the
    // mask stays 31 while the near flag changes.
    const Row rows[] = {
        {"2019-01-21T05:16:00Z", 0.5, 0.0005, 32, 32, false, true},  // full moon
        {"2019-01-27T21:10:00Z", 0.75, 0.0005, 16, 16, true, true},  // last quarter
        {"2019-02-04T21:04:00Z", 0.0, 0.0005, 0, 0, false, true},    // new moon
        {"2019-01-14T06:45:00Z", 0.25, 0.0005, 16, 16, false, true}, // first quarter
        {"2019-01-08T12:00:00Z", 0.074, 0.003, 4, 5, false, false},  // waxing crescent
        {"2019-01-24T12:00:00Z", 0.623, 0.003, 24, 24, true, false}, // waning gibbous
        {"2019-01-21T17:00:00Z", 0.518, 0.002, 31, 31, true, true},  // 11.7 h after full
        {"2019-01-21T18:00:00Z", 0.520, 0.002, 31, 31, true, false}, // 12.7 h after full
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.now);
        const Json json = moonJson({"--now", row.now});
        const double fraction = json.at("fraction").get<double>();
        EXPECT_GE(fraction, 0.0);
        EXPECT_LT(fraction, 1.0);
        // A tolerance of 0.0005 of a 29.53-day cycle is about 21 minutes, wide enough for phase
        // times published to the minute.
        EXPECT_LT(cycleDistance(fraction, row.fraction), row.tolerance) << fraction;
        EXPECT_GE(json.at("maskIndex").get<double>(), row.minMask);
        EXPECT_LE(json.at("maskIndex").get<double>(), row.maxMask);
        EXPECT_EQ(json.at("mirrored").get<bool>(), row.mirrored);
        EXPECT_EQ(json.at("nearPrincipalPhase").get<bool>(), row.near);
    }
}

TEST(HostMoonCommandTest, IlluminatedFractionNameAndAgeAgainstPublishedValues)
{
    // The lit fraction: JPL Horizons, geocentric, at 00:00 UT (the table in
    // tests/data/moonphase). The name and the age: the published principal
    // phases of 2019 (new moon 30 August 10:37 UTC, full moon 14 September
    // 04:33 UTC). The cycle fraction stays the position in the cycle: near
    // 0.5 at full moon, while the lit fraction is near 1.
    struct Row {
        const char* now;
        double illuminated;
        const char* phaseName;
        double ageDays;
    };
    // All three rows fall in the lunation that began here, so their ages are plain differences: 12
    // September 00:00 is 12 days 13 h 23 min later, about 12.56 days.
    const double newMoon = julianDateUTC("2019-08-30T10:37:00Z");
    const Row rows[] = {
        {"2019-09-12T00:00:00Z", 0.95688, "waxingGibbous", julianDateUTC("2019-09-12T00:00:00Z") - newMoon},
        {"2019-09-14T00:00:00Z", 0.99814, "full", julianDateUTC("2019-09-14T00:00:00Z") - newMoon},
        {"2019-09-19T00:00:00Z", 0.79858, "waningGibbous", julianDateUTC("2019-09-19T00:00:00Z") - newMoon},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.now);
        const Json json = moonJson({"--now", row.now});
        // Character 19 is the final Z, so the replacement turns "00:00:00Z" into "00:00:00.000Z",
        // the form the JSON prints.
        EXPECT_EQ(json.at("instant").at("utc").get<std::string>(), std::string(row.now).replace(19, 1, ".000Z"));
        EXPECT_NEAR(json.at("illuminatedFraction").get<double>(), row.illuminated, 1e-4);
        EXPECT_EQ(json.at("phaseName").get<std::string>(), row.phaseName);
        // Two minutes, in days. The reference new moon is itself known only to the minute.
        EXPECT_NEAR(json.at("ageDays").get<double>(), row.ageDays, 2.0 / 1440.0);
    }
    EXPECT_NEAR(moonJson({"--now", "2019-09-14T04:33:00Z"}).at("fraction").get<double>(), 0.5, 1e-3);
}

TEST(HostMoonCommandTest, WithoutTheCoefficientFileItSaysSo)
{
    // The process id keeps test processes that run at the same time out of each other's directory.
    const std::string empty
        = std::string(CORVALA_BINARY_DIR) + "/host-moon-no-coefficients-" + std::to_string(getpid());
    mkdir(empty.c_str(), 0755);
    const auto result = runHost({"moon", "--json"}, {"CORVALA_RESOURCES=" + empty});
    // Status 2 sets missing coefficients apart from a picture that cannot be made, which ends with
    // 1, and from conflicting options, which end with 64.
    EXPECT_EQ(result.status, 2);
    // Nothing may reach standard output on failure, even with --json, so a reader never gets half
    // an object.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("coefficient file VSOP87D.bin is missing from " + empty), std::string::npos)
        << result.err;
    rmdir(empty.c_str());
}

TEST(HostMoonCommandTest, PhasesArePreviousAndNextFourOldestFirst)
{
    // The second instant is a new moon to the minute, where the split between previous and next
    // phase is tightest. The last two move the check decades away from 2019.
    for (const char* now :
         {"2019-01-24T12:00:00Z", "2019-02-04T21:04:00Z", "1977-02-20T00:00:00Z", "2044-01-10T00:00:00Z"}) {
        SCOPED_TRACE(now);
        const Json json = moonJson({"--now", now});
        const double jdTD = json.at("instant").at("julianDateTD").get<double>();
        const auto& phases = json.at("phases");
        ASSERT_EQ(phases.size(), 5u);

        // The engine's own answer for the same instant.
        Astro::MoonPhase moonPhase;
        // Has to run before phaseNumber() is read below, which then answers for this instant.
        moonPhase.getCycleInfo(jdTD);
        static const char* const names[] = {"new", "firstQuarter", "full", "lastQuarter"};
        for (int i = 0; i < 5; ++i) {
            // A step of 0.25 is one principal phase, so i = 0 is the phase at or before the
            // instant and i = 4 is the same kind of phase one lunation later.
            const double k = moonPhase.phaseNumber() + 0.25 * i;
            // The phase as seasons lists it (HostInstantsTest holds the two
            // together): the theories' instant, within a minute of Meeus's series.
            const double listedTD = phases.at(i).at("instant").at("julianDateTD").get<double>();
            EXPECT_EQ(phases.at(i).at("name").get<std::string>(), names[Astro::MoonPhase::phaseOfNumber(k)]) << i;
            EXPECT_NEAR(listedTD, Astro::MoonPhase::getPhaseJulianDay(k), 60.0 * kSecond) << i;
            const double expectedTD = listedTD;
            // The expected text is derived from the listed TD value itself, so this checks that
            // both forms of one phase describe the same instant to the millisecond.
            EXPECT_EQ(phases.at(i).at("instant").at("utc").get<std::string>(),
                      isoMilliseconds(Calendar::convertTDTToUTC(expectedTD)))
                << i;
            // UTC is behind TD by ΔT: about a minute these decades.
            const double lag
                = (expectedTD - julianDateUTC(phases.at(i).at("instant").at("utc").get<std::string>())) * 86400.0;
            // A UTC text written from the TD value without conversion would give a lag near 0 and
            // fail here.
            EXPECT_GT(lag, 40.0) << i;
            EXPECT_LT(lag, 100.0) << i;
            if (i > 0) {
                const double gap = phases.at(i).at("instant").at("julianDateTD").get<double>()
                    - phases.at(i - 1).at("instant").at("julianDateTD").get<double>();
                // A quarter of the mean lunation is 29.53 / 4 = 7.38 days. Single gaps differ from
                // it because the Moon's orbit is not circular, hence the wide limits. A skipped
                // phase would give about 15 days, a repeated one 0.
                EXPECT_GT(gap, 6.0) << i;
                EXPECT_LT(gap, 9.0) << i;
            }
        }
        // Together with the next check this puts the instant between the first two phases.
        // Equality is allowed on both sides for an instant that falls exactly on a phase.
        EXPECT_LE(phases.at(0).at("instant").at("julianDateTD").get<double>(), jdTD);
        EXPECT_LE(jdTD, phases.at(1).at("instant").at("julianDateTD").get<double>());
    }
}

TEST(HostMoonCommandTest, DateMeansLocalNoonInTheApplicationTimeZone)
{
    struct Row {
        const char* date;
        const char* zone;
        const char* noonUTC;
    };
    // The offset must be the one in force at noon on that date: New York is five hours behind UTC
    // in January and four in July. Berlin's clocks go forward early on 31 March, so noon is 10:00
    // UTC; adding 12 hours to local midnight would give 11:00. Kiritimati, 14 hours ahead, has its
    // noon on the previous UTC day.
    const Row rows[] = {
        {"2019-01-21", "UTC", "2019-01-21T12:00:00Z"},
        {"2019-01-21", "Asia/Tokyo", "2019-01-21T03:00:00Z"},
        {"2019-01-21", "Asia/Kathmandu", "2019-01-21T06:15:00Z"},
        {"2019-01-01", "America/New_York", "2019-01-01T17:00:00Z"},
        {"2019-07-01", "America/New_York", "2019-07-01T16:00:00Z"},
        {"2019-03-31", "Europe/Berlin", "2019-03-31T10:00:00Z"}, // the day summer time begins
        {"2019-06-15", "Australia/Sydney", "2019-06-15T02:00:00Z"},
        {"2019-01-01", "Pacific/Kiritimati", "2018-12-31T22:00:00Z"},
        {"2020-02-29", "UTC", "2020-02-29T12:00:00Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.date) + " " + row.zone);
        const Json json = moonJson({"--date", row.date, "--time-zone", row.zone});
        // EXPECT_DOUBLE_EQ allows four steps of a double, about 0.16 ms at this size, so the
        // instant must be noon itself and not merely near it.
        EXPECT_DOUBLE_EQ(json.at("instant").at("julianDateTD").get<double>(),
                         Calendar::convertUTCToTDT(julianDateUTC(row.noonUTC)));
    }
    // Without --time-zone the user's zone is the application zone.
    const Json fromEnvironment = moonJson({"--date", "2019-01-21"}, {"TZ=Asia/Tokyo"});
    EXPECT_DOUBLE_EQ(fromEnvironment.at("instant").at("julianDateTD").get<double>(),
                     Calendar::convertUTCToTDT(julianDateUTC("2019-01-21T03:00:00Z")));
}

TEST(HostMoonCommandTest, NowAcceptsTheUsualIsoForms)
{
    const double expected = Calendar::convertUTCToTDT(julianDateUTC("2019-01-21T05:16:00Z"));
    struct Row {
        std::vector<std::string> arguments;
        // Seconds after the common instant. Only the row with a fractional second differs from 0.
        double offsetSeconds;
    };
    // Each offset leads back to 05:16 UTC: 10:46 minus 5:30, 00:16 plus 5:00, and 14:16 in Tokyo
    // minus 9:00. A text without Z or offset is read in the zone given by --time-zone.
    const Row rows[] = {
        {{"--now", "2019-01-21T05:16:00Z"}, 0.0},
        {{"--now", "2019-01-21T05:16Z"}, 0.0},
        {{"--now", "2019-01-21 05:16:00Z"}, 0.0},
        {{"--now", "2019-01-21T05:16:00.000Z"}, 0.0},
        {{"--now", "2019-01-21T06:16:00+01:00"}, 0.0},
        {{"--now", "2019-01-21T00:16:00-0500"}, 0.0},
        {{"--now", "2019-01-21T10:46:00+0530"}, 0.0},
        {{"--now", "2019-01-21T14:16:00", "--time-zone", "Asia/Tokyo"}, 0.0}, // local time
        {{"--now", "2019-01-21T05:16:00", "--time-zone", "UTC"}, 0.0},
        {{"--now", "2019-01-21T05:16:30.5Z"}, 30.5},
    };
    for (const Row& row : rows) {
        // Element 1 is the time text, which tells the rows apart in a failure message.
        SCOPED_TRACE(row.arguments[1]);
        const Json json = moonJson(row.arguments);
        EXPECT_NEAR(json.at("instant").at("julianDateTD").get<double>(), expected + row.offsetSeconds * kSecond,
                    1e-3 * kSecond);
    }
}

TEST(HostMoonCommandTest, WithoutDateOrNowItIsTheCurrentInstant)
{
    // The clock is read before and after the run, so the program's own reading must lie between
    // the two however long it takes to start. Clock seconds become days through kSecond and are
    // then shifted to a Julian date.
    const double before
        = Calendar::convertUTCToTDT(Calendar::macos_julianDateOffset + Platform::Clock::systemNow() * kSecond);
    const Json json = moonJson({});
    const double after
        = Calendar::convertUTCToTDT(Calendar::macos_julianDateOffset + Platform::Clock::systemNow() * kSecond);
    // One millisecond of slack on either side takes up rounding in the conversions and in the
    // printed number.
    EXPECT_GE(json.at("instant").at("julianDateTD").get<double>(), before - 1e-3 * kSecond);
    EXPECT_LE(json.at("instant").at("julianDateTD").get<double>(), after + 1e-3 * kSecond);
}

TEST(HostMoonCommandTest, TextNamesEveryFigure)
{
    const auto result = runHost({"moon", "--now", "2019-01-21T05:16:00Z"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Each expected text ends in a newline, so a value with extra digits or trailing words does
    // not match. The instant is printed here without milliseconds, unlike the JSON.
    for (const char* line :
         {"Instant (UTC)         2019-01-21T05:16:00Z\n",
          "Cycle fraction        0.500000\n", // within 2e-6 of full
          "Illuminated fraction  1.0000\n",   // a total eclipse that night
          "Phase                 full moon\n", "Age                   15.16 days\n", "Near principal phase  yes\n",
          "Phase mask            32 (not mirrored)\n", "Principal phases:\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    // Each phase line: two spaces, the name padded to 15, the UTC instant,
    // two spaces, "JD", the Julian date with five decimals, "TD".
    std::vector<std::string> names;
    std::size_t pos = result.out.find("Principal phases:\n");
    ASSERT_NE(pos, std::string::npos);
    // The length of the heading with its newline; pos now stands on the first phase line.
    pos += 18;
    // The list ends at the first line that is not indented, or at the end of the output. The
    // length test comes first because compare throws when pos is past the end.
    while (pos < result.out.size() && result.out.compare(pos, 2, "  ") == 0) {
        const std::string line = result.out.substr(pos, result.out.find('\n', pos) - pos);
        pos += line.size() + 1;
        // The two spaces, the name and the instant fill 2 + 15 + 20 = 37 characters. Asserted
        // before the cuts below, which take fixed columns.
        ASSERT_GT(line.size(), 37u) << line;
        std::string name = line.substr(2, 15);
        // Strips the padding on the right. For a blank name find_last_not_of returns npos, and
        // npos + 1 wraps to 0, which leaves an empty string.
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
        EXPECT_TRUE(hasShape(line.substr(17, 20), kUtcShape)) << line;
        const std::string jd = line.substr(37);
        EXPECT_TRUE(hasShape(jd, "  JD ddddddd.ddddd TD")) << line;
    }
    // The given minute counts as at or after the full moon, so that full moon opens the list and
    // the next one closes it.
    EXPECT_EQ(names, (std::vector<std::string>{"full moon", "last quarter", "new moon", "first quarter", "full moon"}));
    const auto waning = runHost({"moon", "--now", "2019-01-24T12:00:00Z"});
    EXPECT_NE(waning.out.find(" (mirrored)\n"), std::string::npos) << waning.out;
    EXPECT_NE(waning.out.find("Near principal phase  no\n"), std::string::npos) << waning.out;
}

// A resources directory whose pictures show where the mask went: the full
// Moon is plain grey, and mask i is transparent but for one opaque pixel in
// its top-left corner whose red channel is 100 + i. At scale 3 the files
// are 3 times as large and the marker's green channel is 3.
class HostMoonPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // ctest runs every case of this suite as its own process at the same
        // time: each process writes its own artwork, never one another's.
        resources_ = std::string(CORVALA_BINARY_DIR) + "/host-moon-picture-resources-" + std::to_string(getpid());
        // mkdir makes one level at a time, so the parent has to exist before the images directory.
        mkdir(resources_.c_str(), 0755);
        mkdir((resources_ + "/images").c_str(), 0755);
        // A store of the suite's own: the picture follows a stored location.
        settings_ = resources_ + "/settings";
        mkdir(settings_.c_str(), 0755);
        linkCoefficientFile(resources_);
        for (int scale : {1, 3}) {
            const int side = 4 * scale;
            const std::string suffix = scale == 1 ? ".png" : "@3x.png";
            // Four bytes for each pixel: red, green, blue, alpha.
            std::vector<std::uint8_t> moon(side * side * 4);
            for (std::size_t p = 0; p < moon.size(); p += 4) {
                moon[p] = moon[p + 1] = moon[p + 2] = 128;
                moon[p + 3] = 255;
            }
            write(moon, side, scale, "large_full_moon" + suffix);
            for (int i = 0; i <= 32; ++i) {
                // All zero means transparent, so wherever the mask has no marker the grey Moon
                // shows through unchanged.
                std::vector<std::uint8_t> mask(side * side * 4, 0);
                // At most 100 + 32 = 132, which fits a byte. Mask 28 has the Moon's own red value
                // of 128, but the marker's blue of 255 still tells it from the grey.
                mask[0] = static_cast<std::uint8_t>(100 + i);
                mask[1] = static_cast<std::uint8_t>(scale);
                mask[2] = 255;
                mask[3] = 255;
                char name[64];
                std::snprintf(name, sizeof name, "large_phase_mask_%02d%s", i, suffix.c_str());
                write(mask, side, scale, name);
            }
        }
    }

    // remove_all deletes the symbolic link to the coefficient file and not the file it points to.
    static void TearDownTestSuite() { std::filesystem::remove_all(resources_); }

    // A failed ASSERT here leaves only this helper; the failure is recorded and the setup goes on
    // with the next picture.
    static void write(const std::vector<std::uint8_t>& rgba, int side, int scale, const std::string& name)
    {
        const auto image = Platform::Image::imageWithRGBA8Pixels(side, side, rgba.data(),
                                                                 static_cast<std::size_t>(side) * 4, scale, false);
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->writePNG(resources_ + "/images/" + name));
    }

    // The lit fraction needs the real coefficient file.
    static void linkCoefficientFile(const std::string& directory)
    {
        const std::string link = directory + "/VSOP87D.bin";
        // symlink fails if the name is already taken, as it is in a directory kept from an earlier
        // run.
        unlink(link.c_str());
        ASSERT_EQ(symlink((std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin").c_str(), link.c_str()), 0);
    }

    static std::vector<std::string> environment()
    {
        return {"CORVALA_RESOURCES=" + resources_, "CORVALA_SETTINGS_DIR=" + settings_};
    }
    // Stores a location at the latitude, or none.
    static void storeLatitude(const char* latitude)
    {
        // The store is emptied each time, so a row without a location does not inherit the one
        // from the row before.
        std::filesystem::remove_all(settings_);
        mkdir(settings_.c_str(), 0755);
        if (!latitude) return;
        // The rows vary only the latitude; the longitude is fixed because the command is given
        // both.
        ASSERT_EQ(runHost({"set-location", "--latitude", latitude, "--longitude", "151.2"}, environment()).status, 0);
    }

    // Gives the path for a picture and deletes an older file there, so a picture found afterwards
    // was written by this run. The path holds no process id, so tests that may run at the same
    // time need different names.
    static std::string output(const std::string& name)
    {
        const std::string path = std::string(CORVALA_BINARY_DIR) + "/host-moon-picture-" + name + ".png";
        std::remove(path.c_str());
        return path;
    }

    static std::string resources_;
    static std::string settings_;
};

// Static members that are not inline need one definition outside the class.
std::string HostMoonPictureTest::resources_;
std::string HostMoonPictureTest::settings_;

TEST_F(HostMoonPictureTest, PictureCarriesTheChosenMaskTurnedForTheHemisphere)
{
    struct Row {
        const char* now;
        bool southern;
    };
    const Row rows[] = {
        {"2019-01-08T12:00:00Z", false}, // waxing: mask as drawn
        {"2019-01-08T12:00:00Z", true},
        {"2019-01-24T12:00:00Z", false}, // waning: mask mirrored
        {"2019-01-24T12:00:00Z", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.now) + (row.southern ? " south" : " north"));
        const std::string png = output("marker");
        std::vector<std::string> arguments = {"moon", "--now", row.now, "--png", png, "--scale", "1", "--json"};
        if (row.southern) arguments.push_back("--southern");
        const auto result = runHost(arguments, environment());
        ASSERT_EQ(result.status, 0) << result.err;
        const Json json = Json::parse(result.out);
        // The mask and the mirroring come from the same run's JSON, so the test checks that the
        // picture agrees with what the command reports.
        const int mask = static_cast<int>(json.at("maskIndex").get<double>());
        const bool mirrored = json.at("mirrored").get<bool>();

        const auto picture = Platform::Image::imageWithContentsOfFile(png);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->pixelWidth(), 4);
        ASSERT_EQ(picture->pixelHeight(), 4);
        // Mirroring moves the marker right, turning by 180° to the far corner.
        int x = mirrored ? 3 : 0;
        int y = 0;
        // A half turn maps (x, y) to (3 - x, 3 - y). A mirrored mask has its marker at (3, 0),
        // which the southern picture shows at (0, 3).
        if (row.southern) {
            x = 3 - x;
            y = 3;
        }
        // pixelRGBA holds red in the top byte and alpha in the lowest. For mask 24 the marker is
        // 124, 1, 255, 255, or 0x7C01FFFF; the green 1 shows that the scale 1 artwork was used.
        const std::uint32_t marker = (static_cast<std::uint32_t>(100 + mask) << 24) | (1u << 16) | (255u << 8) | 255u;
        EXPECT_EQ(picture->pixelRGBA(x, y), marker) << std::hex << picture->pixelRGBA(x, y);
        // Counting the pixels that are not grey shows that the marker was moved and not copied,
        // and that the rest of the Moon is untouched.
        int markers = 0;
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 4; ++px)
                if (picture->pixelRGBA(px, py) != 0x808080FFu) ++markers;
        EXPECT_EQ(markers, 1);
    }
}

// Turned as the widget's: by --southern, or by a stored latitude below 0
// unless --northern says otherwise; not for a northern or no location.
TEST_F(HostMoonPictureTest, SouthernPictureIsTheNorthernTurnedPixelForPixel)
{
    const std::string north = output("north");
    // The reference picture needs an empty store, since a southern latitude would turn it as well.
    storeLatitude(nullptr);
    ASSERT_EQ(runHost({"moon", "--now", "2019-01-24T12:00:00Z", "--png", north}, environment()).status, 0);
    const auto n = Platform::Image::imageWithContentsOfFile(north);
    ASSERT_TRUE(n);
    const int w = n->pixelWidth(), h = n->pixelHeight();
    struct Row {
        const char* stored; // latitude, or none
        const char* option; // or none
        bool southern;
    };
    // An option wins over the stored latitude in both directions, and latitude 0 counts as
    // northern.
    const Row rows[] = {
        {nullptr, "--southern", true},  {"-33.87", nullptr, true}, {"-33.87", "--northern", false},
        {"-33.87", "--southern", true}, {"51.48", nullptr, false}, {"51.48", "--southern", true},
        {"0", nullptr, false},          {nullptr, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.stored ? row.stored : "no location") + " " + (row.option ? row.option : ""));
        storeLatitude(row.stored);
        const std::string png = output("hemisphere");
        std::vector<std::string> arguments = {"moon", "--now", "2019-01-24T12:00:00Z", "--png", png};
        if (row.option) arguments.push_back(row.option);
        const RunResult drawn = runHost(arguments, environment());
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        const auto picture = Platform::Image::imageWithContentsOfFile(png);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->pixelWidth(), w);
        ASSERT_EQ(picture->pixelHeight(), h);
        // The marker sits in a corner, so a turned picture and an unturned one cannot both match.
        // ASSERT stops at the first wrong pixel instead of reporting each one.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(row.southern ? picture->pixelRGBA(w - 1 - x, h - 1 - y) : picture->pixelRGBA(x, y),
                          n->pixelRGBA(x, y))
                    << x << "," << y;
    }
    const RunResult both = runHost({"moon", "--png", north, "--southern", "--northern"}, environment());
    EXPECT_EQ(both.status, 64);
    EXPECT_NE(both.err.find("--southern and --northern cannot be used together"), std::string::npos) << both.err;
}

TEST_F(HostMoonPictureTest, ScaleChoosesTheArtwork)
{
    const std::string png = output("scale3");
    const auto result = runHost({"moon", "--now", "2019-01-08T12:00:00Z", "--png", png, "--scale", "3"}, environment());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Picture               " + png + "\n"), std::string::npos) << result.out;
    const auto picture = Platform::Image::imageWithContentsOfFile(png);
    ASSERT_TRUE(picture);
    // The artwork is 4 pixels wide at scale 1, so 4 * 3 = 12.
    EXPECT_EQ(picture->pixelWidth(), 12);
    // The shift binds tighter than the &, so this takes the green byte. Scale 1 artwork enlarged
    // to 12 pixels would give 1. The marker is at (0, 0) because the Moon is waxing and no
    // southern view is asked for.
    EXPECT_EQ(picture->pixelRGBA(0, 0) >> 16 & 0xFF, 3u); // the @3x marker
}

TEST_F(HostMoonPictureTest, FailuresToMakeThePictureAreReportedAndWriteNothing)
{
    const std::string empty = std::string(CORVALA_BINARY_DIR) + "/host-moon-picture-empty-resources";
    mkdir(empty.c_str(), 0755);
    // With the coefficients in place the run gets past the check that ends with status 2, and the
    // missing artwork is what stops it.
    linkCoefficientFile(empty);
    const std::string png = output("missing");
    const auto missing = runHost({"moon", "--png", png}, {"CORVALA_RESOURCES=" + empty});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("no moon picture"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("large_full_moon"), std::string::npos) << missing.err;
    struct stat st;
    // output() removed any older file, so a file found here could only come from the failed run.
    EXPECT_NE(stat(png.c_str(), &st), 0);

    // This run has the full artwork, so the picture can be drawn and only the writing fails.
    const auto unwritable = runHost({"moon", "--png", "/nonexistent-directory/moon.png"}, environment());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.out, "");
    EXPECT_EQ(
        unwritable.err,
        "corvala-widget: cannot write the picture to /nonexistent-directory/moon.png: No such file or directory\n");
}

} // namespace
