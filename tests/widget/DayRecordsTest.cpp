// The one entry point for a day's records: the location it reads and the
// reasons it gives, the span and the file it maps, that a scene reused
// across days and places (as the widget and the event listing reuse theirs)
// gives the records a fresh scene gives, and what its precise and twilight
// options add.
#include "widget/DayRecords.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"
#include "widget/ObserverSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/Instant.h"
#include "calendar/JulianCalendar.h"
#include "calendar/LeapSecondClock.h"
#include "calendar/LocalDay.h"
#include "format/Resources.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/TimeZone.h"
#include "settings/SharedDefaults.h"
#include "tests/calendar/UnixUTC.h"
#include "toolbox/MathConstants.h"
#include "tests/platform/SettingsTestSupport.h"
#include "tests/settings/ScratchSettings.h"
#include "widget/SolarSystemScene.h"
#include "widget/TodayViewController.h"

namespace {

using Platform::Value;
using Reason = Widget::DayRecordsFailure::Reason;

// Kept as a pointer because a test below points the settings at another directory and needs this
// one's path to switch back.
const SettingsTest::ScratchSettings* const gSettings = SettingsTest::ScratchSettings::add();

// Julian date UTC, and TD, of a UTC clock time.
double julianDateUTC(int year, int month, int day, int hour, int minute)
{
    return Calendar::kUnixEpochJulianDate
        + static_cast<double>(CalendarTest::unixUTC(year, month, day, hour, minute)) / 86400.0;
}
double julianDateTD(int year, int month, int day, int hour, int minute)
{
    return Calendar::convertUTCToTDT(julianDateUTC(year, month, day, hour, minute));
}

// The order is longitude, latitude, elevation, with west negative: Lisbon's -9.1393 lies west of
// Greenwich.
const Widget::ObserverLocation kGreenwich{-0.0005, 51.4769, 46.0};
const Widget::ObserverLocation kLisbon{-9.1393, 38.7223, 0.0};

// A scene of its own with the file it reads, as the event listing has it.
struct OwnScene {
    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene{&file};
    // The records of the local day of instantTD, in the zone, at the
    // location.
    Widget::Outcome<Widget::DayRecords> records(double instantTD, const Widget::ObserverLocation& location,
                                                Widget::DayRecordsOptions options = {},
                                                const char* zone = "Europe/London")
    {
        return Widget::recordsOfLocalDay(Widget::DayRecordsScene{file, *scene.sun, *scene.moon, *scene.viewer},
                                         Widget::DayRecordsRequest::forInstant(
                                             Platform::TimeZone::timeZoneWithName(zone), instantTD, location, options));
    }
    // The precise records of a civil date in UTC.
    Widget::Outcome<Widget::DayRecords> preciseRecordsOfUTCDay(std::int32_t dayNumber,
                                                               const Widget::ObserverLocation& location)
    {
        return Widget::recordsOfLocalDay(
            Widget::DayRecordsScene{file, *scene.sun, *scene.moon, *scene.viewer},
            Widget::DayRecordsRequest::forDayNumber(Platform::TimeZone::timeZoneWithName("UTC"), dayNumber, location,
                                                    {.precise = true, .clock = Widget::systemPreciseClock().get()}));
    }
};

// Whether the record holds an event of that type within two seconds of the
// instant (Julian date TD).
bool holds(const Astro::RiseSetData& record, Astro::TransitionType type, double julianDateTD)
{
    return std::any_of(record.getTransitions().begin(), record.getTransitions().end(), [&](const Astro::Transition& t) {
        return t._type == type && std::fabs(t._julianDateTD - julianDateTD) * 86400.0 < 2.0;
    });
}

// The same span, flags and events; the instants bit for bit, or within
// `seconds` when given.
void expectSameEvents(const Astro::RiseSetData& a, const Astro::RiseSetData& b, double seconds = 0.0)
{
    EXPECT_EQ(a.getTransitionsStartDateTD(), b.getTransitionsStartDateTD());
    EXPECT_EQ(a.getTransitionsEndDateTD(), b.getTransitionsEndDateTD());
    EXPECT_EQ(a.isUpAtStartDate(), b.isUpAtStartDate());
    EXPECT_EQ(a.isFastMoving(), b.isFastMoving());
    ASSERT_EQ(a.getTransitions().size(), b.getTransitions().size());
    for (std::size_t i = 0; i < a.getTransitions().size(); ++i) {
        EXPECT_EQ(a.getTransitions()[i]._type, b.getTransitions()[i]._type) << i;
        if (seconds == 0.0) {
            EXPECT_EQ(a.getTransitions()[i]._julianDateTD, b.getTransitions()[i]._julianDateTD) << i;
        } else {
            EXPECT_NEAR(a.getTransitions()[i]._julianDateTD, b.getTransitions()[i]._julianDateTD, seconds / 86400.0)
                << i;
        }
    }
}

class DayRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
        for (const char* key : {Widget::kLongitudeKey, Widget::kLatitudeKey, Widget::kElevationKey})
            Application::sharedDefaults().removeObjectForKey(key);
    }
    void TearDown() override
    {
        Platform::Clock::useSystemClock();
        Platform::Bundle::mainBundle().setResourcesDirectory("");
        Application::setApplicationTimeZone(nullptr);
    }
};

