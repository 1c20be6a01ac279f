// The widget controller driven as the host drives it: creation, the update
// cycle with its failures and its once-a-day recomputation, the composed
// lines and their styles, and the stored text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "format/Format.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/Color.h"
#include "imaging/CorvalaImageHelpers.h"
#include "platform/Image.h"
#include "platform/KeyedArchiver.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "tests/calendar/UnixUTC.h"
#include "tests/platform/SettingsTestSupport.h"
#include "tests/settings/ScratchSettings.h"
#include "widget/SolarSystemScene.h"
#include "widget/TodayViewController.h"
#include "widget/ObserverSettings.h"
#include "widget/PreciseClock.h"

namespace {

using Platform::Value;

// Seconds since 2001-01-01 00:00:00 UTC of a UTC clock time.
double platformSeconds(int year, int month, int day, int hour, int minute, int second = 0)
{
    // Both terms count seconds, the first from 1970 and the second the distance from 1970 to 2001,
    // so 2001-01-01 00:01 gives 60.
    return static_cast<double>(CalendarTest::unixUTC(year, month, day, hour, minute, second))
        - Platform::Clock::unixTimeOfReferenceDate;
}

// Initialised with the program's static objects, so the call to add() has been made before a
// fixture first touches the shared defaults.
const SettingsTest::ScratchSettings* const gSettings = SettingsTest::ScratchSettings::add();

// A widget as the host has it: the controller with its label and image
// view, owned by the test.
struct HostedWidget {
    // The style is set before initWithCoder and the views are attached after it, so each test
    // starts from a controller that is fully connected but has not updated. The checks here are
    // EXPECT because a constructor cannot use gtest's ASSERT macros, which return from the
    // function.
    explicit HostedWidget(Platform::UserInterfaceStyle style = Platform::UIUserInterfaceStyleLight)
    {
        controller->setTraitCollection(Platform::TraitCollection::traitCollectionWithUserInterfaceStyle(style));
        EXPECT_EQ(controller->initWithCoder(Platform::Coder("MainInterface")), controller.get());
        controller->setLabel(label);
        controller->setImageView(imageView);
    }
    // The host's result, checking that the handler was called exactly once.
    unsigned long update()
    {
        // The handler has to run before the call returns: the lambda holds these locals by
        // reference, and the count is read straight afterwards. The 99 is a filler that stays in
        // place if the handler is not called, so it cannot pass for a real result in the tests.
        int calls = 0;
        unsigned long result = 99;
        controller->widgetPerformUpdateWithCompletionHandler(Platform::CompletionHandler([&](unsigned long r) {
            ++calls;
            result = r;
        }));
        EXPECT_EQ(calls, 1);
        return result;
    }
    // The words "(none)" tell a label with no attributed text from one that shows an empty text.
    // The damaged-data test depends on that difference.
    std::string text() const { return label->attributedText() ? label->attributedText()->string() : "(none)"; }

    // The views are declared before the controller, so they are built before it and destroyed
    // after it. The test is their owner: once these pointers are reset the controller's label() is
    // null, as the test of the vanished views checks.
    std::shared_ptr<Platform::Label> label = std::make_shared<Platform::Label>();
    std::shared_ptr<Platform::ImageView> imageView = std::make_shared<Platform::ImageView>();
    std::unique_ptr<TodayViewController> controller
        = std::make_unique<TodayViewController>(Widget::systemPreciseClock().get());
};

// Gives every test the same start: a fixed zone, a fixed clock and no stored location, text or
// precise setting. Clock, zone and defaults are shared by the whole process, so a test that
// changes anything beyond these, such as the locale or the hour cycle, must put it back itself.
class TodayViewControllerTest : public ::testing::Test {
protected:
    // The zone decides where the local day begins and how times are written, so it is fixed before
    // anything is computed. The keys are removed here and not in TearDown, so whatever an earlier
    // test stored is gone even if that test stopped early.
    void SetUp() override
    {
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
        for (const char* key :
             {TodayViewController::kLongitudeKey, TodayViewController::kLatitudeKey, TodayViewController::kElevationKey,
              TodayViewController::kWidgetTextKey, TodayViewController::kPreciseEventTimesKey})
            defaults().removeObjectForKey(key);
        // 2024-03-05 at Greenwich: moonrise 04:17, sunrise 06:35, moonset
        // 10:47, sunset 17:48 (UTC = local time).
        setClock(2024, 3, 5, 9, 0);
    }
    // Without this the fixed time and zone would carry over into later tests of the same program.
    // The stored keys stay until the next SetUp removes them.
    void TearDown() override
    {
        Platform::Clock::useSystemClock();
        Application::setApplicationTimeZone(nullptr);
    }

