// When the desktop window draws the card again: the rule on its own (a
// table of instants), and the rule with the real widget on a simulated
// clock through whole days, where the lines seen at any instant between two
// drawings must be the lines of the last drawing, except for the count of
// minutes of an event less than an hour ahead, which is drawn each minute.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/TimeText.h"
#include "host/desktop/RedrawSchedule.h"
#include "platform/Clock.h"
#include "platform/ExtensionRunner.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "tests/platform/SettingsTestSupport.h"
#include "widget/DayRecords.h"
#include "widget/PreciseClock.h"
#include "widget/TodayViewController.h"

namespace {

using Host::nextRedraw;

TEST(RedrawScheduleTest, NextDrawingIsTheFirstOfEventCountdownMinuteAndMidnight)
{
    struct Case {
        const char* what;
        std::vector<double> events;
        double midnight;
        double expected;
    };
    const double now = 1000.0;
    const std::vector<Case> cases = {
        {"nothing ahead: midnight", {}, now + 50000.0, now + 50000.0},
        {"past events are passed over", {now - 10.0, now}, now + 50000.0, now + 50000.0},
        {"an event hours ahead: when its countdown begins", {now + 7200.0}, now + 50000.0, now + 3600.0},
        {"half an hour ahead: a whole minute before it", {now + 1800.0}, now + 50000.0, now + 60.0},
        {"between minutes: the next whole minute before it", {now + 90.5}, now + 50000.0, now + 30.5},
        {"less than a minute ahead: the event", {now + 20.0}, now + 50000.0, now + 20.0},
        {"the earliest of several", {now + 9000.0, now + 5000.0}, now + 50000.0, now + 1400.0},
        {"midnight before the events", {now + 9000.0}, now + 600.0, now + 600.0},
        {"a midnight already past: a day on", {}, now - 5.0, now + 86400.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(nextRedraw(now, c.events, c.midnight), c.expected) << c.what;
}

class SimulatedDayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UserDefaults::setSettingsDirectory(_settings.path());
        Platform::UserDefaults& store = Application::sharedDefaults();
        store.setDouble(51.4769, Widget::kLatitudeKey);
        store.setDouble(-0.0005, Widget::kLongitudeKey);
        store.setObject(Platform::Value::ofText("Europe/London"), Widget::kTimeZoneKey);
        _runner = std::make_unique<Platform::ExtensionRunner>(Platform::ExtensionRunner::ExtensionInfo{
            "MainInterface", [] { return std::make_unique<TodayViewController>(Widget::systemPreciseClock().get()); },
            nullptr});
    }
    void TearDown() override { Platform::Clock::useSystemClock(); }

    // The widget's lines at `instant` (platform seconds), after an update.
    std::string linesAt(double instant)
    {
        Platform::Clock::setFixedTime(instant);
        const auto outcome = _runner->performUpdate();
        EXPECT_EQ(outcome.result, Platform::NCUpdateResultNewData) << "at " << instant;
        const auto& text = _runner->label()->attributedText();
        return text ? text->string() : "";
    }

    SettingsTest::ScratchDirectory _settings;
    std::unique_ptr<Platform::ExtensionRunner> _runner;
};

TEST_F(SimulatedDayTest, LinesNeverChangeBetweenDrawingsButForTheMinutesOfACountdown)
{
    struct Case {
        const char* what;
        double latitude, longitude;
        const char* start;
    };
    for (const Case& c : {Case{"Greenwich in March", 51.4769, -0.0005, "2024-03-05T00:00:00Z"},
                          Case{"Tromsø's polar day", 69.6489, 18.9551, "2024-06-20T00:00:00Z"},
                          Case{"a change to summer time", 51.4769, -0.0005, "2024-03-30T12:00:00Z"}}) {
        SCOPED_TRACE(c.what);
        Application::sharedDefaults().setDouble(c.latitude, Widget::kLatitudeKey);
        Application::sharedDefaults().setDouble(c.longitude, Widget::kLongitudeKey);
        const double start = *Host::parseIsoInstant(c.start);
        Platform::Clock::setFixedTime(start);
        ASSERT_TRUE(_runner->loadPrincipalController());
        _runner->appear();

        double drawnAt = start;
        std::string drawn = linesAt(drawnAt);
        int drawings = 1, midnights = 0;
        const double end = start + 2.0 * 86400.0;
        while (drawnAt < end) {
            const auto* widget = dynamic_cast<const TodayViewController*>(_runner->controller());
            ASSERT_NE(widget, nullptr);
            const Host::WidgetDay day = Host::widgetDay(*widget);
            const double next = nextRedraw(drawnAt, day.events, day.nextMidnight);
            ASSERT_GT(next, drawnAt);
            if (next == day.nextMidnight) ++midnights;
            bool counting = false;
            for (const double event : day.events)
                counting |= event > drawnAt && event - drawnAt <= Host::kCountdownSeconds;
            if (counting) {
                EXPECT_LE(next - drawnAt, 60.0 + 1e-6);
            } else {
                // Nothing counts down: the lines stand until the next drawing
                // (looked at every ten minutes, and just before it).
                for (double at = drawnAt + 600.0; at < next; at += 600.0) EXPECT_EQ(linesAt(at), drawn) << "at " << at;
                if (next - 1.0 > drawnAt) EXPECT_EQ(linesAt(next - 1.0), drawn) << "just before " << next;
            }
            drawnAt = next;
            drawn = linesAt(drawnAt);
            ++drawings;
        }
        EXPECT_GE(midnights, 2);
        // No more than an hour's minutes for each of the few events a day.
        EXPECT_LT(drawings, 2 * (6 * 61 + 2));
        _runner->unloadPrincipalController();
    }
}

} // namespace
