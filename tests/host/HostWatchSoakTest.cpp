// A long watch on a simulated clock. The soak drives the widget as the
// host's watch does (create, appear, then one update per step of a clock
// that moves ten minutes without waiting) for a year at each of three
// places: one polar, one southern, one with daylight saving. On the way the
// location is changed by a second process (`set-location`, as the main
// application would) and the application time zone once (the traveller's
// phone). After every update: it succeeded, its text was stored and restores
// as shown, and the records were recomputed exactly when the local day or
// the location changed, counted independently of the widget from the zone's
// offsets. Resident memory at the end stays within 2 MB of that after the
// first simulated day.
//
// The real `watch --simulate` program is checked over a few days: its
// closing line counts the same recomputations, and its options are refused
// where they make no sense.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calendar/ApplicationTimeZone.h"
#include "platform/Clock.h"
#include "platform/ExtensionRunner.h"
#include "platform/TimeZone.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "tests/host/ConfinedDirectory.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"
#include "widget/TodayViewController.h"
#include "widget/PreciseClock.h"

namespace {

using HostTest::runHost;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr double kStepSeconds = 600.0;
constexpr long kStepsPerDay = 144;
// A year in the optimised build; under the sanitizers, which make each
// update several times dearer, six weeks that still hold a change of
// daylight saving, the location change and the zone change.
constexpr long kDays = kSanitized ? 42 : 365;
// The soak's own bound on what a year may add to the resident memory.
constexpr long kMemoryGrowthBoundBytes = 2L * 1024 * 1024;

// 2025-03-01T00:00:00Z as platform seconds: the span holds the spring
// changes of both hemispheres' daylight saving, the year the autumn ones.
constexpr double kStartSeconds = 762480000.0;

struct Location {
    const char* latitude;
    const char* longitude;
    const char* elevation;
};

struct Place {
    const char* name;
    Location home;
    const char* zone;
    Location away;        // from kLocationChangeStep on
    const char* awayZone; // from kZoneChangeStep on
};

// A traveller's day: the location changes in the morning (UTC), the zone
// half a day later, each once.
constexpr long kLocationChangeStep = (kDays / 2) * kStepsPerDay + 57;
constexpr long kZoneChangeStep = kLocationChangeStep + 75;

const Place kPlaces[] = {
    // Midnight sun and polar night; to another Arctic town eleven hours west.
    {"Polar", {"78.2232", "15.6267", "10"}, "Arctic/Longyearbyen", {"71.2906", "-156.7886", "3"}, "America/Anchorage"},
    // The Moon's picture turned; to the northern hemisphere.
    {"Southern", {"-26.2041", "28.0473", "1753"}, "Africa/Johannesburg", {"48.8566", "2.3522", "35"}, "Europe/Paris"},
    // Daylight saving at home and away.
    {"DaylightSaving",
     {"40.7128", "-74.0060", "10"},
     "America/New_York",
     {"-33.8688", "151.2093", "58"},
     "Australia/Sydney"},
};

// GoogleTest names a case by its place.
void PrintTo(const Place& place, std::ostream* out)
{
    *out << place.name;
}

// A settings directory in memory where there is one: every update stores
// its text with a synchronous write, and the soak is about the widget, not
// the disk.
class ScratchSettings : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string parent
            = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string pattern = parent + "/corvala-soak-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        path = pattern;
        Platform::UserDefaults::setSettingsDirectory(path);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};
ScratchSettings* const gSettings
    = static_cast<ScratchSettings*>(::testing::AddGlobalTestEnvironment(new ScratchSettings));