TEST_F(DayRecordsTest, TheStoredLocationOrWhyThereIsNone)
{
    struct Row {
        const char* name;
        Value longitude, latitude, elevation;
        std::optional<Widget::ObserverLocation> want;
        const char* messageHolds; // for a failure, besides the store's path
    };
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const Value lon = Value::ofDouble(-0.0005), lat = Value::ofDouble(51.4769);
    const Row rows[] = {
        {"all three", lon, lat, Value::ofDouble(46.0), kGreenwich, nullptr},
        {"no elevation", Value::ofDouble(12.5), lat, Value(), Widget::ObserverLocation{12.5, 51.4769, 0.0}, nullptr},
        {"whole numbers", Value::ofInteger(7), Value::ofInteger(-45), Value(),
         Widget::ObserverLocation{7.0, -45.0, 0.0}, nullptr},
        {"the edges of the ranges", Value::ofDouble(-180.0), Value::ofDouble(90.0), Value::ofDouble(-12000.0),
         Widget::ObserverLocation{-180.0, 90.0, -12000.0}, nullptr},
        {"no longitude", Value(), Value::ofDouble(10.0), Value(), std::nullopt,
         "no longitude stored under viewer_longitude in "},
        {"longitude as text", Value::ofText("-0.0005"), lat, Value(), std::nullopt,
         "the longitude stored under viewer_longitude is not a number (\"-0.0005\") in "},
        {"longitude as data", Value::ofData({1, 2, 3}), lat, Value(), std::nullopt, "(<3 bytes>)"},
        // Another writer can leave numbers no place has; each is no location,
        // never an update for a place nobody chose.
        {"no latitude", lon, Value(), Value(), std::nullopt, "no latitude stored under viewer_latitude in "},
        {"latitude as text", lon, Value::ofText("north"), Value(), std::nullopt,
         "the latitude stored under viewer_latitude is not a number (\"north\") in "},
        {"NaN longitude", Value::ofDouble(nan), lat, Value(), std::nullopt,
         "the longitude stored under viewer_longitude is not a longitude from -180 to 180 degrees (nan) in "},
        {"longitude past 180", Value::ofDouble(180.5), lat, Value(), std::nullopt,
         "is not a longitude from -180 to 180 degrees (180.5)"},
        {"infinite latitude", lon, Value::ofDouble(-inf), Value(), std::nullopt,
         "the latitude stored under viewer_latitude is not a latitude from -90 to 90 degrees (-inf) in "},
        {"latitude past the pole", lon, Value::ofInteger(91), Value(), std::nullopt,
         "is not a latitude from -90 to 90 degrees (91)"},
        {"NaN elevation", lon, lat, Value::ofDouble(nan), std::nullopt,
         "the elevation stored under viewer_elevation is not an elevation from -12000 to 100000 metres (nan) in "},
        {"elevation in orbit", lon, lat, Value::ofDouble(4e5), std::nullopt, "metres (4e+05)"},
        {"elevation as text", lon, lat, Value::ofText("46 m"), std::nullopt,
         "the elevation stored under viewer_elevation is not a number (\"46 m\")"},
    };
    Platform::UserDefaults& store = Application::sharedDefaults();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(store.setObject(row.longitude, Widget::kLongitudeKey));
        ASSERT_TRUE(store.setObject(row.latitude, Widget::kLatitudeKey));
        ASSERT_TRUE(store.setObject(row.elevation, Widget::kElevationKey));
        const Widget::Outcome<Widget::ObserverLocation> read = Widget::storedLocation(store);
        if (row.want) {
            ASSERT_TRUE(read) << read.failure().message;
            EXPECT_EQ(read->longitude, row.want->longitude);
            EXPECT_EQ(read->latitude, row.want->latitude);
            EXPECT_EQ(read->elevation, row.want->elevation);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.failure().reason, Reason::noLocation);
            EXPECT_NE(read.failure().message.find(row.messageHolds), std::string::npos) << read.failure().message;
            EXPECT_NE(read.failure().message.find(store.path()), std::string::npos) << read.failure().message;
        }
    }
}