    static Platform::UserDefaults& defaults() { return Application::sharedDefaults(); }
    static void setClock(int year, int month, int day, int hour, int minute, int second = 0)
    {
        Platform::Clock::setFixedTime(platformSeconds(year, month, day, hour, minute, second));
    }
    // Writes all three keys, so it also repairs a location of which one value was spoilt; the
    // bad-location test calls it before each row for that reason. West is negative, hence the
    // longitude just below zero.
    static void storeGreenwich()
    {
        defaults().setDouble(-0.0005, TodayViewController::kLongitudeKey);
        defaults().setDouble(51.4769, TodayViewController::kLatitudeKey);
        defaults().setDouble(46.0, TodayViewController::kElevationKey);
    }
    // Splits at each newline and keeps empty pieces: "a\nb" gives two lines, an empty text gives
    // one empty line, and "a\n" gives "a" and an empty line. A stray newline at the end of the
    // widget's text therefore changes the line count that the tests compare.
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> result;
        std::size_t start = 0;
        // The bound includes the text's size, so that a text ending in a newline still yields its
        // last, empty piece; at that position find returns npos and the loop breaks.
        while (start <= text.size()) {
            const std::size_t end = text.find('\n', start);
            result.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return result;
    }
};

// Two controllers are compared: one whose coder is refused and one the host creates normally. The
// refused one must expose null for every object of the scene, so a caller can tell from the
// accessors that nothing was built.
TEST_F(TodayViewControllerTest, CreationBuildsTheSceneOnlyWhenThePlatformInitialises)
{
    TodayViewController refused(Widget::systemPreciseClock().get());
    EXPECT_EQ(refused.initWithCoder(Platform::Coder::invalidCoder()), nullptr);
    EXPECT_EQ(refused.solarSystem(), nullptr);
    EXPECT_EQ(refused.sun(), nullptr);
    EXPECT_EQ(refused.earth(), nullptr);
    EXPECT_EQ(refused.moon(), nullptr);
    EXPECT_EQ(refused.viewer(), nullptr);

    HostedWidget widget;
    TodayViewController& c = *widget.controller;
    // ASSERT because the lines below go through these pointers; a null viewer would end the
    // program instead of failing the test.
    ASSERT_NE(c.viewer(), nullptr);
    EXPECT_EQ(c.viewer()->getParent(), c.earth());
    EXPECT_EQ(c.earth()->getParent(), c.earth()->getTrueEquatorialFrame());
    EXPECT_EQ(c.moon()->getParent(), c.earth()->getOrbitBody());
    EXPECT_EQ(c.sun()->getParent(), c.solarSystem());
    EXPECT_EQ(c.solarSystem()->getParent(), nullptr);
    // Zero stands for a day not yet computed. The failure tests look for the same value after an
    // update that must not have produced records.
    EXPECT_EQ(c.localMidnightJulianDateTD(), 0.0);
    EXPECT_FALSE(c.southernHemisphere());
    EXPECT_FALSE(c.vsopBinaryFile().isOpen());
    EXPECT_TRUE(c.sunRiseSetData().getTransitions().empty());
}

TEST_F(TodayViewControllerTest, FailureTable)
{
    // One row is one stored location with the outcome it must have. An empty Value stands for a
    // value that is not there, and the reason is left null for the rows that succeed, where it is
    // not read.
    struct Row {
        const char* name;
        Value longitude;
        Value latitude;
        unsigned long result;
        // Expected hemisphere after the update. The row with the longitude as text has latitude
        // -10 and still expects false: a rejected location must not set the hemisphere, even when
        // its latitude alone would be usable. Exactly 0 counts as north, -0.0001 as south.
        bool southern;
        // The reason the controller gives for a failure: the key's value in it.
        const char* reasonNames = nullptr;
    };
    const Row rows[] = {
        {"no longitude", Value(), Value::ofDouble(10.0), Platform::NCUpdateResultFailed, false, "no longitude stored"},
        {"longitude as text", Value::ofText("-0.0005"), Value::ofDouble(-10.0), Platform::NCUpdateResultFailed, false,
         "not a number (\"-0.0005\")"},
        // A missing latitude is no location: the equator is nobody's choice.
        {"longitude only", Value::ofDouble(-0.0005), Value(), Platform::NCUpdateResultFailed, false,
         "no latitude stored under viewer_latitude"},
        {"NaN latitude", Value::ofDouble(-0.0005), Value::ofDouble(std::nan("")), Platform::NCUpdateResultFailed, false,
         "viewer_latitude is not a latitude from -90 to 90 degrees (nan)"},
        {"infinite longitude", Value::ofDouble(HUGE_VAL), Value::ofDouble(51.0), Platform::NCUpdateResultFailed, false,
         "viewer_longitude is not a longitude from -180 to 180 degrees (inf)"},
        {"latitude just south", Value::ofDouble(-0.0005), Value::ofDouble(-0.0001), Platform::NCUpdateResultNewData,
         true},
        {"latitude exactly 0", Value::ofDouble(-0.0005), Value::ofDouble(0.0), Platform::NCUpdateResultNewData, false},
        {"integer longitude", Value::ofInteger(0), Value::ofInteger(-45), Platform::NCUpdateResultNewData, true},
    };
    // Every row gets a fresh controller, so no hemisphere, failure or record of an earlier row can
    // answer for it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        defaults().setObject(row.longitude, TodayViewController::kLongitudeKey);
        defaults().setObject(row.latitude, TodayViewController::kLatitudeKey);
        // A successful row leaves data under this key. Removing it makes the later isData checks
        // speak of this row's update alone.
        defaults().removeObjectForKey(TodayViewController::kWidgetTextKey);
        HostedWidget widget;
        // A marker text on the label: it must survive a failed update and be replaced by a
        // successful one.
        const auto shownBefore = std::make_shared<Platform::AttributedString>("before");
        widget.label->setAttributedText(*shownBefore);
        EXPECT_EQ(widget.controller->lastUpdateFailure(), std::nullopt);
        EXPECT_EQ(widget.update(), row.result);
        EXPECT_EQ(widget.controller->southernHemisphere(), row.southern);
        const auto& failure = widget.controller->lastUpdateFailure();
        if (row.result == Platform::NCUpdateResultFailed) {
            // ASSERT, since the next lines read through the optional.
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->reason, Widget::DayRecordsFailure::Reason::noLocation);
            EXPECT_NE(failure->message.find(row.reasonNames), std::string::npos) << failure->message;
            // The message has to name the settings file as well as the offending key, so that
            // whoever reads it knows where the value came from.
            EXPECT_NE(failure->message.find(defaults().path()), std::string::npos) << failure->message;
            // Nothing changes: the label keeps its text, nothing is stored or
            // computed.
            EXPECT_EQ(widget.text(), "before");
            EXPECT_FALSE(defaults().objectForKey(TodayViewController::kWidgetTextKey).isData());
            EXPECT_EQ(widget.controller->localMidnightJulianDateTD(), 0.0);
            EXPECT_EQ(widget.imageView->image(), nullptr);
        } else {
            EXPECT_EQ(failure, std::nullopt);
            EXPECT_NE(widget.text(), "before");
            EXPECT_TRUE(defaults().objectForKey(TodayViewController::kWidgetTextKey).isData());
            EXPECT_NE(widget.imageView->image(), nullptr);
            // Numbers stored as integers count too: the last row's -45 must arrive at the observer
            // as -45.0.
            EXPECT_EQ(widget.controller->viewer()->getLatitude(), row.latitude.doubleValue());
            // None of the rows stores an elevation, so this fixes the rule that a missing
            // elevation means 0 metres, whereas a missing latitude or longitude is a failure.
            EXPECT_EQ(widget.controller->viewer()->getElevation(), 0.0);
        }
    }
}

// The order is by body first and by time second. On this day a plain sort by time would put the
// moonrise of 04:17 ahead of the sunrise of 06:35.
TEST_F(TodayViewControllerTest, LinesAreSunThenMoonEachInTimeOrderWithoutTransits)
{
    storeGreenwich();
    HostedWidget widget;
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    // The Moon rises before the Sun that day; its lines still come second.
    const std::vector<std::string> shown = lines(widget.text());
    ASSERT_EQ(shown.size(), 4u) << widget.text();
    // A call to rfind with position 0 can match only at the very start, so a result of 0 means
    // "begins with". The times are left out of the comparison because only order and wording
    // matter here.
    EXPECT_EQ(shown[0].rfind("Sunrise ", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1].rfind("Sunset ", 0), 0u) << shown[1];
    EXPECT_EQ(shown[2].rfind("Moonrise ", 0), 0u) << shown[2];
    EXPECT_EQ(shown[3].rfind("Moonset ", 0), 0u) << shown[3];
    // Both records hold transits too.
    int transits = 0;
    // Adds one for each event that is neither rise nor set. A count above zero proves that the
    // transits were left out when the lines were composed, and were not simply absent from the
    // records.
    for (const auto* record : {&widget.controller->sunRiseSetData(), &widget.controller->moonRiseSetData()})
        for (const Astro::Transition& event : record->getTransitions()) transits += !Astro::isRiseOrSet(event._type);
    EXPECT_GT(transits, 0);
}

