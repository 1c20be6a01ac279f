// The application time zone and calendar, and the listeners that hear of
// zone changes.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/TimeZoneListener.h"
#include "platform/Calendar.h"
#include "platform/TimeZone.h"

namespace {

class ApplicationTimeZone : public ::testing::Test {
protected:
    // TearDown runs after the test body's locals are gone. Clearing the zone here announces once
    // more, and the weak listener list keeps lambdas that captured those locals from being called.
    void TearDown() override { Application::setApplicationTimeZone(nullptr); }
};

TEST_F(ApplicationTimeZone, FallsBackToTheDefaultZoneAndCurrentCalendar)
{
    Application::setApplicationTimeZone(nullptr);
    EXPECT_EQ(Application::applicationTimeZone(), Platform::TimeZone::defaultTimeZone());
    ASSERT_TRUE(Application::applicationCalendar());
    EXPECT_EQ(Application::applicationCalendar()->timeZone(), Platform::TimeZone::defaultTimeZone());

    auto tokyo = Platform::TimeZone::timeZoneWithName("Asia/Tokyo");
    Application::setApplicationTimeZone(tokyo);
    EXPECT_EQ(Application::applicationTimeZone(), tokyo);
    // The calendar follows the zone, as a copy of the current calendar.
    const auto calendar = Application::applicationCalendar();
    EXPECT_EQ(calendar->timeZone(), tokyo);
    EXPECT_EQ(calendar->calendarIdentifier(), Platform::Calendar::currentCalendar()->calendarIdentifier());

    // A calendar set on its own stays until the zone changes again.
    auto own = Platform::Calendar::gregorianCalendar();
    Application::setApplicationCalendar(own);
    EXPECT_EQ(Application::applicationCalendar(), own);
    Application::setApplicationTimeZone(nullptr);
    // The zone change discards the calendar set above, so own must not come back.
    EXPECT_NE(Application::applicationCalendar(), own);
    EXPECT_EQ(Application::applicationTimeZone(), Platform::TimeZone::defaultTimeZone());
}

TEST_F(ApplicationTimeZone, ListenersHearChangesInOrderAndOnlyWhileAlive)
{
    // The listeners capture this vector by reference and push in call order, so comparing it whole
    // checks who was called, in what order and how often.
    std::vector<std::string> heard;
    // The caller must keep the returned pointer: the listener lives no longer than its owners do.
    auto first = Application::addApplicationTimeZoneListener(
        [&](const Platform::TimeZone::Ptr& zone) { heard.push_back("first " + zone->name()); });
    auto second = Application::addApplicationTimeZoneListener(
        [&](const Platform::TimeZone::Ptr& zone) { heard.push_back("second " + zone->name()); });

    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first Europe/Berlin", "second Europe/Berlin"}));

    // Clearing the zone announces the default zone.
    heard.clear();
    Application::setApplicationTimeZone(nullptr);
    // The default zone differs between machines, so its name is read at run time.
    const std::string defaultName = Platform::TimeZone::defaultTimeZone()->name();
    EXPECT_EQ(heard, (std::vector<std::string>{"first " + defaultName, "second " + defaultName}));

    // The list holds listeners weakly: one its owner dropped is gone.
    heard.clear();
    first.reset();
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    EXPECT_EQ(heard, (std::vector<std::string>{"second Asia/Tokyo"}));

    // A replaced callable is the one called.
    heard.clear();
    second->setFunc([&](const Platform::TimeZone::Ptr&) { heard.push_back("replaced"); });
    Application::setApplicationTimeZone(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"replaced"}));
}

TEST_F(ApplicationTimeZone, ListenerListHoldsOnlyLiveListeners)
{
    // Counting from this size keeps the test independent of listeners registered elsewhere in the
    // process.
    const auto before = Calendar::TimeZoneListener::timeZoneListeners().size();
    auto a = Application::addApplicationTimeZoneListener([](const Platform::TimeZone::Ptr&) {});
    {
        auto b = Application::addApplicationTimeZoneListener([](const Platform::TimeZone::Ptr&) {});
        // The snapshot sits in the inner block with b, so nothing it holds can keep b alive for
        // the count after the block.
        const auto live = Calendar::TimeZoneListener::timeZoneListeners();
        ASSERT_EQ(live.size(), before + 2);
        // New listeners go to the end, so a stands at index before and b right behind it.
        EXPECT_EQ(live[before], a);
        EXPECT_EQ(live[before + 1], b);
    }
    EXPECT_EQ(Calendar::TimeZoneListener::timeZoneListeners().size(), before + 1);
}

TEST_F(ApplicationTimeZone, ListenerDroppedDuringAnAnnouncementIsNotCalled)
{
    std::vector<std::string> heard;
    // Declared before killer so the lambda can capture it, but filled after killer is added. That
    // puts victim later in the list and still uncalled when killer drops it.
    std::shared_ptr<Calendar::TimeZoneListener> victim;
    auto killer = Application::addApplicationTimeZoneListener([&](const Platform::TimeZone::Ptr&) {
        heard.push_back("killer");
        victim.reset();
    });
    victim = Application::addApplicationTimeZoneListener(
        [&](const Platform::TimeZone::Ptr&) { heard.push_back("victim"); });
    // A listener may also add another one while being called.
    std::shared_ptr<Calendar::TimeZoneListener> added;
    auto adder = Application::addApplicationTimeZoneListener([&](const Platform::TimeZone::Ptr&) {
        // The guard keeps the second announcement from replacing the added listener.
        if (!added) {
            added = Application::addApplicationTimeZoneListener(
                [&](const Platform::TimeZone::Ptr&) { heard.push_back("added"); });
        }
    });
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("UTC"));
    // victim died before its turn, and the listener added during this round has to wait for the
    // next one.
    EXPECT_EQ(heard, (std::vector<std::string>{"killer"}));
    heard.clear();
    Application::setApplicationTimeZone(nullptr);
    // In this round victim.reset() acts on an empty pointer and does nothing, and the added
    // listener is called last.
    EXPECT_EQ(heard, (std::vector<std::string>{"killer", "added"}));
}

} // namespace
