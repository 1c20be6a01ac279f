// Time zones by identifier, the default zone, offsets and transitions.

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/TimeZone.h"

namespace {

// Platform seconds of a UTC time on a Gregorian day (days since 2001-01-01).
double seconds(int daysSince2001, int hour = 0, int minute = 0)
{
    // Every day counts 86400 seconds, without leap seconds. For example, seconds(8469, 7) is
    // 731746800, or 07:00 UTC on 2024-03-10.
    return daysSince2001 * 86400.0 + hour * 3600.0 + minute * 60.0;
}
// 2024-03-10, 2024-03-31, 2024-01-15 and 2024-07-15 as days since 2001-01-01.
constexpr int kMarch10 = 8469;
constexpr int kMarch31 = 8490;
// 2024-01-01 is day 8400: 23 years of 365 days and five leap days. 15 January is 14 days later.
constexpr int kJanuary15 = 8414;
constexpr int kJuly15 = 8596;

TEST(TimeZone, UnknownIdentifierIsAnErrorNamingIt)
{
    // Etc/Unknown is ICU's own name for a zone it cannot find, so it must not pass as a real one.
    // The trailing space shows that names are not trimmed, and the message repeats them unchanged.
    for (const char* name : {"Mars/Olympus_Mons", "", "Etc/Unknown", "Europe/Berlin "}) {
        std::string error;
        EXPECT_EQ(Platform::TimeZone::timeZoneWithName(name, &error), nullptr) << name;
        EXPECT_EQ(error, std::string("unknown time zone identifier: ") + name);
    }
    // The error argument may be left out; the result is still null.
    EXPECT_EQ(Platform::TimeZone::timeZoneWithName("Nowhere/Atall"), nullptr);
}

TEST(TimeZone, KnownIdentifiersKeepTheirNames)
{
    // ICU's canonical names for two of these are the older Asia/Katmandu and America/Buenos_Aires;
    // the zone must keep the spelling it was asked for.
    for (const char* name : {"Europe/Berlin", "UTC", "Asia/Kathmandu", "America/Argentina/Buenos_Aires"}) {
        auto zone = Platform::TimeZone::timeZoneWithName(name);
        ASSERT_TRUE(zone) << name;
        EXPECT_EQ(zone->name(), name);
    }
}

TEST(TimeZone, OffsetsDaylightSavingAndTransitions)
{
    struct Case {
        const char* zone;
        double at;
        int offset;
        bool daylight;
        double nextTransition; // NaN: none
    };
    const double none = std::nan("");
    // New York changes at 02:00 EST, 07:00 UTC. At 06:59 the old offset holds and the change is
    // still ahead; at exactly 07:00 the new offset holds and the next transition is already the
    // autumn one. In Sydney January is daylight saving time, so its next change is the end of it.
    const Case cases[] = {
        {"America/New_York", seconds(kJanuary15, 12), -18000, false, seconds(kMarch10, 7)},
        {"America/New_York", seconds(kMarch10, 6, 59), -18000, false, seconds(kMarch10, 7)},
        {"America/New_York", seconds(kMarch10, 7), -14400, true, seconds(kMarch10 + 238, 6)}, // 3 November
        {"Europe/Berlin", seconds(kMarch31, 0, 59), 3600, false, seconds(kMarch31, 1)},
        {"Europe/Berlin", seconds(kJuly15), 7200, true, seconds(kMarch31 + 210, 1)},          // 27 October
        {"Australia/Sydney", seconds(kJanuary15), 39600, true, seconds(kJanuary15 + 82, 16)}, // 6 April
        {"Asia/Kolkata", seconds(kJuly15), 19800, false, none},
        {"Asia/Kathmandu", seconds(kJuly15), 20700, false, none},
        {"UTC", seconds(kJuly15), 0, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        auto zone = Platform::TimeZone::timeZoneWithName(c.zone);
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->secondsFromGMTForDate(c.at), c.offset);
        EXPECT_EQ(zone->isDaylightSavingTimeForDate(c.at), c.daylight);
        const auto next = zone->nextDaylightSavingTimeTransitionAfterDate(c.at);
        // NaN is not equal even to itself, so the marker has to be tested with isnan.
        if (std::isnan(c.nextTransition)) {
            EXPECT_FALSE(next.has_value());
        } else {
            ASSERT_TRUE(next.has_value());
            // Exact comparison works because whole seconds of this size are represented exactly in
            // a double.
            EXPECT_EQ(*next, c.nextTransition);
        }
    }
}

TEST(TimeZone, FixedOffsetZones)
{
    auto zone = Platform::TimeZone::timeZoneForSecondsFromGMT(5 * 3600 + 30 * 60);
    EXPECT_EQ(zone->name(), "GMT+0530");
    EXPECT_EQ(zone->secondsFromGMTForDate(seconds(kJuly15)), 19800);
    EXPECT_FALSE(zone->nextDaylightSavingTimeTransitionAfterDate(seconds(kJuly15)).has_value());
    // -12600 seconds is three and a half hours behind, so the sign applies to hours and minutes
    // together: -0330.
    EXPECT_EQ(Platform::TimeZone::timeZoneForSecondsFromGMT(-3600 * 3 - 1800)->name(), "GMT-0330");
}

TEST(TimeZone, NonFiniteInstantsAreHandled)
{
    auto zone = Platform::TimeZone::timeZoneWithName("Europe/Berlin");
    for (double at : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        // An instant that is NaN or infinite gets the standard offset, one hour for Berlin, and no
        // daylight saving time.
        EXPECT_EQ(zone->secondsFromGMTForDate(at), 3600);
        EXPECT_FALSE(zone->isDaylightSavingTimeForDate(at));
    }
    EXPECT_FALSE(zone->nextDaylightSavingTimeTransitionAfterDate(std::nan("")).has_value());
}

TEST(TimeZone, DefaultZoneIsOneObjectUntilReplaced)
{
    auto first = Platform::TimeZone::defaultTimeZone();
    ASSERT_TRUE(first);
    // Pointers are compared: later calls must return the same object, not an equal one detected
    // again.
    EXPECT_EQ(Platform::TimeZone::defaultTimeZone(), first);
    EXPECT_EQ(Platform::TimeZone::defaultTimeZone(), first);

    auto tokyo = Platform::TimeZone::timeZoneWithName("Asia/Tokyo");
    Platform::TimeZone::setDefaultTimeZone(tokyo);
    EXPECT_EQ(Platform::TimeZone::defaultTimeZone(), tokyo);
    // Puts the first zone back, since the default is shared by the whole process.
    Platform::TimeZone::setDefaultTimeZone(first);
    EXPECT_EQ(Platform::TimeZone::defaultTimeZone(), first);
}

TEST(TimeZone, DefaultZoneFollowsTheHostsTZ)
{
    auto previous = Platform::TimeZone::defaultTimeZone();
    const char* oldTZ = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer from getenv.
    const std::string saved = oldTZ ? oldTZ : "";
    setenv("TZ", "Asia/Kathmandu", 1);
    Platform::TimeZone::setDefaultTimeZone(nullptr); // detect again
    auto detected = Platform::TimeZone::defaultTimeZone();
    EXPECT_EQ(detected->name(), "Asia/Kathmandu");
    EXPECT_EQ(detected->secondsFromGMTForDate(seconds(kJuly15)), 20700);
    // The pointer is tested, not the copy, because an unset TZ and an empty one both leave the
    // copy empty. Only its being null matters here.
    if (oldTZ) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Passing the earlier object instead of null restores it without another detection.
    Platform::TimeZone::setDefaultTimeZone(previous);
}

TEST(TimeZone, AbbreviationsDependOnTheSeason)
{
    auto zone = Platform::TimeZone::timeZoneWithName("America/New_York");
    const std::string winter = zone->abbreviationForDate(seconds(kJanuary15));
    const std::string summer = zone->abbreviationForDate(seconds(kJuly15));
    EXPECT_FALSE(winter.empty());
    // The wording depends on the locale, which this test does not set, so it checks only that the
    // two seasons differ.
    EXPECT_NE(winter, summer);
}

} // namespace