// Separates two things that change at different rates: the records, computed once for a local day,
// and the text, composed again at every update from those records and the current time.
TEST_F(TodayViewControllerTest, OneRecomputationPerDayWhileTheTextFollowsTheClock)
{
    storeGreenwich();
    HostedWidget widget;
    // Sunset that day is at about 17:48:05 UTC.
    struct Step {
        int hour, minute;
        bool remaining; // time remaining rather than the clock time
    };
    // The sunset line shows the clock time when the event is an hour or more away, the time
    // remaining when it is near, and the clock time again once it has passed. The steps fix 61 and
    // 30 minutes ahead; the exact point of the change between them is not tested.
    const Step steps[] = {
        {16, 47, false}, // 61 minutes ahead
        {17, 18, true},  // 30 minutes ahead
        {17, 49, false}, // just past
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.hour) + ":" + std::to_string(step.minute));
        setClock(2024, 3, 5, step.hour, step.minute);
        ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
        // The count stays at 1 through all three steps, so the changing text cannot come from new
        // records.
        EXPECT_EQ(widget.controller->recomputationCount(), 1);
        // The expected value is built from the controller's own sunset, so the test checks the
        // choice of format and not the astronomy. A day without a sunset would leave 0 here and
        // the line comparison would fail.
        double sunsetTD = 0.0;
        for (const Astro::Transition& event : widget.controller->sunRiseSetData().getTransitions())
            if (event._type == Astro::Set) sunsetTD = event._julianDateTD;
        // The clock is fixed, so this is the same instant the update just used. With a running
        // clock the remaining time could differ between the two readings.
        const double nowTD = Calendar::getCurrentJulianDateTD();
        const std::string value = step.remaining
            ? Format::formatElapsedTime(sunsetTD - nowTD, 2)
            : Calendar::Date::getShortTimeString(Calendar::convertTDTToUTC(sunsetTD));
        EXPECT_EQ(lines(widget.text()).at(1), "Sunset " + value);
    }
    const double firstMidnight = widget.controller->localMidnightJulianDateTD();
    // A copy, not a reference: the next recomputation replaces the controller's records, and the
    // comparison at the end needs the old ones.
    const Astro::Transitions firstSun = widget.controller->sunRiseSetData().getTransitions();

    // Just after local midnight: a new day, new records.
    setClock(2024, 3, 6, 0, 0, 30);
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    EXPECT_EQ(widget.controller->recomputationCount(), 2);
    // This day has 24 hours in London, as summer time has not begun, so the two midnights lie one
    // day apart. The tolerance of 1e-6 day is about 0.09 s.
    EXPECT_NEAR(widget.controller->localMidnightJulianDateTD() - firstMidnight, 1.0, 1e-6);
    // No event from before the new midnight may be left in the records.
    for (const Astro::Transition& event : widget.controller->sunRiseSetData().getTransitions())
        EXPECT_GE(event._julianDateTD, widget.controller->localMidnightJulianDateTD());
    // Guards against a midnight that moved on while the records stayed: the first event must have
    // a different instant from the day before.
    EXPECT_NE(widget.controller->sunRiseSetData().getTransitions().front()._julianDateTD,
              firstSun.front()._julianDateTD);
}

// Records belong to a day and a place together, so a change of either makes them stale. The count
// tells which updates recomputed, and the texts tell whether the new place was really used.
TEST_F(TodayViewControllerTest, ANewLocationDuringTheDayRecomputesTheSameLocationDoesNot)
{
    storeGreenwich();
    HostedWidget widget;
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    const std::string greenwich = widget.text();

    // Nothing has changed since the first update, so this one succeeds with the records it has and
    // the count remains 1.
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    EXPECT_EQ(widget.controller->recomputationCount(), 1);

    // The traveller reaches Lisbon, same zone, same day.
    defaults().setDouble(-9.1393, TodayViewController::kLongitudeKey);
    // Only the two coordinates change; the elevation of 46 metres stays stored, and the fresh
    // controller further down reads the same three values.
    defaults().setDouble(38.7223, TodayViewController::kLatitudeKey);
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    EXPECT_EQ(widget.controller->recomputationCount(), 2);
    EXPECT_NE(widget.text(), greenwich);

    // A fresh controller at Lisbon shows the same.
    HostedWidget fresh;
    ASSERT_EQ(fresh.update(), Platform::NCUpdateResultNewData);
    // Equal texts show that nothing of Greenwich is left in the widget that travelled: it ends
    // where a controller that knew only Lisbon does.
    EXPECT_EQ(fresh.text(), widget.text());

    // An elevation alone is a change of location too.
    defaults().setDouble(500.0, TodayViewController::kElevationKey);
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    // The third recomputation is due to the elevation alone, for latitude, longitude and day are
    // as before.
    EXPECT_EQ(widget.controller->recomputationCount(), 3);
}

