// Zones used from several threads at once (run under ThreadSanitizer by
// scripts/test): the first lookups of a name racing each other, offsets and
// transitions of one shared zone, ICU calendars and formats on clones of
// it, a zone from ICU's fallback, and the default zone.

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Calendar.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"

namespace {

// Runs the body on count threads, passing each its index, and joins them all before returning.
// Bodies may therefore capture the caller's locals by reference, and their results can be read
// afterwards without a lock.
template<typename Body> void onThreads(int count, Body body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) threads.emplace_back(body, t);
    for (auto& thread : threads) thread.join();
}

constexpr double kJuly2030 = 933465600.0;    // 2030-07-01T00:00:00Z, seconds since 2001
constexpr double kJanuary2030 = 915840000.0; // 2030-01-08T00:00:00Z

TEST(TimeZoneConcurrency, FirstLookupsRaceToOneSetOfRules)
{
    const char* names[] = {"Pacific/Chatham", "America/Nuuk", "Asia/Kathmandu", "Africa/Cairo"};
    // Sized in advance, with four slots per thread, so no two threads write the same element;
    // thread 5 fills 20 to 23.
    std::vector<Platform::TimeZone::Ptr> found(8 * 4);
    onThreads(8, [&](int t) {
        // The shifted start makes different names race as well as equal ones: threads 0 and 4 both
        // begin with the first name, thread 1 with the second.
        for (int i = 0; i < 4; ++i) found[t * 4 + i] = Platform::TimeZone::timeZoneWithName(names[(t + i) % 4]);
    });
    for (const auto& zone : found) {
        ASSERT_TRUE(zone);
        // Compares addresses, not contents: racing lookups must end up sharing one rules object.
        EXPECT_EQ(&zone->rules(), &Platform::TimeZone::timeZoneWithName(zone->name())->rules());
    }
}

TEST(TimeZoneConcurrency, OneZoneAskedAndFormattedFromManyThreads)
{
    for (const char* name : {"Europe/Berlin", "PST"}) { // the database's, and ICU's fallback
        SCOPED_TRACE(name);
        const auto zone = Platform::TimeZone::timeZoneWithName(name);
        ASSERT_TRUE(zone);
        // Taken before the threads start, as the answers they must reproduce.
        const int summer = zone->secondsFromGMTForDate(kJuly2030);
        const int winter = zone->secondsFromGMTForDate(kJanuary2030);
        // Threads only count mismatches here, and the total is checked after they have joined.
        std::atomic<int> wrong{0};
        onThreads(8, [&](int t) {
            Platform::DateFormatter formatter;
            formatter.setLocale(Platform::Locale("en_US"));
            formatter.setDateFormat("HH:mm z");
            const auto calendar = Platform::Calendar::gregorianCalendar();
            for (int i = 0; i < 200; ++i) {
                // Neighbouring threads ask for opposite dates at the same step: at i = 0 thread 0
                // takes winter and thread 1 summer.
                const double at = (i + t) % 2 ? kJuly2030 : kJanuary2030;
                if (zone->secondsFromGMTForDate(at) != ((i + t) % 2 ? summer : winter)) ++wrong;
                // The result is dropped, since the call is there to run alongside the others.
                zone->isDaylightSavingTimeForDate(at);
                zone->nextDaylightSavingTimeTransitionAfterDate(at);
                if (formatter.stringFromDate(Platform::Date(at), zone).empty()) ++wrong;
                calendar->componentsInTimeZone(zone, Platform::Date(at));
            }
        });
        EXPECT_EQ(wrong.load(), 0);
    }
}

TEST(TimeZoneConcurrency, DefaultZoneDetectedOnceForAllThreads)
{
    // Cleared before any thread starts, so that the eight requests below compete to set it up.
    Platform::TimeZone::setDefaultTimeZone(nullptr);
    std::vector<Platform::TimeZone::Ptr> seen(8);
    onThreads(8, [&](int t) {
        seen[t] = Platform::TimeZone::defaultTimeZone();
        Platform::TimeZone::isDefaultTimeZoneUnknown();
        seen[t]->secondsFromGMTForDate(kJuly2030);
    });
    // Every thread must have received the same zone as thread 0.
    for (const auto& zone : seen) EXPECT_EQ(zone, seen[0]);
}

} // namespace
