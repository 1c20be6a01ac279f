// wait's loop on a simulated clock: it wakes at the instant, at once after
// a jump past it, waits again after a jump back, and follows a location
// stored while it waits; and the wall-clock timer and the command itself on
// the real clock, briefly.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/SkyEventNames.h"
#include "host/WaitLoop.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/WallClockTimer.h"
#include "settings/SharedDefaults.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"
#include "widget/DayRecords.h"
#include "widget/PreciseClock.h"

namespace {

// 2024-03-05T12:00:00Z, platform seconds.
constexpr double kNoon = 731419200.0;

// A clock that moves only when the loop sleeps: to the instant asked for,
// or by the step, or to the next happening of its script, whichever comes
// first. A happening that sets the clock wakes the sleeper, as a clock
// change cancels the real timer; one that writes the store does not; one
// may also request a stop, as a signal does.
class ScriptedClock : public Host::WaitClock {
public:
    struct Happening {
        double at;
        bool wakes;
        std::function<void(ScriptedClock&)> what;
        bool done = false;
    };
    explicit ScriptedClock(double start) : t(start) {}
    double now() override { return t; }
    Wake sleepUntil(double until, double maxSeconds) override
    {
        ++sleeps;
        const double wake = std::min(until, t + maxSeconds);
        for (Happening& happening : script) {
            if (happening.done || happening.at > wake) continue;
            happening.done = true;
            t = happening.at;
            happening.what(*this);
            if (stopRequested) return Wake::stopRequested;
            if (happening.wakes) return Wake::clockChanged;
        }
        if (t < wake) t = wake;
        return t >= until ? Wake::reached : Wake::stepEnded;
    }
    double t;
    std::vector<Happening> script;
    bool stopRequested = false;
    int sleeps = 0;
};

class HostWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UserDefaults::setSettingsDirectory(_settings.path());
        storeLocation(51.4769, -0.0005);
    }
    static void storeLocation(double latitude, double longitude)
    {
        Platform::UserDefaults& store = Application::sharedDefaults();
        store.setDouble(longitude, Widget::kLongitudeKey);
        store.setDouble(latitude, Widget::kLatitudeKey);
        store.setDouble(0.0, Widget::kElevationKey);
    }
    static Host::EventTarget::ZoneFor utc()
    {
        return [](const Widget::ObserverSettings&) { return Platform::TimeZone::timeZoneWithName("UTC"); };
    }
    // The instant of `event` after kNoon at a given place, as the target
    // computes it.
    static double instantAt(const std::string& event, double latitude, double longitude)
    {
        Widget::ObserverLocation location;
        location.latitude = latitude;
        location.longitude = longitude;
        Host::EventTarget target(Host::skyEventNamed(event), 0.0, kNoon, location, utc(),
                                 Widget::systemPreciseClock().get());
        const auto instant = target.instant();
        EXPECT_TRUE(instant && *instant);
        return instant && *instant ? **instant : NAN;
    }

    SettingsTest::ScratchDirectory _settings;
};