// First computes the day's records directly, with and without precise times, then leads one widget
// through changes of the setting and compares it with the matching set. The direct records are the
// reference, so no event times need to be written into the test.
TEST_F(TodayViewControllerTest, ThePreciseSettingRefinesTheRecordsAndAChangeOfItRecomputes)
{
    storeGreenwich();
    // 2024-04-28 at Greenwich: the search puts sunset at 19:19:03 UTC, its
    // precise instant is 19:18:59, so the minute shown changes.
    setClock(2024, 4, 28, 12, 0);
    const double nowTD = Calendar::getCurrentJulianDateTD();
    // The records the entry point gives, without and with precise times.
    Astro::VSOP::VSOPBinaryFile file;
    // This scene and file belong to the test and are separate from the widget's. The file is
    // handed over unopened, and the entry point has to succeed all the same.
    Widget::SolarSystemScene scene(&file);
    const auto recordsOfTheDay = [&](bool precise) {
        // The request takes its place from the same defaults the widget reads, and the location is
        // dereferenced at once, so storeGreenwich must have run before. Instant, zone and clock
        // match the widget's too; only the precise flag differs between the two calls.
        Widget::Outcome<Widget::DayRecords> day = Widget::recordsOfLocalDay(
            {file, *scene.sun, *scene.moon, *scene.viewer},
            Widget::DayRecordsRequest::forInstant(Application::applicationTimeZone(), nowTD,
                                                  *Widget::storedLocation(Application::sharedDefaults()),
                                                  {.precise = precise, .clock = Widget::systemPreciseClock().get()}));
        // EXPECT and not ASSERT, because this lambda returns a value and ASSERT would need to
        // leave it with none.
        EXPECT_TRUE(day);
        return std::move(*day);
    };
    const Widget::DayRecords searched = recordsOfTheDay(false);
    const Widget::DayRecords precise = recordsOfTheDay(true);
    // Compares types and instants in order and exactly, with no tolerance: both sides must come
    // from the same calculation, and a tolerance could hide the four seconds between the searched
    // and the precise sunset. The sizes are compared first, so the indexing stays within both
    // lists.
    const auto sameEvents = [](const Astro::RiseSetData& a, const Astro::RiseSetData& b) {
        if (a.getTransitions().size() != b.getTransitions().size()) return false;
        for (std::size_t i = 0; i < a.getTransitions().size(); ++i)
            if (a.getTransitions()[i]._type != b.getTransitions()[i]._type
                || a.getTransitions()[i]._julianDateTD != b.getTransitions()[i]._julianDateTD)
                return false;
        return true;
    };
    // Writes the line with the clock time and not the time remaining. That fits the widget here
    // because at 12:00 UTC the sunset is still more than seven hours away.
    const auto sunsetLine = [](const Astro::RiseSetData& sun) {
        for (const Astro::Transition& event : sun.getTransitions())
            if (event._type == Astro::Set)
                return "Sunset " + Calendar::Date::getShortTimeString(Calendar::convertTDTToUTC(event._julianDateTD));
        return std::string("no sunset");
    };
    // A condition for the rest of the test: if both lines read the same, the comparison of the
    // shown text below could not tell which records were in use.
    ASSERT_NE(sunsetLine(searched.sun), sunsetLine(precise.sun));

    // The stored value has three states, absent, false and true, while the host's wish is a plain
    // flag. The recomputations are a running total, not a number for each step.
    struct Step {
        const char* name;
        std::optional<Value> stored; // none: the key absent
        bool hostAsksForPrecise;
        bool precise;
        int recomputations;
    };
    const Step steps[] = {
        {"the default", std::nullopt, false, false, 1},
        {"switched on", Value::ofBool(true), false, true, 2},
        {"left on: nothing to recompute", Value::ofBool(true), false, true, 2},
        {"switched off", Value::ofBool(false), false, false, 3},
        {"the host asks for it", std::nullopt, true, true, 4},
        {"the host's choice wins over the key", Value::ofBool(false), true, true, 4},
    };
    // One widget goes through all the steps, since it is the change from one step to the next that
    // matters. The last step stays at 4: the stored value turns from absent to false, but the host
    // still asks for precise times, so the effective setting has not changed.
    HostedWidget widget;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.stored)
            defaults().setObject(*step.stored, TodayViewController::kPreciseEventTimesKey);
        else
            defaults().removeObjectForKey(TodayViewController::kPreciseEventTimesKey);
        widget.controller->setAlwaysPreciseEventTimes(step.hostAsksForPrecise);
        ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
        EXPECT_EQ(widget.controller->recomputationCount(), step.recomputations);
        // The flag alone would not prove which times are used, so the records of both bodies and
        // the shown line are compared as well.
        EXPECT_EQ(widget.controller->recordsArePrecise(), step.precise);
        const Widget::DayRecords& expected = step.precise ? precise : searched;
        EXPECT_TRUE(sameEvents(widget.controller->sunRiseSetData(), expected.sun));
        EXPECT_TRUE(sameEvents(widget.controller->moonRiseSetData(), expected.moon));
        EXPECT_EQ(lines(widget.text()).at(1), sunsetLine(expected.sun));
    }
}

// A resources directory like the real one but without the coefficient file.
class ResourcesWithoutCoefficientFile {
public:
    // Links every entry of the real resources except the coefficient file into a scratch
    // directory, so other resources are still found and only the one failure is provoked. The real
    // directory is read before the bundle is pointed at the new one; the other way round the loop
    // would list the scratch directory itself.
    ResourcesWithoutCoefficientFile()
    {
        const std::filesystem::path real = Platform::Bundle::mainBundle().resourcesDirectory();
        for (const auto& entry : std::filesystem::directory_iterator(real))
            if (entry.path().filename() != TodayViewController::kCoefficientFileName)
                std::filesystem::create_directory_symlink(
                    entry.path(), std::filesystem::path(_directory.path()) / entry.path().filename());
        Platform::Bundle::mainBundle().setResourcesDirectory(_directory.path());
    }
    // The body of a destructor runs before the members are destroyed, so the bundle stops pointing
    // at the scratch directory while that still exists.
    ~ResourcesWithoutCoefficientFile() { Platform::Bundle::mainBundle().setResourcesDirectory(""); }
    // Lets a test end the shortage while the object is still in scope; the destructor then makes
    // the same call once more.
    void putBack() { Platform::Bundle::mainBundle().setResourcesDirectory(""); }

private:
    SettingsTest::ScratchDirectory _directory;
};

// The same controller fails twice and then recovers, without being created again, as soon as the
// file can be found.
TEST_F(TodayViewControllerTest, AMissingCoefficientFileFailsUntilItIsThere)
{
    storeGreenwich();
    HostedWidget widget;
    {
        // The inner block limits how long the resources are redirected: the destructor ends it
        // even when an ASSERT leaves the test early.
        ResourcesWithoutCoefficientFile missing;
        widget.label->setAttributedText(Platform::AttributedString("before"));
        // Every update of the day tries again and fails again: a failed open
        // must not turn into a success showing empty records.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            EXPECT_EQ(widget.update(), Platform::NCUpdateResultFailed);
            ASSERT_TRUE(widget.controller->lastUpdateFailure().has_value());
            EXPECT_EQ(widget.controller->lastUpdateFailure()->reason,
                      Widget::DayRecordsFailure::Reason::coefficientFileMissing);
            EXPECT_FALSE(widget.controller->vsopBinaryFile().isOpen());
            // With the midnight still at 0 the day does not count as computed, which is what makes
            // the second attempt try to open the file again. Failed attempts are not counted as
            // recomputations.
            EXPECT_EQ(widget.controller->localMidnightJulianDateTD(), 0.0);
            EXPECT_EQ(widget.controller->recomputationCount(), 0);
            EXPECT_EQ(widget.text(), "before");
            EXPECT_FALSE(defaults().objectForKey(TodayViewController::kWidgetTextKey).isData());
        }
        // The location and the hemisphere are kept.
        EXPECT_EQ(widget.controller->viewer()->getLatitude(), 51.4769);
        missing.putBack();
        EXPECT_EQ(widget.update(), Platform::NCUpdateResultNewData);
        EXPECT_EQ(widget.controller->lastUpdateFailure(), std::nullopt);
    }
    // Only the successful attempt is counted, though three updates ran.
    EXPECT_EQ(widget.controller->recomputationCount(), 1);
    EXPECT_EQ(lines(widget.text()).size(), 4u);
}

