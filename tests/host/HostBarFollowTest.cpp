// bar --follow's loop on a simulated clock: it looks when the output can
// change and prints only what changed, looks at once after another
// process stored something or the clock was set back, never sleeps past a
// second between questions to the store, and ends when the reader has
// gone; and the search for the instant a text changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/BarFollow.h"

namespace {

// A clock that moves only when the loop sleeps: to the instant asked for
// or by the step, whichever comes first; a jump scheduled for an instant
// sets it there and wakes the sleeper.
class SimulatedClock : public Host::WaitClock {
public:
    explicit SimulatedClock(double start) : t(start) {}
    double now() override { return t; }
    Wake sleepUntil(double until, double maxSeconds) override
    {
        longestSleep = std::max(longestSleep, std::min(until, t + maxSeconds) - t);
        const double wake = std::min(until, t + maxSeconds);
        if (jumpAt && *jumpAt <= wake) {
            t = jumpTo;
            jumpAt.reset();
            return Wake::clockChanged;
        }
        t = wake;
        return t >= until ? Wake::reached : Wake::stepEnded;
    }
    double t;
    double longestSleep = 0.0;
    std::optional<double> jumpAt;
    double jumpTo = 0.0;
};

// A bar whose text is a step function of the clock: "A" before 100, "B"
// from 100 to 250, "C" after, with the changes announced one at a time.
struct SteppedBar {
    explicit SteppedBar(SimulatedClock& clock) : clock(clock) {}
    Host::FollowHooks hooks()
    {
        Host::FollowHooks hooks;
        hooks.frame = [this] {
            looks.push_back(clock.now());
            const double t = clock.now();
            Host::BarFrame frame;
            frame.output = std::string(t < 100 ? "A" : t < 250 ? "B" : "C") + suffix + "\n";
            frame.nextChange = t < 100 ? 100 : t < 250 ? 250 : 1e9;
            return frame;
        };
        hooks.storeChanged = [this] {
            ++questions;
            const bool changed = storeChangesAt && clock.now() >= *storeChangesAt;
            if (changed) {
                storeChangesAt.reset();
                suffix = "'";
            }
            return changed;
        };
        hooks.print = [this](const std::string& text) {
            printed.push_back({clock.now(), text});
            return printed.size() < stopAfter;
        };
        hooks.stopRequested = [] { return false; };
        return hooks;
    }
    SimulatedClock& clock;
    std::vector<double> looks;
    std::vector<std::pair<double, std::string>> printed;
    std::size_t stopAfter = 3;
    std::optional<double> storeChangesAt;
    std::string suffix;
    long questions = 0;
};

TEST(HostBarFollowTest, PrintsEachChangeAtItsInstantAndNothingInBetween)
{
    SimulatedClock clock(10.0);
    SteppedBar bar(clock);
    const Host::FollowOutcome outcome = Host::followBar(clock, bar.hooks());
    EXPECT_TRUE(outcome.printFailed); // the third print is the reader's last
    ASSERT_EQ(bar.printed.size(), 3u);
    EXPECT_EQ(bar.printed[0], (std::pair<double, std::string>{10.0, "A\n"}));
    EXPECT_EQ(bar.printed[1], (std::pair<double, std::string>{100.0, "B\n"}));
    EXPECT_EQ(bar.printed[2], (std::pair<double, std::string>{250.0, "C\n"}));
    EXPECT_EQ(bar.looks, (std::vector<double>{10.0, 100.0, 250.0}));
    // Asked the store about once a second, never sleeping longer.
    EXPECT_LE(clock.longestSleep, Host::kFollowStepSeconds);
    EXPECT_GE(bar.questions, 230);
}

TEST(HostBarFollowTest, AStoredChangeOrAClockSetBackIsLookedAtAtOnce)
{
    {
        SCOPED_TRACE("stored");
        SimulatedClock clock(10.0);
        SteppedBar bar(clock);
        bar.storeChangesAt = 42.5;
        Host::followBar(clock, bar.hooks());
        ASSERT_EQ(bar.printed.size(), 3u);
        EXPECT_EQ(bar.printed[1].second, "A'\n");
        EXPECT_GE(bar.printed[1].first, 42.5);
        EXPECT_LE(bar.printed[1].first, 42.5 + Host::kFollowStepSeconds);
        EXPECT_EQ(bar.printed[2], (std::pair<double, std::string>{100.0, "B'\n"}));
    }
    {
        SCOPED_TRACE("set back");
        SimulatedClock clock(200.0);
        SteppedBar bar(clock);
        bar.stopAfter = 4;
        clock.jumpAt = 260.0; // after C shows, back to before 100
        clock.jumpTo = 50.0;
        Host::followBar(clock, bar.hooks());
        ASSERT_EQ(bar.printed.size(), 4u);
        EXPECT_EQ(bar.printed[0], (std::pair<double, std::string>{200.0, "B\n"}));
        EXPECT_EQ(bar.printed[1], (std::pair<double, std::string>{250.0, "C\n"}));
        EXPECT_EQ(bar.printed[2], (std::pair<double, std::string>{50.0, "A\n"}));
        EXPECT_EQ(bar.printed[3], (std::pair<double, std::string>{100.0, "B\n"}));
    }
}

TEST(HostBarFollowTest, AFailedLookPrintsNothingAndKeepsTheLastOutput)
{
    SimulatedClock clock(0.0);
    int look = 0;
    std::vector<std::string> printed;
    Host::FollowHooks hooks;
    hooks.frame = [&] {
        Host::BarFrame frame;
        frame.nextChange = clock.now() + 60.0;
        ++look;
        if (look != 2) frame.output = look < 4 ? "same\n" : "new\n";
        return frame;
    };
    hooks.storeChanged = [] { return false; };
    hooks.print = [&](const std::string& text) {
        printed.push_back(text);
        return printed.size() < 2;
    };
    hooks.stopRequested = [] { return false; };
    const Host::FollowOutcome outcome = Host::followBar(clock, hooks);
    EXPECT_EQ(printed, (std::vector<std::string>{"same\n", "new\n"}));
    EXPECT_EQ(outcome.frames, 4);
    EXPECT_EQ(clock.now(), 180.0);
}

// A stop (an interrupt, a termination) ends the loop between two looks.
TEST(HostBarFollowTest, AStopEndsTheLoopBetweenLooks)
{
    SimulatedClock clock(10.0);
    SteppedBar bar(clock);
    bar.stopAfter = 10;
    Host::FollowHooks hooks = bar.hooks();
    hooks.stopRequested = [&] { return clock.now() >= 150.0; };
    const Host::FollowOutcome outcome = Host::followBar(clock, hooks);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.printFailed);
    EXPECT_EQ(bar.printed.size(), 2u);
    EXPECT_LE(clock.now(), 150.0 + Host::kFollowStepSeconds);
}