TEST_F(HostWaitTest, OnASimulatedClockItWakesAtTheInstantAcrossJumpsAndMoves)
{
    const double sunset = instantAt("sunset", 51.4769, -0.0005);
    ASSERT_GT(sunset, kNoon + 5 * 3600.0);
    struct Case {
        const char* name;
        std::vector<ScriptedClock::Happening> script;
        double wantWoke; // NaN: the sunset of the place moved to
    };
    const double later = instantAt("sunset", 51.4769, -15.0); // an hour on, 15° west
    const Case cases[] = {
        {"no happening: at the instant, in steps of at most a minute", {}, sunset},
        {"a jump past the instant wakes it at once",
         {{kNoon + 600.0, true, [&](ScriptedClock& c) { c.t = sunset + 3600.0; }}},
         sunset + 3600.0},
        {"a jump back makes it wait again, for the same instant",
         {{sunset - 1200.0, true, [](ScriptedClock& c) { c.t -= 4 * 3600.0; }}},
         sunset},
        {"a location stored while it waits moves the instant",
         {{kNoon + 3600.0, false, [](ScriptedClock&) { storeLocation(51.4769, -15.0); }}},
         later},
        {"a move whose instant has passed by then ends the wait at once",
         {{kNoon + 5 * 3600.0 + 30.0, false, [](ScriptedClock&) { storeLocation(51.4769, 15.0); }}},
         kNoon + 5 * 3600.0 + 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeLocation(51.4769, -0.0005);
        ScriptedClock clock(kNoon);
        clock.script = c.script;
        Host::EventTarget target(Host::skyEventNamed("sunset"), 0.0, kNoon, std::nullopt, utc(),
                                 Widget::systemPreciseClock().get());
        const Host::WaitOutcome outcome = Host::waitForTarget(
            clock, [&] { return target.instant(); }, 60.0);
        ASSERT_EQ(outcome.end, Host::WaitOutcome::End::reached);
        EXPECT_EQ(outcome.wokeAt, c.wantWoke);
        for (const auto& happening : clock.script) EXPECT_TRUE(happening.done) << "the script ran whole";
        if (c.script.empty()) {
            EXPECT_EQ(outcome.sleeps, static_cast<long>(std::ceil((sunset - kNoon) / 60.0)));
        }
    }
}

TEST_F(HostWaitTest, AStopRequestedEndsTheWait)
{
    ScriptedClock clock(kNoon);
    clock.script = {{kNoon + 600.0, false, [](ScriptedClock& c) { c.stopRequested = true; }}};
    Host::EventTarget target(Host::skyEventNamed("sunset"), 0.0, kNoon, std::nullopt, utc(),
                             Widget::systemPreciseClock().get());
    const Host::WaitOutcome outcome = Host::waitForTarget(
        clock, [&] { return target.instant(); }, 60.0);
    EXPECT_EQ(outcome.end, Host::WaitOutcome::End::stopped);
    EXPECT_EQ(clock.t, kNoon + 600.0);
}

TEST_F(HostWaitTest, OffsetsMissingEventsAndAMissingLocation)
{
    const double sunset = instantAt("sunset", 51.4769, -0.0005);
    ScriptedClock clock(kNoon);
    Host::EventTarget before(Host::skyEventNamed("sunset"), -1800.0, kNoon, std::nullopt, utc(),
                             Widget::systemPreciseClock().get());
    Host::WaitOutcome outcome = Host::waitForTarget(
        clock, [&] { return before.instant(); }, 60.0);
    ASSERT_EQ(outcome.end, Host::WaitOutcome::End::reached);
    EXPECT_NEAR(outcome.wokeAt, sunset - 1800.0, 1e-6);

    // The Sun never stands at 80° at 60° N: no sleeping, no event.
    Widget::ObserverLocation north;
    north.latitude = 60.0;
    Host::EventTarget never(Host::skyEventNamed("altitude:80"), 0.0, kNoon, north, utc(),
                            Widget::systemPreciseClock().get());
    outcome = Host::waitForTarget(
        clock, [&] { return never.instant(); }, 60.0);
    EXPECT_EQ(outcome.end, Host::WaitOutcome::End::noEvent);
    EXPECT_EQ(outcome.sleeps, 0);

    // No stored location: the reason, not a wait.
    Application::sharedDefaults().removeObjectForKey(Widget::kLongitudeKey);
    Host::EventTarget nowhere(Host::skyEventNamed("sunset"), 0.0, kNoon, std::nullopt, utc(),
                              Widget::systemPreciseClock().get());
    outcome = Host::waitForTarget(
        clock, [&] { return nowhere.instant(); }, 60.0);
    EXPECT_EQ(outcome.end, Host::WaitOutcome::End::failed);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->reason, Widget::DayRecordsFailure::Reason::noLocation);
}