// Checks the release twice, by the file object's own state and by the process's list of mappings,
// which would also show a mapping that the object no longer knows about.
TEST_F(TodayViewControllerTest, TheCoefficientFileIsMappedOnlyDuringTheRecomputation)
{
    storeGreenwich();
    HostedWidget widget;
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    EXPECT_FALSE(widget.controller->vsopBinaryFile().isOpen());
    // Linux lists each mapped region of the process here, one to a line, with the path of the file
    // behind it. Finding the file's name in a line would mean that it is still mapped.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        EXPECT_EQ(line.find(TodayViewController::kCoefficientFileName), std::string::npos) << line;
}

// The long decimals are 0.7 and 0.9 rounded to single precision and widened to double. The colours
// are compared for equality, so a plain 0.9 in their place would not match; 0.5 is exact in both
// precisions. An unspecified style takes the same values as the dark one.
TEST_F(TodayViewControllerTest, StylesGiveTheirGreyLevelsAndSinglePrecisionAlphas)
{
    storeGreenwich();
    struct Row {
        Platform::UserInterfaceStyle style;
        double white, titleAlpha, valueAlpha;
    };
    const Row rows[] = {
        {Platform::UIUserInterfaceStyleLight, 0.0, 0.5, 0.8999999761581421},
        {Platform::UIUserInterfaceStyleDark, 1.0, 0.699999988079071, 0.8999999761581421},
        {Platform::UIUserInterfaceStyleUnspecified, 1.0, 0.699999988079071, 0.8999999761581421},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        HostedWidget widget(row.style);
        ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
        const auto& runs = widget.label->attributedText()->runs();
        // Title, value, newline, title, value, ...
        ASSERT_GE(runs.size(), 2u);
        // The expected colours are built by the same function for title and value, with the grey
        // level shared and only the alpha different.
        const Platform::Color title = Platform::Color::colorWithWhite(row.white, row.titleAlpha);
        const Platform::Color value = Platform::Color::colorWithWhite(row.white, row.valueAlpha);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // A newline between lines is a run of its own and carries neither font nor colour, so
            // it is checked apart and skipped.
            if (runs[i].text == "\n") {
                EXPECT_FALSE(runs[i].attributes.font.has_value());
                EXPECT_FALSE(runs[i].attributes.foregroundColor.has_value());
                continue;
            }
            // A title run includes the space that follows it, as in "Sunrise ", and a value run
            // does not end in one. The last character is therefore enough to tell them apart,
            // whatever order the runs come in.
            const bool isTitle = runs[i].text.back() == ' ';
            EXPECT_EQ(runs[i].attributes.foregroundColor, isTitle ? title : value) << runs[i].text;
            EXPECT_TRUE(runs[i].attributes.font.has_value());
        }
    }
}

// Appending to nothing gives a title run and a value run. Appending to an existing text first adds
// a newline run and then the same two, so the second call ends with 2 + 1 + 2 = 5 runs.
TEST_F(TodayViewControllerTest, AppendingStartsOrExtendsAText)
{
    Platform::TextAttributes titleAttributes, valueAttributes;
    titleAttributes.foregroundColor = Platform::Color::colorWithWhite(0.0, 0.5);
    valueAttributes.foregroundColor = Platform::Color::colorWithWhite(0.0, 0.9);
    Platform::MutableAttributedString first = TodayViewController::appendAttributedString(
        std::nullopt, "Sunrise", "6:35 AM", titleAttributes, valueAttributes);
    EXPECT_EQ(first.string(), "Sunrise 6:35 AM");
    ASSERT_EQ(first.runs().size(), 2u);
    EXPECT_EQ(first.runs()[0].text, "Sunrise ");
    // The space joins the title's run and takes its attributes, which the style test uses to
    // recognise titles.
    EXPECT_EQ(first.runs()[0].attributes, titleAttributes);
    EXPECT_EQ(first.runs()[1].attributes, valueAttributes);

    const Platform::MutableAttributedString both
        = TodayViewController::appendAttributedString(first, "Sunset", "5:48 PM", titleAttributes, valueAttributes);
    EXPECT_EQ(both.string(), "Sunrise 6:35 AM\nSunset 5:48 PM");
    ASSERT_EQ(both.runs().size(), 5u);
    EXPECT_EQ(both.runs()[2].text, "\n");
    // The separator has default attributes: it must not take over the style of the value before it
    // or the title after it.
    EXPECT_EQ(both.runs()[2].attributes, Platform::TextAttributes());
}

// Covers the store from both sides: what was saved comes back equal, attributes included, and
// whatever cannot be decoded comes back as nothing instead of as a partial text.
TEST_F(TodayViewControllerTest, StoredTextRoundTripsAndBadDataRestoresNothing)
{
    HostedWidget widget;
    EXPECT_FALSE(widget.controller->restoreAttributedString().has_value());

    // A font with a fractional size and a bold weight, and an alpha with many digits, so that any
    // rounding or loss of an attribute in the archive would show up in the comparison.
    Platform::TextAttributes attributes;
    attributes.font = Platform::Font("DejaVu Sans", 19.5, Platform::Font::bold);
    attributes.foregroundColor = Platform::Color::colorWithWhite(1.0, 0.699999988079071);
    const Platform::AttributedString text("Moonset 48 min", attributes);
    ASSERT_TRUE(widget.controller->saveAttributedString(text));
    EXPECT_EQ(widget.controller->restoreAttributedString(), text);

    // Saving no text still writes data under the key. Data being present is therefore no proof
    // that there is a text to restore.
    ASSERT_TRUE(widget.controller->saveAttributedString(std::nullopt));
    EXPECT_TRUE(defaults().objectForKey(TodayViewController::kWidgetTextKey).isData());
    EXPECT_FALSE(widget.controller->restoreAttributedString().has_value());

    struct Bad {
        const char* name;
        Value value;
    };
    // Half an archive: the beginning is intact, so the damage can only be noticed from the missing
    // remainder.
    Platform::Data truncated = Platform::KeyedArchiver::archivedDataWithRootObject(text);
    truncated.resize(truncated.size() / 2);
    Platform::Data flipped = Platform::KeyedArchiver::archivedDataWithRootObject(text);
    // Changes a single bit in the middle and keeps the length, so a check of the size alone would
    // not notice it.
    flipped[flipped.size() / 2] ^= 0x40;
    const Bad bad[] = {
        {"truncated", Value::ofData(truncated)},
        {"one bit flipped", Value::ofData(flipped)},
        {"empty data", Value::ofData({})},
        {"a text, not data", Value::ofText("Sunrise 6:35 AM")},
    };
    for (const Bad& row : bad) {
        SCOPED_TRACE(row.name);
        defaults().setObject(row.value, TodayViewController::kWidgetTextKey);
        EXPECT_FALSE(widget.controller->restoreAttributedString().has_value());
        // Puts a text on the label first, so that the "(none)" below shows it was cleared.
        // Appearing replaces the label's content with what the store yields, even when that is
        // nothing.
        widget.label->setAttributedText(Platform::AttributedString("before"));
        widget.controller->viewWillAppear(false);
        EXPECT_EQ(widget.text(), "(none)");
    }
    // The next successful update replaces the damaged value.
    storeGreenwich();
    // The test stored no location until just now, and an update without one would fail and leave
    // the damaged value in place.
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    EXPECT_EQ(widget.controller->restoreAttributedString(), widget.label->attributedText());
}