TEST_F(DayRecordsTest, AStoreThatCannotBeReadIsNotMistakenForAnEmptyOne)
{
    SettingsTest::ScratchDirectory directory;
    const std::string file = directory.file("damaged.sqlite");
    SettingsTest::writeFile(file, "this is no database");
    Platform::UserDefaults::setSettingsDirectory(directory.path());
    const std::shared_ptr<Platform::UserDefaults> damaged = Platform::UserDefaults::initWithSuiteName("damaged");
    Platform::UserDefaults::setSettingsDirectory(gSettings->directory().path());

    const Widget::Outcome<Widget::ObserverLocation> read = Widget::storedLocation(*damaged);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().reason, Reason::storeUnusable);
    EXPECT_NE(read.failure().message.find(file), std::string::npos) << read.failure().message;
}

TEST_F(DayRecordsTest, TheRecordsCoverTheLocalDayOfTheInstantAndTheFileIsClosedAgain)
{
    OwnScene own;
    // Any instant of the day names the same day: 00:30 and 23:30 on a day
    // whose offset does not change.
    const double morning = julianDateTD(2024, 3, 5, 0, 30);
    const double evening = julianDateTD(2024, 3, 5, 23, 30);
    const Widget::Outcome<Widget::DayRecords> day = own.records(morning, kGreenwich);
    ASSERT_TRUE(day) << day.failure().message;
    EXPECT_FALSE(own.file.isOpen());
    EXPECT_EQ(day->localDay.startTD,
              Calendar::localDayOfInstant(*Platform::TimeZone::timeZoneWithName("Europe/London"), morning).startTD);
    EXPECT_NEAR(Calendar::convertTDTToUTC(day->localDay.startTD), julianDateUTC(2024, 3, 5, 0, 0), 1e-3 / 86400.0);
    EXPECT_TRUE(day->location == kGreenwich);
    EXPECT_EQ(own.scene.viewer->getLongitude(), kGreenwich.longitude);
    EXPECT_EQ(own.scene.viewer->getLatitude(), kGreenwich.latitude);
    for (const Astro::RiseSetData* record : {&day->sun, &day->moon}) {
        EXPECT_EQ(record->getTransitionsStartDateTD(), day->localDay.startTD);
        EXPECT_EQ(record->getTransitionsEndDateTD(), day->localDay.startTD + 1.0);
        int risesAndSets = 0;
        for (const Astro::Transition& event : record->getTransitions()) risesAndSets += Astro::isRiseOrSet(event._type);
        EXPECT_EQ(risesAndSets, 2);
    }

    OwnScene other;
    const Widget::Outcome<Widget::DayRecords> later = other.records(evening, kGreenwich);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->localDay.startTD, day->localDay.startTD);
    expectSameEvents(later->sun, day->sun);
    expectSameEvents(later->moon, day->moon);
}