// watch's wait for its next update on the simulated clock: one sleep to
// the instant; a clock set either way brings the update at once; a stop
// ends the wait.
TEST(HostWatchWaitTest, OneSleepToTheNextUpdateAndAtOnceAfterAClockChange)
{
    constexpr double kInterval = 60.0;
    struct Case {
        const char* name;
        std::vector<ScriptedClock::Happening> script;
        bool wantUpdate;
        double wantAt; // the clock's reading when the update comes
    };
    const Case cases[] = {
        {"no happening: at the instant, in one sleep", {}, true, kNoon + kInterval},
        {"the clock set back an hour: at once, not an hour late",
         {{kNoon + 20.0, true, [](ScriptedClock& c) { c.t -= 3600.0; }}},
         true,
         kNoon + 20.0 - 3600.0},
        {"the clock set on an hour: at once",
         {{kNoon + 20.0, true, [](ScriptedClock& c) { c.t += 3600.0; }}},
         true,
         kNoon + 20.0 + 3600.0},
        {"a store written meanwhile: still at the instant",
         {{kNoon + 20.0, false, [](ScriptedClock&) {}}},
         true,
         kNoon + kInterval},
        {"a stop requested: no update",
         {{kNoon + 20.0, false, [](ScriptedClock& c) { c.stopRequested = true; }}},
         false,
         kNoon + 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClock clock(kNoon);
        clock.script = c.script;
        EXPECT_EQ(Host::sleepUntilUpdate(clock, kNoon + kInterval), c.wantUpdate);
        EXPECT_EQ(clock.t, c.wantAt);
        EXPECT_EQ(clock.sleeps, 1) << "no wake but the one that brings the update (or the stop)";
    }
    // An update that took longer than the interval: the next at once.
    ScriptedClock late(kNoon + 2 * kInterval);
    EXPECT_TRUE(Host::sleepUntilUpdate(late, kNoon + kInterval));
    EXPECT_EQ(late.sleeps, 0);
}

TEST(HostWaitRealClockTest, TheWallClockTimerWakesAtItsInstantOrAtTheEndOfItsStep)
{
    using Platform::WallClockTimer;
    const auto start = std::chrono::steady_clock::now();
    const double target = Platform::Clock::systemNow() + 0.2;
    WallClockTimer::Wake wake = WallClockTimer::sleepUntil(target, 30.0);
    // A signal could end it early; the instant itself never comes late.
    while (wake != WallClockTimer::Wake::reached) wake = WallClockTimer::sleepUntil(target, 30.0);
    EXPECT_GE(Platform::Clock::systemNow(), target);
    EXPECT_EQ(WallClockTimer::sleepUntil(Platform::Clock::systemNow() - 1.0, 30.0), WallClockTimer::Wake::reached);
    const double far = Platform::Clock::systemNow() + 3600.0;
    EXPECT_EQ(WallClockTimer::sleepUntil(far, 0.05), WallClockTimer::Wake::stepEnded);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST(HostWaitRealClockTest, TheCommandSleepsUntilTheEventOnTheRealClock)
{
    SettingsTest::ScratchDirectory settings;
    const std::vector<std::string> place = {"--latitude", "51.4769", "--longitude", "-0.0005", "--elevation", "46"};
    auto command = [&](std::vector<std::string> arguments) {
        std::vector<std::string> line = {"--settings-dir", settings.path(), "--time-zone", "UTC"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        line.insert(line.end(), place.begin(), place.end());
        return HostTest::runHost(line);
    };
    // The precise sunset of 2024-03-05 at Greenwich is 17:48:05.380 UTC: from
    // 1.5 s before it, the wait lasts that long.
    const auto start = std::chrono::steady_clock::now();
    const HostTest::RunResult result = command({"--now", "2024-03-05T17:48:03.892Z", "wait", "sunset", "--verbose"});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "corvala-widget: waiting for sunset at 2024-03-05T17:48:05.380Z\n");
    EXPECT_GE(waited, std::chrono::milliseconds(1400));

    const HostTest::RunResult never = command({"--now", "2024-06-10T00:00:00Z", "wait", "altitude:89"});
    EXPECT_EQ(never.status, 3) << never.err;
    EXPECT_NE(never.err.find("altitude:89 does not happen within 366 days"), std::string::npos);
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"wait"}, {"wait", "sunset", "sunrise"}, {"wait", "sunset", "--offset", "soon"}}) {
        const HostTest::RunResult bad = command(arguments);
        EXPECT_EQ(bad.status, 64) << bad.err;
    }
}

} // namespace