// Appearing comes before the first update and has to manage with stored values alone: the text
// from the last update, and the hemisphere from the stored latitude.
TEST_F(TodayViewControllerTest, AppearingShowsTheStoredTextAndThePictureOfTheStoredHemisphere)
{
    struct Row {
        const char* name;
        double longitude, latitude;
        bool southern;
    };
    const Row rows[] = {
        {"Greenwich", -0.0005, 51.4769, false},
        {"Sydney", 151.2093, -33.8688, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        defaults().setDouble(row.longitude, TodayViewController::kLongitudeKey);
        defaults().setDouble(row.latitude, TodayViewController::kLatitudeKey);
        {
            // This controller serves only to fill the store and is destroyed at the end of the
            // block, so the next one can take nothing from it.
            HostedWidget earlier;
            ASSERT_EQ(earlier.update(), Platform::NCUpdateResultNewData);
        }
        // A fresh process: nothing but the store knows the hemisphere, and the
        // picture must not turn over when the update arrives.
        HostedWidget widget;
        widget.controller->viewWillAppear(false);
        EXPECT_TRUE(widget.controller->hasAppeared());
        EXPECT_EQ(lines(widget.text()).size(), 4u);
        EXPECT_EQ(widget.controller->southernHemisphere(), row.southern);
        ASSERT_NE(widget.imageView->image(), nullptr);
        const double nowTD = Calendar::getCurrentJulianDateTD();
        // Both possible pictures are made for the same fixed instant. Comparing with each of them
        // shows that the right one was chosen and also that the two really differ: for Sydney the
        // turned one must match and the upright one must not.
        const auto turned = CorvalaImageHelpers::largeIconForLunaOnJulianDateTD(nowTD, true);
        const auto upright = CorvalaImageHelpers::largeIconForLunaOnJulianDateTD(nowTD, false);
        const auto shown = widget.imageView->image()->rgba8Pixels(false);
        EXPECT_EQ(shown == turned->rgba8Pixels(false), row.southern);
        EXPECT_EQ(shown == upright->rgba8Pixels(false), !row.southern);
        ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
        // The pixels are compared with those shown before the update. The clock stands still, so
        // any difference would come from the hemisphere and not from a change of phase.
        EXPECT_EQ(widget.imageView->image()->rgba8Pixels(false), shown);
    }
    // A location the update could not use leaves the hemisphere alone.
    defaults().setDouble(std::nan(""), TodayViewController::kLatitudeKey);
    HostedWidget widget;
    // Set by hand to the value that is not the default, so a hemisphere reset to north by the
    // unusable latitude would be noticed.
    widget.controller->setSouthernHemisphere(true);
    widget.controller->viewWillAppear(false);
    EXPECT_TRUE(widget.controller->southernHemisphere());
}

// What the widget shows on days that once went wrong: events of the hour
// after the day's end, days whose Moon looked fast moving for one of them,
// and days when a body neither rises nor sets.
TEST_F(TodayViewControllerTest, OnlyTheDaysOwnEventsAndOneLineForABodyUpOrDownAllDay)
{
    // The place, the day and the beginnings of the lines expected for it. The number of beginnings
    // is also the number of lines allowed, so an extra event of the next day fails the row.
    struct Row {
        const char* name;
        const char* zone;
        double latitude, longitude;
        int year, month, day;           // 12:00 UTC
        std::vector<std::string> shown; // each line begins so, in this order
    };
    const std::vector<Row> rows = {
        // The Moon does not rise on 9 January; its rise at 00:01 on the 10th
        // was shown as today's.
        {"London, no moonrise", "Europe/London", 51.4769, -0.0005, 2026, 1, 9, {"Sunrise ", "Sunset ", "Moonset "}},
        // Moonrise 00:13, moonset 07:50, and the next moonrise at 00:36 on
        // the 5th: one rise and one set, not a fast-moving Moon.
        {"London, a moonrise just after midnight",
         "Europe/London",
         51.4769,
         -0.0005,
         2026,
         6,
         4,
         {"Sunrise ", "Sunset ", "Moonrise ", "Moonset "}},
        // The sunset at 00:02 belongs to the 17th.
        {"Tromso, sunset after midnight", "Europe/Oslo", 69.6489, 18.9551, 2026, 5, 16, {"Sunrise ", "Moonrise "}},
        {"Tromso, polar night", "Europe/Oslo", 69.6489, 18.9551, 2026, 1, 2, {"Sun down all day", "Moon up all day"}},
        {"Tromso, midnight sun",
         "Europe/Oslo",
         69.6489,
         18.9551,
         2026,
         6,
         20,
         {"Sun up all day", "Moonset ", "Moonrise "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The zone changes with the row, since it sets the limits of the local day. The clock is
        // given in UTC and does not depend on it.
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName(row.zone));
        defaults().setDouble(row.longitude, TodayViewController::kLongitudeKey);
        defaults().setDouble(row.latitude, TodayViewController::kLatitudeKey);
        setClock(row.year, row.month, row.day, 12, 0);
        HostedWidget widget;
        ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
        const TodayViewController& c = *widget.controller;
        const std::vector<std::string> shown = lines(widget.text());
        // Equal sizes are required before the loop, which uses one index for both lists.
        ASSERT_EQ(shown.size(), row.shown.size()) << widget.text();
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].rfind(row.shown[i], 0), 0u) << shown[i];

        // Every shown time is an event of the day, in the short style.
        std::vector<std::string> dayTimes;
        // The Sun's record is read before the Moon's, the same order as the lines, so the times
        // collected here can be paired with the shown lines one after the other. The day's end is
        // exclusive: an event at or after it belongs to the next day.
        for (const Astro::RiseSetData* record : {&c.sunRiseSetData(), &c.moonRiseSetData()}) {
            EXPECT_FALSE(record->isFastMoving());
            for (const Astro::Transition& event : record->getTransitions())
                if (Astro::isRiseOrSet(event._type) && event._julianDateTD < c.localDayEndJulianDateTD())
                    dayTimes.push_back(
                        Calendar::Date::getShortTimeString(Calendar::convertTDTToUTC(event._julianDateTD)));
        }
        // Counts only the lines that carry a time. In the midnight sun row "Sun up all day" is
        // skipped, and the moonset and moonrise are paired with times 0 and 1.
        std::size_t timed = 0;
        for (const std::string& line : shown) {
            if (line.find("all day") != std::string::npos) continue;
            // Takes what follows the first space, so "Moonset 07:50" is compared as "07:50". The
            // expected strings are clock times, so a row added here must have no event soon after
            // 12:00 UTC, when the widget would show the time remaining.
            EXPECT_EQ(line.substr(line.find(' ') + 1), dayTimes.at(timed++)) << line;
        }
        // All collected times must have been used; a smaller count would mean that an event of the
        // day is missing from the text.
        EXPECT_EQ(timed, dayTimes.size());
        // The records keep what the search found, the next day's events too.
        EXPECT_NEAR(c.localDayEndJulianDateTD() - c.localMidnightJulianDateTD(), 1.0, 1e-6);
    }
    // The first row's record holds the moonrise of the 10th all the same.
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
    defaults().setDouble(-0.0005, TodayViewController::kLongitudeKey);
    defaults().setDouble(51.4769, TodayViewController::kLatitudeKey);
    setClock(2026, 1, 9, 12, 0);
    HostedWidget london;
    // Repeats the first row's day with a new controller, because the loop has moved on to other
    // places and its widgets are gone.
    ASSERT_EQ(london.update(), Platform::NCUpdateResultNewData);
    int laterRises = 0;
    // Adds one for each moonrise at or after the day's end. Such an event stays in the record and
    // is left out only when the lines are composed.
    for (const Astro::Transition& event : london.controller->moonRiseSetData().getTransitions())
        laterRises += event._type == Astro::Rise && event._julianDateTD >= london.controller->localDayEndJulianDateTD();
    EXPECT_EQ(laterRises, 1);
}