// The records span the day the request names: from its first instant, 24
// hours and the search's hour after them, whatever the day lasts, and a
// date the zone skips has no records.
TEST_F(DayRecordsTest, TheRecordsSpanTheRequestsDay)
{
    OwnScene own;
    struct Row {
        const char* name;
        const char* zone;
        int instant[5]; // UTC: year, month, day, hour, minute
    };
    const Row rows[] = {
        {"an ordinary day", "Europe/London", {2024, 3, 5, 9, 0}},
        {"23 hours", "Europe/London", {2024, 3, 31, 12, 0}},
        {"25 hours", "Europe/London", {2024, 10, 27, 12, 0}},
        {"a skipped midnight", "America/Santiago", {2024, 9, 8, 12, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double instantTD
            = julianDateTD(row.instant[0], row.instant[1], row.instant[2], row.instant[3], row.instant[4]);
        const Calendar::LocalDay expected
            = Calendar::localDayOfInstant(*Platform::TimeZone::timeZoneWithName(row.zone), instantTD);
        const Widget::Outcome<Widget::DayRecords> day = own.records(instantTD, kGreenwich, {}, row.zone);
        ASSERT_TRUE(day) << day.failure().message;
        EXPECT_EQ(day->localDay.startTD, expected.startTD);
        EXPECT_EQ(day->localDay.endTD, expected.endTD);
        EXPECT_EQ(day->sun.getTransitionsStartDateTD(), expected.startTD);
        EXPECT_EQ(day->moon.getTransitionsEndDateTD(), expected.startTD + 1.0);
    }

    const Platform::TimeZone::Ptr apia = Platform::TimeZone::timeZoneWithName("Pacific/Apia");
    const Widget::DayRecordsRequest skipped
        = Widget::DayRecordsRequest::forDayNumber(apia, Calendar::dayMonthYearToDays(30, 12, 2011, true), kGreenwich);
    const Widget::Outcome<Widget::DayRecords> none = Widget::recordsOfLocalDay(
        Widget::DayRecordsScene{own.file, *own.scene.sun, *own.scene.moon, *own.scene.viewer}, skipped);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().reason, Reason::daySkipped);
    EXPECT_NE(none.failure().message.find("Pacific/Apia jump over the whole of 2011-12-30"), std::string::npos)
        << none.failure().message;
    // Its neighbours are days, the next one beginning where the skipped one
    // would have.
    EXPECT_FALSE(skipped.dayAfter(1).day.isSkipped());
    EXPECT_EQ(skipped.dayAfter(1).day.startTD, skipped.day.startTD);
    EXPECT_FALSE(skipped.dayAfter(-1).day.isSkipped());
}

TEST_F(DayRecordsTest, AReusedSceneGivesWhatAFreshSceneGives)
{
    // The widget and the event listing keep one scene across days and
    // places: nothing of an earlier day or place may leak into a later one.
    const double march5 = julianDateTD(2024, 3, 5, 9, 0);
    const double march6 = julianDateTD(2024, 3, 6, 9, 0);
    OwnScene reused;
    ASSERT_TRUE(reused.records(march5, kGreenwich));
    ASSERT_TRUE(reused.records(march6, kLisbon));
    const Widget::Outcome<Widget::DayRecords> again = reused.records(march5, kGreenwich);
    OwnScene fresh;
    const Widget::Outcome<Widget::DayRecords> first = fresh.records(march5, kGreenwich);
    ASSERT_TRUE(again);
    ASSERT_TRUE(first);
    expectSameEvents(again->sun, first->sun);
    expectSameEvents(again->moon, first->moon);
}

TEST_F(DayRecordsTest, TheWidgetShowsTheRecordsOfTheEntryPoint)
{
    Platform::UserDefaults& store = Application::sharedDefaults();
    store.setDouble(kGreenwich.longitude, Widget::kLongitudeKey);
    store.setDouble(kGreenwich.latitude, Widget::kLatitudeKey);
    store.setDouble(kGreenwich.elevation, Widget::kElevationKey);
    // 2024-03-05 09:00 UTC.
    Platform::Clock::setFixedTime(731408400.0);

    TodayViewController controller(Widget::systemPreciseClock().get());
    ASSERT_NE(controller.initWithCoder(Platform::Coder("MainInterface")), nullptr);
    unsigned long result = 99;
    controller.widgetPerformUpdateWithCompletionHandler(
        Platform::CompletionHandler([&](unsigned long r) { result = r; }));
    ASSERT_EQ(result, Platform::NCUpdateResultNewData);

    // The request the widget made, asked again: the same records.
    ASSERT_TRUE(controller.dayRequest());
    EXPECT_TRUE(controller.dayRequest()->location == kGreenwich);
    OwnScene own;
    const Widget::Outcome<Widget::DayRecords> day = Widget::recordsOfLocalDay(
        Widget::DayRecordsScene{own.file, *own.scene.sun, *own.scene.moon, *own.scene.viewer},
        *controller.dayRequest());
    ASSERT_TRUE(day) << day.failure().message;
    EXPECT_TRUE(day->location == kGreenwich);
    EXPECT_EQ(controller.localMidnightJulianDateTD(), day->localDay.startTD);
    expectSameEvents(controller.sunRiseSetData(), day->sun);
    expectSameEvents(controller.moonRiseSetData(), day->moon);
}

TEST_F(DayRecordsTest, FailuresNameWhatIsMissingOrWrong)
{
    const double nowTD = julianDateTD(2024, 3, 5, 9, 0);
    SettingsTest::ScratchDirectory resources;
    Platform::Bundle::mainBundle().setResourcesDirectory(resources.path());

    struct Row {
        const char* name;
        std::optional<std::string> fileContent; // none: no coefficient file
        Widget::ObserverLocation location;
        Reason reason;
        std::string messageHolds;
    };
    const Row rows[] = {
        {"no coefficient file", std::nullopt, kGreenwich, Reason::coefficientFileMissing,
         "the coefficient file VSOP87D.bin is missing from " + resources.path()},
        {"not a coefficient file", std::string("not a coefficient file"), kGreenwich, Reason::coefficientFileDamaged,
         "the coefficient file " + resources.file("VSOP87D.bin") + " is invalid: "},
        {"an empty file", std::string(), kGreenwich, Reason::coefficientFileDamaged,
         "the coefficient file " + resources.file("VSOP87D.bin") + " is invalid: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(resources.file("VSOP87D.bin"));
        if (row.fileContent) SettingsTest::writeFile(resources.file("VSOP87D.bin"), *row.fileContent);
        OwnScene own;
        const Widget::Outcome<Widget::DayRecords> day = own.records(nowTD, row.location);
        ASSERT_FALSE(day);
        EXPECT_EQ(day.failure().reason, row.reason);
        EXPECT_NE(day.failure().message.find(row.messageHolds), std::string::npos) << day.failure().message;
        EXPECT_FALSE(own.file.isOpen());
    }
}

// The precise records take their first guesses from samples of the
// apparent place, not from the documented search: the events must be those
// that refining the search's records gives, none gained or lost, at the
// same instants within the searches' tolerance (guesses seconds apart end
// a step or two apart), at a day in mid-latitudes, in the polar day with
// the Moon low, and on a day whose Moon sets and rises again minutes later.
TEST_F(DayRecordsTest, PreciseRecordsAreTheSearchsRecordsRefinedAndTheDefaultIsUntouched)
{
    struct Case {
        const char* what;
        Widget::ObserverLocation place;
        int year, month, day;
        const char* zone;
    };
    const Case cases[] = {
        {"Greenwich", kGreenwich, 2024, 3, 5, "Europe/London"},
        {"Longyearbyen, polar day", {15.65, 78.22, 0.0}, 2024, 6, 10, "Arctic/Longyearbyen"},
        {"62.2° N, the Moon down for seven minutes", {25.0, 62.197, 0.0}, 2025, 2, 9, "UTC"},
    };
    OwnScene own;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double nowTD = julianDateTD(c.year, c.month, c.day, 12, 0);
        const Widget::Outcome<Widget::DayRecords> plain = own.records(nowTD, c.place, {}, c.zone);
        const Widget::Outcome<Widget::DayRecords> precise
            = own.records(nowTD, c.place, {.precise = true, .clock = Widget::systemPreciseClock().get()}, c.zone);
        // Asked for the default again after a precise day, the same scene gives
        // the search's records bit for bit.
        const Widget::Outcome<Widget::DayRecords> plainAgain = own.records(nowTD, c.place, {}, c.zone);
        ASSERT_TRUE(plain && precise && plainAgain);
        EXPECT_FALSE(own.file.isOpen());
        expectSameEvents(plainAgain->sun, plain->sun);
        expectSameEvents(plainAgain->moon, plain->moon);
        EXPECT_TRUE(plain->twilight.empty());
        EXPECT_TRUE(precise->twilight.empty());

        // Precise: what refining the search's records gives, on the system's
        // leap-second clock and the IAU's orientation.
        Astro::RiseSetData sun = plain->sun;
        Astro::RiseSetData moon = plain->moon;
        ASSERT_TRUE(own.file.open(Application::getResourcePath(Widget::kCoefficientFileName)));
        own.scene.viewer->setLocation(c.place.longitude, c.place.latitude, c.place.elevation);
        const Astro::PreciseOptions options{.clock = Widget::systemPreciseClock().get(),
                                            .orientation = &Widget::preciseOrientation()};
        ASSERT_TRUE(sun.refineEvents(own.scene.sun.get(), own.scene.viewer.get(), options));
        ASSERT_TRUE(moon.refineEvents(own.scene.moon.get(), own.scene.viewer.get(), options));
        own.file.close();
        expectSameEvents(precise->sun, sun, 1e-3);
        expectSameEvents(precise->moon, moon, 1e-3);
    }
    // And refinement moved them: the Sun's transit by seconds, as a meridian
    // passage.
    const double nowTD = julianDateTD(2024, 3, 5, 9, 0);
    const Widget::Outcome<Widget::DayRecords> plain = own.records(nowTD, kGreenwich);
    const Widget::Outcome<Widget::DayRecords> precise
        = own.records(nowTD, kGreenwich, {.precise = true, .clock = Widget::systemPreciseClock().get()});
    ASSERT_TRUE(plain && precise);
    const auto transitOf = [](const Astro::RiseSetData& record) {
        for (const Astro::Transition& event : record.getTransitions())
            if (event._type == Astro::Transit) return event._julianDateTD;
        return 0.0;
    };
    EXPECT_GT(std::fabs(transitOf(precise->sun) - transitOf(plain->sun)) * 86400.0, 1.0);
}

// The request names the clock of the precise records: each clock gives
// what refining on that clock gives, and a clock whose TT runs 100 s
// further from UTC moves the Moon's events by seconds.
TEST_F(DayRecordsTest, TheRequestsClockDecidesThePreciseRecords)
{
    const double nowTD = julianDateTD(2024, 3, 5, 9, 0);
    // TAI − UTC 137 s from 2017 on, 100 s more than the table's.
    const Calendar::LeapSecondClock offset({{2457754.5, 137.0}}, 2461219.5);
    struct Case {
        const char* name;
        const Calendar::LeapSecondClock* clock;
    };
    const Case cases[] = {
        {"the system's", Widget::systemPreciseClock().get()},
        {"none: the documented polynomial", nullptr},
        {"a table 100 s off", &offset},
    };
    OwnScene own;
    const Widget::Outcome<Widget::DayRecords> plain = own.records(nowTD, kGreenwich);
    ASSERT_TRUE(plain);
    std::vector<Widget::DayRecords> precise;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Widget::Outcome<Widget::DayRecords> day
            = own.records(nowTD, kGreenwich, {.precise = true, .clock = c.clock});
        ASSERT_TRUE(day);
        Astro::RiseSetData moon = plain->moon;
        ASSERT_TRUE(own.file.open(Application::getResourcePath(Widget::kCoefficientFileName)));
        own.scene.viewer->setLocation(kGreenwich.longitude, kGreenwich.latitude, kGreenwich.elevation);
        ASSERT_TRUE(moon.refineEvents(own.scene.moon.get(), own.scene.viewer.get(),
                                      {.clock = c.clock, .orientation = &Widget::preciseOrientation()}));
        own.file.close();
        // The same events, from guesses of their own (see above).
        expectSameEvents(day->moon, moon, 1e-3);
        precise.push_back(*day);
    }
    const auto riseOf = [](const Astro::RiseSetData& record) {
        for (const Astro::Transition& event : record.getTransitions())
            if (event._type == Astro::Rise) return event._julianDateTD;
        return Math::kNaN;
    };
    EXPECT_GT(std::fabs(riseOf(precise[2].moon) - riseOf(precise[0].moon)) * 86400.0, 1.0);
}