// The countdown's text as the widget makes it, and the search that finds
// where it next changes.
TEST(HostBarFollowTest, TheFirstChangeOfATextIsFoundToItsResolution)
{
    struct Case {
        const char* name;
        std::function<std::string(double)> key;
        double from, until, step;
        std::optional<double> change;
    };
    const auto minutes = [](double t) { return std::to_string(static_cast<long>(std::floor(t / 60.0))); };
    const Case cases[] = {
        {"a minute's turn", minutes, 100.0, 1000.0, 1.0, 120.0},
        {"just after a turn", minutes, 120.0, 1000.0, 1.0, 180.0},
        {"none before the end", minutes, 100.0, 119.0, 1.0, std::nullopt},
        {"a step longer than the wait", minutes, 100.0, 150.0, 3600.0, 120.0},
        {"an empty span", minutes, 100.0, 100.0, 1.0, std::nullopt},
        {"a change inside the first step", [](double t) { return std::string(t < 100.25 ? "a" : "b"); }, 100.0, 200.0,
         1.0, 100.25},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<double> found = Host::firstChange(row.key, row.from, row.until, row.step, 0.001);
        ASSERT_EQ(found.has_value(), row.change.has_value());
        if (!found) continue;
        EXPECT_GE(*found, *row.change);
        EXPECT_LE(*found, *row.change + 0.001);
        EXPECT_NE(row.key(*found), row.key(row.from));
    }
}

} // namespace