// Longyearbyen on 2026-08-25: the Sun sets at 00:28, rises at 01:33 and
// sets again at 23:55, with its transit between. The widget shows the
// three rises and sets, each with seconds and with the zone as every other
// line has it; the record's own report, for other callers, stays the
// documented one: three events, the transit among them.
TEST_F(TodayViewControllerTest, AFastMovingDayShowsItsThreeRisesAndSetsWithTheZone)
{
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Arctic/Longyearbyen"));
    defaults().setDouble(15.6267, TodayViewController::kLongitudeKey);
    defaults().setDouble(78.2232, TodayViewController::kLatitudeKey);
    // 10:00 UTC is 12:00 local time, after the first two events and many hours before the last.
    setClock(2026, 8, 25, 10, 0);
    HostedWidget widget;
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    const TodayViewController& c = *widget.controller;
    // ASSERT, because what follows describes only a day of this kind; on other days the lines have
    // the short form without seconds.
    ASSERT_TRUE(c.sunRiseSetData().isFastMoving());
    std::vector<std::string> expected;
    // Takes the rises and sets within the day from the record, leaving out the transit, and writes
    // them in the long form. The type decides the title, so a rise and a set that changed places
    // would be noticed.
    for (const Astro::Transition& event : c.sunRiseSetData().getTransitions())
        if (Astro::isRiseOrSet(event._type) && event._julianDateTD < c.localDayEndJulianDateTD())
            expected.push_back(std::string(event._type == Astro::Rise ? "Sunrise " : "Sunset ")
                               + JulianDate::longTimeString(JulianDate::dateWithJulianDateTD(event._julianDateTD)));
    ASSERT_EQ(expected.size(), 3u);
    std::vector<std::string> shown = lines(widget.text());
    // The Sun's lines come first, so cutting to three drops the Moon's. Were there fewer than
    // three, resize would add empty lines and the comparison would fail.
    shown.resize(3);
    EXPECT_EQ(shown, expected);
    // Svalbard keeps summer time in August, two hours ahead of UTC. The expected lines come from
    // the same formatting function, so the zone is checked on its own here.
    for (const std::string& line : shown) EXPECT_NE(line.find(" GMT+2"), std::string::npos) << line;

    std::vector<Astro::TransitionType> reported;
    // The names and times passed to the callback are ignored and only the types are kept. The
    // result ends with the transit, so the late sunset of 23:55, which the widget does show, is
    // not part of this report.
    c.sunRiseSetData().getTimeStrings(
        {.fromTD = -1.0, .nowTD = Calendar::getCurrentJulianDateTD()},
        [&](std::string, std::string, Astro::TransitionType type) { reported.push_back(type); });
    EXPECT_EQ(reported, (std::vector<Astro::TransitionType>{Astro::Set, Astro::Rise, Astro::Transit}));
}

// An all-day line has no time but must be divided into title and value like the others, so that
// both kinds look alike side by side.
TEST_F(TodayViewControllerTest, AnAllDayLineIsStyledAsTheOthersInEveryLanguage)
{
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/Oslo"));
    defaults().setDouble(18.9551, TodayViewController::kLongitudeKey);
    defaults().setDouble(69.6489, TodayViewController::kLatitudeKey);
    setClock(2026, 1, 2, 12, 0);
    HostedWidget widget(Platform::UIUserInterfaceStyleDark);
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    // The body's name in the title's style, its state in the value's.
    const auto& runs = widget.label->attributedText()->runs();
    // Two lines of two runs each and the newline between them, which is run 2. The count is
    // asserted because the indices below reach up to 4.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Sun ");
    EXPECT_EQ(runs[1].text, "down all day");
    EXPECT_EQ(runs[3].text, "Moon ");
    EXPECT_EQ(runs[4].text, "up all day");
    // The dark style's values, the same as for lines with a time: full white, with
    // single-precision 0.7 for the name and 0.9 for the state.
    EXPECT_EQ(runs[0].attributes.foregroundColor, Platform::Color::colorWithWhite(1.0, 0.699999988079071));
    EXPECT_EQ(runs[1].attributes.foregroundColor, Platform::Color::colorWithWhite(1.0, 0.8999999761581421));
    EXPECT_EQ(runs[0].attributes.font, runs[1].attributes.font);
}

// A good update comes first, so there is a text to lose. Afterwards each row spoils one value of
// the location, and both the stored text and the label must stay as they were.
TEST_F(TodayViewControllerTest, ABadStoredLocationFailsAndKeepsTheLastGoodText)
{
    storeGreenwich();
    HostedWidget widget;
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    const auto good = widget.controller->restoreAttributedString();
    ASSERT_TRUE(good.has_value());
    struct Row {
        const char* key;
        Value value;
    };
    // The elevation may be missing, but one that is present has to be plausible: 1e7 metres is
    // refused just as a latitude that is not a number.
    const Row rows[] = {
        {TodayViewController::kLatitudeKey, Value::ofDouble(std::nan(""))},
        {TodayViewController::kLongitudeKey, Value::ofDouble(-HUGE_VAL)},
        {TodayViewController::kElevationKey, Value::ofDouble(1e7)},
        {TodayViewController::kLatitudeKey, Value()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.value.debugDescription());
        // Restores all three values before one is spoilt. Without this the faults would add up
        // from row to row, and the message could name the key of an earlier one.
        storeGreenwich();
        defaults().setObject(row.value, row.key);
        EXPECT_EQ(widget.update(), Platform::NCUpdateResultFailed);
        ASSERT_TRUE(widget.controller->lastUpdateFailure().has_value());
        EXPECT_EQ(widget.controller->lastUpdateFailure()->reason, Widget::DayRecordsFailure::Reason::noLocation);
        // The failure must name the key at fault, not merely say that there is no location.
        EXPECT_NE(widget.controller->lastUpdateFailure()->message.find(row.key), std::string::npos)
            << widget.controller->lastUpdateFailure()->message;
        EXPECT_EQ(widget.controller->restoreAttributedString(), good);
        EXPECT_EQ(widget.label->attributedText(), good);
    }
}