// An event that the hourly search puts just before midnight and refinement
// just after it belongs to the day its precise instant falls in: it was
// listed only as "after the day's end" of the first day, the next day's
// records lacked it, and `next` skipped it for the following one, a day
// later. The three cases found so, and a sweep of high-latitude years in
// which each day's events after its end are the next day's.
TEST_F(DayRecordsTest, AnEventRefinedAcrossMidnightBelongsToTheDayItFallsIn)
{
    struct Case {
        const char* what;
        Widget::ObserverLocation place;
        int year, month, day;
        bool sun;
        Astro::TransitionType type;
        double secondsAfterMidnight; // UTC
    };
    const Case cases[] = {
        {"sunrise at 78.2232° N, 90° E", {90.0, 78.2232, 0.0}, 2024, 3, 19, true, Astro::Rise, 0.369},
        {"moonset at 65° N, 172° E", {172.0, 65.0, 0.0}, 2024, 1, 3, false, Astro::Set, 0.024},
        {"sunset at 89.9999° N", {0.0, 89.9999, 0.0}, 2075, 9, 25, true, Astro::Set, 704.094},
    };
    OwnScene own;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t dayNumber = Calendar::dayMonthYearToDays(c.day, c.month, c.year, true);
        const Widget::Outcome<Widget::DayRecords> before = own.preciseRecordsOfUTCDay(dayNumber - 1, c.place);
        const Widget::Outcome<Widget::DayRecords> day = own.preciseRecordsOfUTCDay(dayNumber, c.place);
        ASSERT_TRUE(day && before);
        const double instantTD
            = Calendar::convertUTCToTDT(julianDateUTC(c.year, c.month, c.day, 0, 0) + c.secondsAfterMidnight / 86400.0);
        EXPECT_TRUE(holds(c.sun ? day->sun : day->moon, c.type, instantTD)) << "the day lacks it";
        EXPECT_TRUE(holds(c.sun ? before->sun : before->moon, c.type, instantTD))
            << "the day before no longer lists it after its end";
        EXPECT_GE(instantTD, day->localDay.startTD);
    }

    // Each day's events after its end, up to the hour after, are the next
    // day's, at 65° to 78° north, a year at each place.
    int carried = 0;
    for (const Widget::ObserverLocation& place :
         {Widget::ObserverLocation{90.0, 78.2232, 0.0}, Widget::ObserverLocation{172.0, 65.0, 0.0},
          Widget::ObserverLocation{15.6, 78.2, 0.0}, Widget::ObserverLocation{-156.8, 71.3, 0.0}}) {
        const std::int32_t first = Calendar::dayMonthYearToDays(1, 1, 2024, true);
        Widget::Outcome<Widget::DayRecords> previous = own.preciseRecordsOfUTCDay(first - 1, place);
        ASSERT_TRUE(previous);
        for (std::int32_t dayNumber = first; dayNumber < first + 366; ++dayNumber) {
            Widget::Outcome<Widget::DayRecords> day = own.preciseRecordsOfUTCDay(dayNumber, place);
            ASSERT_TRUE(day);
            for (const bool sun : {true, false}) {
                for (const Astro::Transition& event : (sun ? previous->sun : previous->moon).getTransitions()) {
                    if (event._julianDateTD < previous->localDay.endTD || event._julianDateTD >= day->localDay.endTD)
                        continue;
                    ++carried;
                    EXPECT_TRUE(holds(sun ? day->sun : day->moon, event._type, event._julianDateTD))
                        << (sun ? "Sun " : "Moon ") << "event " << event._type << " at JD " << event._julianDateTD
                        << " TD, after the end of day " << previous->localDay.isoDate() << ", is missing from the next";
                }
                for (const Astro::Transition& event : (sun ? day->sun : day->moon).getTransitions())
                    EXPECT_GE(event._julianDateTD, day->localDay.startTD) << day->localDay.isoDate();
            }
            previous = std::move(day);
        }
    }
    EXPECT_GT(carried, 0);
}

