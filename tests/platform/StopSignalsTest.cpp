// SIGINT and SIGTERM through the platform: a stop requested, and the
// wall-clock timer ended by it, whether the signal comes during the sleep
// or just before it.
#include "platform/StopSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/Clock.h"
#include "platform/WallClockTimer.h"

namespace {

using Platform::WallClockTimer;

TEST(StopSignalsTest, ASignalBeforeTheSleepEndsItAtOnce)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Platform::StopSignals stop;
        EXPECT_FALSE(stop.requested());
        EXPECT_EQ(WallClockTimer::sleepUntil(Platform::Clock::systemNow() - 1.0, 30.0, &stop),
                  WallClockTimer::Wake::reached);
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(stop.requested());
        EXPECT_EQ(stop.signalNumber(), signal);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WallClockTimer::sleepUntil(Platform::Clock::systemNow() + 3600.0, 60.0, &stop),
                  WallClockTimer::Wake::stopRequested);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
}

TEST(StopSignalsTest, ASignalDuringTheSleepEndsIt)
{
    Platform::StopSignals stop;
    // Whether the signal comes before the sleep begins or during it, the
    // sleep ends with the stop, long before its hour.
    std::thread sender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    const WallClockTimer::Wake wake = WallClockTimer::sleepUntil(Platform::Clock::systemNow() + 3600.0, 3600.0, &stop);
    sender.join();
    EXPECT_EQ(wake, WallClockTimer::Wake::stopRequested);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(StopSignalsTest, ThePreviousHandlersComeBack)
{
    struct sigaction before = {};
    sigaction(SIGTERM, nullptr, &before);
    {
        Platform::StopSignals stop;
        struct sigaction during = {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // Without a stop to watch, the timer sleeps its whole step.
    EXPECT_EQ(WallClockTimer::sleepUntil(Platform::Clock::systemNow() + 3600.0, 0.05), WallClockTimer::Wake::stepEnded);
}

} // namespace