// A line whose value came out empty makes the whole update fail, so a text with a bare title
// replaces neither the stored one nor the shown one.
TEST_F(TodayViewControllerTest, ATextWithAnEmptyValueIsNotStored)
{
    storeGreenwich();
    HostedWidget widget;
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    const auto good = widget.controller->restoreAttributedString();
    // A well-formed locale identifier this long gets no clock times.
    std::string longLocale = "en_US";
    // Eighteen parts of nine characters added to the five of "en_US" give an identifier of 167
    // characters.
    for (int i = 0; i < 18; ++i) longLocale += "_ABCDEFGH";
    Platform::Locale::setCurrentLocale(Platform::Locale(longLocale));
    // The time formatters are cached, so after a change of locale they must be reset or they would
    // go on writing times for the earlier one. The same holds when the locale is put back.
    JulianDate::resetCachedTimeFormatters();
    // Only keeps the result for now. The locale is restored before the first check, because a
    // failing ASSERT returns at once and would leave the long locale in force for later tests.
    const unsigned long result = widget.update();
    Platform::Locale::resetCurrentLocale();
    JulianDate::resetCachedTimeFormatters();
    EXPECT_EQ(result, Platform::NCUpdateResultFailed);
    ASSERT_TRUE(widget.controller->lastUpdateFailure().has_value());
    EXPECT_EQ(widget.controller->lastUpdateFailure()->reason, Widget::DayRecordsFailure::Reason::emptyValue);
    EXPECT_NE(widget.controller->lastUpdateFailure()->message.find("\"Sunrise\" came out without its value"),
              std::string::npos)
        << widget.controller->lastUpdateFailure()->message;
    EXPECT_EQ(widget.controller->restoreAttributedString(), good);
    EXPECT_EQ(widget.label->attributedText(), good);
    // With the locale back the next update succeeds again.
    EXPECT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    // The clock has not moved, so the recovered update composes exactly the text from before.
    EXPECT_EQ(widget.controller->restoreAttributedString(), good);
}

// Releases the views while the controller lives on, as a host may do, and then runs both entry
// points. Neither may need a view in order to succeed.
TEST_F(TodayViewControllerTest, ViewsThatAreGoneAreLeftAlone)
{
    storeGreenwich();
    HostedWidget widget;
    widget.label.reset();
    widget.imageView.reset();
    EXPECT_EQ(widget.controller->label(), nullptr);
    widget.controller->viewWillAppear(false);
    EXPECT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    // The text is still composed and stored.
    EXPECT_TRUE(widget.controller->restoreAttributedString().has_value());
}

} // namespace

namespace {

// One widget goes through all the steps on the same day, so a change of the hour cycle has to show
// at the next update without a new controller. The host's value has priority, then the stored key,
// then the locale's own habit.
TEST_F(TodayViewControllerTest, TheClockFollowsTheStoredHourCycleAtEveryUpdateAndTheHostsOverIt)
{
    storeGreenwich();
    HostedWidget widget;
    // On 12 hours "Sunrise 6:35 AM" (the zone's name may follow), on 24
    // "Sunrise 06:35".
    const auto on12 = [](const std::string& line) {
        // The clock stands at 09:00, so sunrise is past and its line shows a clock time, not a
        // time remaining. Both the digits and the marker are checked.
        return line.rfind("Sunrise 6:35", 0) == 0 && line.find("AM") != std::string::npos;
    };
    const auto on24 = [](const std::string& line) {
        // The leading zero keeps the two forms apart: "Sunrise 06:35" does not begin with "Sunrise
        // 6:35". The marker must be absent as well.
        return line.rfind("Sunrise 06:35", 0) == 0 && line.find("AM") == std::string::npos;
    };
    Platform::Locale::setCurrentLocale(Platform::Locale("en_US"));
    JulianDate::resetCachedTimeFormatters();
    struct Step {
        const char* stored; // the key's value; null: absent
        int host;           // setHourCycle
        bool twelve;
    };
    // A host value of 0 leaves the choice to the stored key. With "12" stored and 24 from the
    // host, the host wins; "bogus" is no valid choice, so the American locale's 12 hours apply.
    // Returning to an absent key after "24" shows that the earlier choice does not linger.
    const Step steps[] = {
        {nullptr, 0, true}, {"24", 0, false},  {nullptr, 0, true},
        {"12", 0, true},    {"12", 24, false}, {"bogus", 0, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.stored ? step.stored : "(none)") + ", host " + std::to_string(step.host));
        // 24 is stored as an integer and the others as text, so both ways of writing the setting
        // are covered. The conversion to std::string makes this compare characters and not
        // pointers.
        if (step.stored && std::string(step.stored) == "24")
            defaults().setInteger(24, Widget::kHourCycleKey);
        else if (step.stored)
            defaults().setValue(Platform::Value::ofText(step.stored), Widget::kHourCycleKey);
        else
            defaults().removeObjectForKey(Widget::kHourCycleKey);
        widget.controller->setHourCycle(step.host);
        // The formatters are not reset between the steps: the update itself must bring a new hour
        // cycle into effect.
        ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
        const std::string line = lines(widget.text()).at(0);
        EXPECT_TRUE(step.twelve ? on12(line) : on24(line)) << line;
    }
    // German keeps 24 hours of its own and takes 12 when asked, its AM
    // marker from the locale.
    Platform::Locale::setCurrentLocale(Platform::Locale("de_DE"));
    // Needed after the change to German, as the formatters made for the American locale are still
    // cached.
    JulianDate::resetCachedTimeFormatters();
    widget.controller->setHourCycle(0);
    defaults().removeObjectForKey(Widget::kHourCycleKey);
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    EXPECT_TRUE(on24(lines(widget.text()).at(0))) << widget.text();
    defaults().setInteger(12, Widget::kHourCycleKey);
    ASSERT_EQ(widget.update(), Platform::NCUpdateResultNewData);
    EXPECT_TRUE(on12(lines(widget.text()).at(0))) << widget.text();
    // SetUp does not remove this key, and TearDown does not restore the locale, so both are put
    // back here for the tests that follow.
    defaults().removeObjectForKey(Widget::kHourCycleKey);
    Platform::Locale::resetCurrentLocale();
    JulianDate::resetCachedTimeFormatters();
}

} // namespace