TEST_F(DayRecordsTest, TwilightCoversTheRecordsSpanAndTheHourAfter)
{
    OwnScene own;
    // Greenwich on an ordinary day: the six, dawns before sunrise, dusks
    // after sunset.
    const Widget::Outcome<Widget::DayRecords> day
        = own.records(julianDateTD(2024, 3, 5, 9, 0), kGreenwich, {.twilight = true});
    ASSERT_TRUE(day) << day.failure().message;
    std::vector<Astro::TwilightType> types;
    for (const Astro::TwilightEvent& event : day->twilight) {
        types.push_back(event._type);
        EXPECT_GE(event._julianDateTD, day->localDay.startTD);
        EXPECT_LT(event._julianDateTD, day->sun.getTransitionsEndDateTD() + 1.0 / 24.0);
    }
    EXPECT_EQ(types,
              (std::vector<Astro::TwilightType>{Astro::AstronomicalDawn, Astro::NauticalDawn, Astro::CivilDawn,
                                                Astro::CivilDusk, Astro::NauticalDusk, Astro::AstronomicalDusk}));
    EXPECT_TRUE(std::is_sorted(day->twilight.begin(), day->twilight.end(),
                               [](const auto& a, const auto& b) { return a._julianDateTD < b._julianDateTD; }));
    // Twilight alone leaves the records as the search made them.
    const Widget::Outcome<Widget::DayRecords> plain = own.records(julianDateTD(2024, 3, 5, 9, 0), kGreenwich);
    ASSERT_TRUE(plain);
    expectSameEvents(day->sun, plain->sun);

    // The day summer time ends, seen before the change, lasts 25 hours, one
    // more than the records' span: far to the west of the zone's meridian
    // the astronomical dusk falls in that last hour (23:34 UTC), and belongs
    // to the day.
    const Widget::ObserverLocation west{-75.0, 40.0, 0.0};
    const Widget::Outcome<Widget::DayRecords> longDay
        = own.records(julianDateTD(2024, 10, 27, 0, 30), west, {.twilight = true});
    ASSERT_TRUE(longDay);
    EXPECT_NEAR((longDay->localDay.endTD - longDay->localDay.startTD) * 24.0, 25.0, 1e-6);
    ASSERT_FALSE(longDay->twilight.empty());
    const Astro::TwilightEvent& last = longDay->twilight.back();
    EXPECT_EQ(last._type, Astro::AstronomicalDusk);
    EXPECT_GT(last._julianDateTD, longDay->sun.getTransitionsEndDateTD());
    EXPECT_LT(last._julianDateTD, longDay->localDay.endTD);
}