void setLocationFromAnotherProcess(const Location& location)
{
    const HostTest::RunResult result
        = runHost({"--settings-dir", gSettings->path, "set-location", "--latitude", location.latitude, "--longitude",
                   location.longitude, "--elevation", location.elevation});
    ASSERT_EQ(result.status, 0) << result.err;
    // The zone stays the one the soak gives the process (the nearest city's,
    // which set-location stores, would take its place).
    ASSERT_TRUE(Application::sharedDefaults().removeObjectForKey("viewer_time_zone"));
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The first instant of the local date of an instant, found from the zone's
// offsets alone: the first whole second whose wall clock shows that date,
// by bisection over the day and a few hours either side (the date a clock
// shows only moves forward there, except where the clocks are turned back
// over midnight, which the zones here never do). Platform seconds;
// 2001-01-01 began at midnight UTC.
double localMidnight(const Platform::TimeZone& zone, double seconds)
{
    const auto dateAt = [&](double t) { return std::floor((t + zone.secondsFromGMTForDate(t)) / 86400.0); };
    const double date = dateAt(seconds);
    double before = date * 86400.0 - 30 * 3600.0; // shows an earlier date
    double atOrAfter = std::floor(seconds);       // shows the date
    while (atOrAfter - before > 1.0) {
        const double middle = std::floor((before + atOrAfter) / 2.0);
        (dateAt(middle) < date ? before : atOrAfter) = middle;
    }
    return atOrAfter;
}

std::string describe(const std::optional<Platform::AttributedString>& text)
{
    return text ? "\"" + text->string() + "\"" : std::string("(none)");
}

class HostWatchSoakTest : public ::testing::TestWithParam<Place> {};

TEST_P(HostWatchSoakTest, AYearOfUpdatesRecomputesOncePerDayAndChangeAndKeepsItsMemory)
{
    const Place& place = GetParam();
    Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(place.zone);
    const Platform::TimeZone::Ptr awayZone = Platform::TimeZone::timeZoneWithName(place.awayZone);
    ASSERT_TRUE(zone && awayZone);
    Application::setApplicationTimeZone(zone);
    ASSERT_NO_FATAL_FAILURE(setLocationFromAnotherProcess(place.home));

    auto now = std::make_shared<double>(kStartSeconds);
    Platform::Clock::setSource([now] { return *now; });
    Platform::ExtensionRunner runner(
        {"MainInterface",
         [] { return std::make_unique<TodayViewController>(Widget::systemPreciseClock().get()); },
         {}});
    ASSERT_TRUE(runner.loadPrincipalController());
    const auto* controller = dynamic_cast<const TodayViewController*>(runner.controller());
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(runner.appear());

    int expectedRecomputations = 0;
    std::optional<double> recordsMidnight;
    bool recordsAway = false;
    long memoryAfterFirstDay = 0;
    const long steps = kDays * kStepsPerDay;
    for (long step = 0; step < steps; ++step) {
        *now = kStartSeconds + static_cast<double>(step) * kStepSeconds;
        const bool away = step >= kLocationChangeStep;
        if (step == kLocationChangeStep) {
            ASSERT_NO_FATAL_FAILURE(setLocationFromAnotherProcess(place.away));
        }
        if (step == kZoneChangeStep) {
            zone = awayZone;
            Application::setApplicationTimeZone(zone);
        }
        const double midnight = localMidnight(*zone, *now);
        if (!recordsMidnight || *recordsMidnight != midnight || recordsAway != away) {
            ++expectedRecomputations;
            recordsMidnight = midnight;
            recordsAway = away;
        }

        const Platform::ExtensionRunner::UpdateOutcome outcome = runner.performUpdate();
        const std::string where = std::string(place.name) + ", step " + std::to_string(step) + " (day "
            + std::to_string(step / kStepsPerDay) + ", platform seconds " + std::to_string(static_cast<long long>(*now))
            + ")";
        ASSERT_EQ(outcome.handlerCalls, 1) << where;
        ASSERT_EQ(outcome.result, Platform::NCUpdateResultNewData)
            << where << ": " << (controller->lastUpdateFailure() ? controller->lastUpdateFailure()->message : "");
        const auto storeError = Application::sharedDefaults().error();
        ASSERT_FALSE(storeError) << where << ": the text was not stored: " << storeError->text();
        const std::optional<Platform::AttributedString> restored = controller->restoreAttributedString();
        const std::optional<Platform::AttributedString>& shown = runner.label()->attributedText();
        ASSERT_TRUE(restored == shown || (!restored && shown && shown->empty()))
            << where << ": shown " << describe(shown) << ", restored " << describe(restored);
        ASSERT_EQ(controller->recomputationCount(), expectedRecomputations) << where;

        if (step == kStepsPerDay - 1) memoryAfterFirstDay = residentBytes();
    }
    runner.unloadPrincipalController();
    Platform::Clock::useSystemClock();
    Application::setApplicationTimeZone(nullptr);

    const long growth = residentBytes() - memoryAfterFirstDay;
    std::printf("%s: %ld updates over %ld days, %d recomputations; resident memory %+.2f MB since the first day\n",
                place.name, steps, kDays, expectedRecomputations, growth / (1024.0 * 1024.0));
    // The sanitizers' allocators hold freed memory back on purpose (ASan's
    // quarantine), so only the optimised build measures growth; they check
    // for leaks at exit instead.
    if (!kSanitized) {
        EXPECT_LE(growth, kMemoryGrowthBoundBytes)
            << "resident memory grew by " << growth << " bytes over " << kDays << " simulated days";
    }
}

INSTANTIATE_TEST_SUITE_P(Places, HostWatchSoakTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

// The program's own simulated watch, 72 hours from local midnight over New
// York's change to daylight saving: every update succeeds, and its closing
// line counts the recomputations the widget's rule gives: one for each of
// the four local days touched (the lost hour carries the last updates into
// the fourth), and none more on the day of the change, whose first instant
// stays where it is once the offset has changed.
TEST(HostWatchSimulateTest, CountsItsUpdatesAndRecomputationsWithoutWaiting)
{
    const std::string directory = gSettings->path + "/simulate";
    ASSERT_EQ(runHost({"--settings-dir", directory, "set-location", "--latitude", "40.7128", "--longitude", "-74.0060"})
                  .status,
              0);
    const HostTest::RunResult result = runHost({"--settings-dir", directory, "--time-zone", "America/New_York", "watch",
                                                "--simulate", "2025-03-08T00:00", "--step", "10", "--count", "432"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "corvala-widget: simulated 432 updates from 2025-03-08T05:00:00Z to 2025-03-11T04:50:00Z: 0 failed, "
              "4 recomputations of the records\n");
    // Off a terminal a block of lines is printed when it differs from the
    // one before, separated from it by an empty line: the minutes counted
    // down before each event, the clock times after it.
    std::vector<std::string> blocks;
    for (std::size_t start = 0; start < result.out.size();) {
        const std::size_t end = result.out.find("\n\n", start);
        blocks.push_back(result.out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
        start = end == std::string::npos ? result.out.size() : end + 2;
    }
    EXPECT_GT(blocks.size(), 10u);
    EXPECT_LT(blocks.size(), 432u);
    for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_NE(blocks[i], blocks[i - 1]) << "block " << i;
}

// An update whose text could not be stored or whose picture could not be
// written is a failed update: a simulation drawing into a directory that is
// not there, or on a full disk, counts them and does not end in success.
TEST(HostWatchSimulateTest, UpdatesWhoseTextOrPictureCouldNotBeWrittenFail)
{
    const std::string directory = gSettings->path + "/unwritten";
    ASSERT_EQ(runHost({"--settings-dir", directory, "set-location", "--latitude", "51.4769", "--longitude", "-0.0005"})
                  .status,
              0);
    auto watch = [](const std::string& settings, const std::string& picture) {
        return std::vector<std::string>{
            "--settings-dir",    settings,  "--time-zone", "Europe/London", "watch", "--simulate",
            "2025-03-08T00:00Z", "--count", "3",           "--png",         picture};
    };
    auto occurrences = [](const std::string& text, const std::string& part) {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    };
    const std::string summary
        = "corvala-widget: simulated 3 updates from 2025-03-08T00:00:00Z to 2025-03-08T00:20:00Z: "
          "3 failed, 1 recomputations of the records\n";

    const HostTest::RunResult nowhere = runHost(watch(directory, directory + "/missing/widget.png"));
    EXPECT_EQ(nowhere.status, 1) << nowhere.err;
    EXPECT_EQ(occurrences(nowhere.err, "cannot write the picture to " + directory + "/missing/widget.png"), 3)
        << nowhere.err;
    EXPECT_NE(nowhere.err.find(summary), std::string::npos) << nowhere.err;

    if (const std::string missing = HostTest::confinementUnavailable(); !missing.empty()) GTEST_SKIP() << missing;
    SettingsTest::ScratchDirectory full;
    const HostTest::RunResult onAFullDisk = HostTest::runConfined(HostTest::Confinement::full, directory, full.path(),
                                                                  watch(full.path(), full.path() + "/widget.png"));
    EXPECT_EQ(onAFullDisk.status, 1) << onAFullDisk.err;
    EXPECT_EQ(occurrences(onAFullDisk.err, "cannot store the widget text"), 3) << onAFullDisk.err;
    EXPECT_EQ(occurrences(onAFullDisk.err, "No space left on device"), 6) << onAFullDisk.err;
    EXPECT_NE(onAFullDisk.err.find(summary), std::string::npos) << onAFullDisk.err;
}

TEST(HostWatchSimulateTest, RefusesOptionsThatDoNotFitASimulation)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"watch", "--step", "5"}, "option --step needs --simulate"},
        {{"watch", "--count", "0"}, "option --count needs a whole number"},
        {{"watch", "--simulate", "2025-01-01T00:00Z", "--interval", "5"},
         "--interval and --simulate exclude each other"},
        {{"--now", "2025-01-01T00:00Z", "watch", "--simulate", "2025-01-01T00:00Z"},
         "--now and --simulate exclude each other"},
        {{"watch", "--simulate", "2025-13-01T00:00Z"}, "malformed instant for --simulate"},
        {{"watch", "--simulate", "2025-01-01T00:00Z", "--step", "0"}, "option --step needs minutes above 0"},
        {{"watch", "--simulate", "2025-01-01T00:00Z", "--step", "527041"}, "option --step needs minutes above 0"},
        {{"watch", "--simulate", "2025-01-01T00:00Z", "--count", "0"}, "option --count needs a whole number"},
        {{"watch", "--simulate", "2025-01-01T00:00Z", "--count", "2.5"}, "option --count needs a whole number"},
        {{"watch", "--simulate", "9999-12-31T00:00Z", "--count", "1000"}, "would end past the year 9999"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--settings-dir", gSettings->path + "/refused"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const HostTest::RunResult result = runHost(arguments);
        EXPECT_EQ(result.status, 64) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.message;
    }
}

} // namespace
