// The calendar's shared pieces used from several threads at once: the
// offset cache, the cached time formatters, the listener list and the clock.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"

namespace {

constexpr int kThreads = 6;

// Starts kThreads threads, each with its own copy of body and an index from 0 to 5, and returns
// only once all have been joined. Bodies may therefore capture the caller's locals by reference.
template<typename Body> void runThreads(Body body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(body, t);
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

TEST(TimeConcurrency, OffsetsAndTimeStrings)
{
    Platform::Locale::setCurrentLocale(Platform::Locale("de_DE"));
    JulianDate::resetCachedTimeFormatters();
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    const double winter = 2460324.5 + 12.0 / 24.0; // 2024-01-15 12:00 UTC
    // 182 days after 15 January 2024 is 15 July, again at 12:00 UTC. Berlin is then two hours
    // ahead instead of one, so the clock shows 14:00 rather than 13:00.
    const double summer = winter + 182.0;
    std::atomic<int> wrong{0};
    runThreads([&](int t) {
        for (int i = 0; i < 300; ++i) {
            // At the same i, neighbouring threads ask for opposite seasons, so an offset or text
            // mixed up between threads would show as a wrong answer.
            const bool inSummer = (i + t) % 2 == 0;
            const double jd = inSummer ? summer : winter;
            // Offsets are fractions of a day and are compared exactly, without a tolerance.
            if (Calendar::gmtOffsetForJulianDateUTC(jd) != (inSummer ? 2.0 : 1.0) / 24.0) {
                ++wrong;
            }
            const std::string text = Calendar::Date::getShortTimeString(jd);
            // rfind with position 0 matches only at the start, so a zone name after the time does
            // not matter.
            if (text.rfind(inSummer ? "14:00" : "13:00", 0) != 0) {
                ++wrong;
            }
            if (JulianDate::longTimeString(JulianDate::dateWithJulianDateUTC(jd))
                    .rfind(inSummer ? "14:00:00" : "13:00:00", 0)
                != 0) {
                ++wrong;
            }
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    Application::setApplicationTimeZone(nullptr);
    Platform::Locale::resetCurrentLocale();
}

TEST(TimeConcurrency, ListenersComeAndGoWhileTheZoneChanges)
{
    std::atomic<int> calls{0};
    std::atomic<bool> done{false};
    std::thread announcer([&] {
        auto utc = Platform::TimeZone::timeZoneWithName("UTC");
        while (!done) {
            Application::setApplicationTimeZone(utc);
        }
    });
    runThreads([&](int) {
        for (int i = 0; i < 200; ++i) {
            auto listener
                = Application::addApplicationTimeZoneListener([&](const Platform::TimeZone::Ptr&) { ++calls; });
            listener->setFunc([&](const Platform::TimeZone::Ptr&) { ++calls; });
        }
    });
    // Has to come before the join, since the announcer loops until it sees this flag.
    done = true;
    announcer.join();
    // Cleared only after the announcer has ended; otherwise it could set UTC again.
    Application::setApplicationTimeZone(nullptr);
    EXPECT_TRUE(Calendar::TimeZoneListener::timeZoneListeners().empty());
}

TEST(TimeConcurrency, ClockSourceReplacedWhileRead)
{
    std::atomic<bool> done{false};
    std::thread setter([&] {
        for (int i = 0; i < 2000; ++i) {
            Platform::Clock::setFixedTime(i);
        }
        done = true;
    });
    runThreads([&](int) {
        while (!done) {
            const double now = Platform::Clock::now();
            // A failed ASSERT returns from the lambda only, which ends this one reader. The setter
            // writes 0 to 1999, so no fixed time is negative.
            ASSERT_TRUE(now >= 0.0);
        }
    });
    // Joined first, so that no late setFixedTime can replace the system clock chosen next.
    setter.join();
    Platform::Clock::useSystemClock();
}

} // namespace