TEST_F(DayRecordsTest, WithoutApparentPlacesThePreciseModeFailsRatherThanShowTheSearchsTimes)
{
    // An observer standing on the root instead of the rotating Earth: the
    // search still runs, but there is no apparent place to refine against.
    OwnScene own;
    Retainer<Astro::SimpleViewer> misplaced(new Astro::SimpleViewer(own.scene.solarSystem.get()));
    const Widget::DayRecordsScene scene{own.file, *own.scene.sun, *own.scene.moon, *misplaced};
    const double nowTD = julianDateTD(2024, 3, 5, 9, 0);
    const Platform::TimeZone::Ptr london = Platform::TimeZone::timeZoneWithName("Europe/London");
    EXPECT_TRUE(Widget::recordsOfLocalDay(scene, Widget::DayRecordsRequest::forInstant(london, nowTD, kGreenwich)));
    for (const Widget::DayRecordsOptions& options :
         {Widget::DayRecordsOptions{.precise = true, .clock = Widget::systemPreciseClock().get()},
          Widget::DayRecordsOptions{.twilight = true, .clock = Widget::systemPreciseClock().get()}}) {
        const Widget::Outcome<Widget::DayRecords> day = Widget::recordsOfLocalDay(
            scene, Widget::DayRecordsRequest::forInstant(london, nowTD, kGreenwich, options));
        ASSERT_FALSE(day);
        EXPECT_EQ(day.failure().reason, Reason::preciseUnavailable);
        EXPECT_NE(day.failure().message.find("no apparent places"), std::string::npos) << day.failure().message;
        EXPECT_FALSE(own.file.isOpen());
    }
}

} // namespace
