// The settable platform clock.

#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Date.h"

namespace {

class Clock : public ::testing::Test {
protected:
    // The clock's source is shared by the process, so it is put back after each test, even one
    // that failed halfway.
    void TearDown() override { Platform::Clock::useSystemClock(); }
};

TEST_F(Clock, SystemClockCountsFrom2001)
{
    const double now = Platform::Clock::now();
    // Later than 2024-01-01 and before 2100.
    EXPECT_GT(now, 8401.0 * 86400.0);
    EXPECT_LT(now, 36524.0 * 86400.0);
    // The two readings are taken at different moments, hence the tolerance.
    EXPECT_NEAR(Platform::Clock::systemNow(), now, 5.0);
}

TEST_F(Clock, FixedStartedAndCustomSources)
{
    Platform::Clock::setFixedTime(12345.5);
    // Exact comparison works because 12345.5 has an exact binary form.
    EXPECT_EQ(Platform::Clock::now(), 12345.5);
    EXPECT_EQ(Platform::Date::now().timeIntervalSinceReferenceDate(), 12345.5);

    Platform::Clock::setStartTime(-1000.0);
    const double start = Platform::Clock::now();
    EXPECT_NEAR(start, -1000.0, 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(Platform::Clock::now(), start); // it runs on

    double ticks = 0.0;
    // The source refers to the local ticks, so it must be replaced before this test returns; the
    // empty source below does that and brings back the system clock.
    Platform::Clock::setSource([&ticks] { return ticks += 1.0; });
    EXPECT_EQ(Platform::Clock::now(), 1.0);
    EXPECT_EQ(Platform::Clock::now(), 2.0);

    Platform::Clock::setSource({});
    EXPECT_NEAR(Platform::Clock::now(), Platform::Clock::systemNow(), 5.0);
}

} // namespace
