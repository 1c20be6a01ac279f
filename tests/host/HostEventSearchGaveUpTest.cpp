// The search for the next occurrences of a named event (next, is, wait,
// watch's reminders) when a day's search for it gives up: it ends there
// and says which search, rather than stepping over the day as one without
// the event. A give-up is forced with a budget of one evaluation per
// event, too few for any refinement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/JulianCalendar.h"
#include "host/SkyEventNames.h"
#include "sky/SkyEvents.h"
#include "platform/TimeZone.h"
#include "widget/PreciseClock.h"

namespace {

// 2024-03-05T12:00:00Z, Julian date UTC.
constexpr double kNoonUTC = 2460375.0;

TEST(HostEventSearchGaveUpTest, TheSearchEndsAtTheDayThatGaveUpAndNamesIt)
{
    Host::SkyScene scene;
    ASSERT_FALSE(scene.open());
    Widget::ObserverLocation greenwich;
    greenwich.latitude = 51.4769;
    greenwich.longitude = -0.0005;
    const double afterTD = Calendar::convertUTCToTDT(kNoonUTC);
    // A record's event of each body, and crossings of the Sun's centre.
    for (const char* name : {"sunset", "moonrise", "civil-dusk", "golden-hour-start", "altitude:-7.5:rising"}) {
        SCOPED_TRACE(name);
        const std::vector<Host::SkyEvent> events = {Host::skyEventNamed(name)};
        Host::OccurrenceSearch search{Platform::TimeZone::timeZoneWithName("UTC"), greenwich, afterTD, 0.0, 2};
        search.clock = Widget::systemPreciseClock().get();
        const auto found = Host::findOccurrences(scene.records(), events, search);
        ASSERT_TRUE(found) << found.failure().message;
        ASSERT_EQ(found->size(), 1u);
        ASSERT_EQ(found->front().found.size(), 2u);
        EXPECT_FALSE(found->front().gaveUp);
        const double firstTD = found->front().found.front().julianDateTD;

        search.evaluationsPerEvent = 1;
        const auto starved = Host::findOccurrences(scene.records(), events, search);
        ASSERT_TRUE(starved) << starved.failure().message;
        const Host::EventOccurrences& event = starved->front();
        EXPECT_TRUE(event.found.empty()) << "an occurrence past a search that gave up is not the next one";
        ASSERT_TRUE(event.gaveUp) << "a day whose search gave up is not a day without the event";
        EXPECT_EQ(event.gaveUp->event, &events.front());
        EXPECT_EQ(event.gaveUp->status, Astro::UpwardCrossing::Status::budgetSpent);
        // The stretch that gave up is the one that holds the first occurrence.
        EXPECT_LE(event.gaveUp->fromTD, firstTD);
        EXPECT_GT(event.gaveUp->fromTD, afterTD - 1.0);
    }
}

} // namespace
