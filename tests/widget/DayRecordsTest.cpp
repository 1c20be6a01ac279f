// The one entry point for a day's records: the location it reads and the
// reasons it gives, the span and the file it maps, and that a scene reused
// across days and places (as the widget and the event listing reuse theirs)
// gives the records a fresh scene gives.
#include "widget/DayRecords.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/TimeZone.h"
#include "settings/SharedDefaults.h"
#include "tests/platform/SettingsTestSupport.h"
#include "widget/SolarSystemScene.h"
#include "widget/TodayViewController.h"

namespace {

using Platform::Value;
using Reason = Widget::DayRecordsFailure::Reason;

// One scratch settings directory for the whole program: the shared store is
// created once per process.
class SettingsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Platform::UserDefaults::setSettingsDirectory(directory.path()); }
  SettingsTest::ScratchDirectory directory;
};
SettingsEnvironment* const gSettings =
    static_cast<SettingsEnvironment*>(::testing::AddGlobalTestEnvironment(new SettingsEnvironment));

// Julian date UTC, and TD, of a UTC clock time.
double julianDateUTC(int year, int month, int day, int hour, int minute) {
  std::tm tm = {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return 2440587.5 + static_cast<double>(timegm(&tm)) / 86400.0;
}
double julianDateTD(int year, int month, int day, int hour, int minute) {
  return Calendar::convertUTCToTDT(julianDateUTC(year, month, day, hour, minute));
}

const Widget::ObserverLocation kGreenwich{-0.0005, 51.4769, 46.0};
const Widget::ObserverLocation kLisbon{-9.1393, 38.7223, 0.0};

// A scene of its own with the file it reads, as the event listing has it.
struct OwnScene {
  Astro::VSOP::VSOPBinaryFile file;
  Widget::SolarSystemScene scene{&file};
  // The records of the local day of instantTD at the location (none: the
  // stored one).
  Widget::Outcome<Widget::DayRecords> records(double instantTD,
                                              std::optional<Widget::ObserverLocation> location = std::nullopt) {
    return Widget::recordsOfLocalDay(Widget::DayRecordsScene{file, *scene.sun, *scene.moon, *scene.viewer},
                                     {.instantTD = instantTD, .location = location});
  }
};

void expectSameEvents(const Astro::RiseSetData& a, const Astro::RiseSetData& b) {
  EXPECT_EQ(a.getTransitionsStartDateTD(), b.getTransitionsStartDateTD());
  EXPECT_EQ(a.getTransitionsEndDateTD(), b.getTransitionsEndDateTD());
  EXPECT_EQ(a.isUpAtStartDate(), b.isUpAtStartDate());
  EXPECT_EQ(a.isFastMoving(), b.isFastMoving());
  ASSERT_EQ(a.getTransitions().size(), b.getTransitions().size());
  for (std::size_t i = 0; i < a.getTransitions().size(); ++i) {
    EXPECT_EQ(a.getTransitions()[i]._type, b.getTransitions()[i]._type) << i;
    EXPECT_EQ(a.getTransitions()[i]._julianDateTD, b.getTransitions()[i]._julianDateTD) << i;
  }
}

class DayRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
    for (const char* key : {Widget::kLongitudeKey, Widget::kLatitudeKey, Widget::kElevationKey})
      Application::sharedDefaults().removeObjectForKey(key);
  }
  void TearDown() override {
    Platform::Clock::useSystemClock();
    Platform::Bundle::mainBundle().setResourcesDirectory("");
    Application::setApplicationTimeZone(nullptr);
  }
};

TEST_F(DayRecordsTest, TheStoredLocationOrWhyThereIsNone) {
  struct Row {
    const char* name;
    Value longitude, latitude, elevation;
    std::optional<Widget::ObserverLocation> want;
    const char* messageHolds;  // for a failure, besides the store's path
  };
  const Row rows[] = {
      {"all three", Value::ofDouble(-0.0005), Value::ofDouble(51.4769), Value::ofDouble(46.0), kGreenwich, nullptr},
      {"longitude only", Value::ofDouble(12.5), Value(), Value(), Widget::ObserverLocation{12.5, 0.0, 0.0}, nullptr},
      {"whole numbers", Value::ofInteger(7), Value::ofInteger(-45), Value(), Widget::ObserverLocation{7.0, -45.0, 0.0},
       nullptr},
      {"no longitude", Value(), Value::ofDouble(10.0), Value(), std::nullopt, "no longitude stored in "},
      {"longitude as text", Value::ofText("-0.0005"), Value::ofDouble(10.0), Value(), std::nullopt,
       "the stored longitude is not a number (\"-0.0005\") in "},
      {"longitude as data", Value::ofData({1, 2, 3}), Value(), Value(), std::nullopt, "(<3 bytes>)"},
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

TEST_F(DayRecordsTest, AStoreThatCannotBeReadIsNotMistakenForAnEmptyOne) {
  SettingsTest::ScratchDirectory directory;
  const std::string file = directory.file("damaged.sqlite");
  SettingsTest::writeFile(file, "this is no database");
  Platform::UserDefaults::setSettingsDirectory(directory.path());
  const std::shared_ptr<Platform::UserDefaults> damaged = Platform::UserDefaults::initWithSuiteName("damaged");
  Platform::UserDefaults::setSettingsDirectory(gSettings->directory.path());

  const Widget::Outcome<Widget::ObserverLocation> read = Widget::storedLocation(*damaged);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.failure().reason, Reason::storeUnusable);
  EXPECT_NE(read.failure().message.find(file), std::string::npos) << read.failure().message;
}

TEST_F(DayRecordsTest, TheRecordsCoverTheLocalDayOfTheInstantAndTheFileIsClosedAgain) {
  OwnScene own;
  // Any instant of the day names the same day: 00:30 and 23:30 on a day
  // whose offset does not change.
  const double morning = julianDateTD(2024, 3, 5, 0, 30);
  const double evening = julianDateTD(2024, 3, 5, 23, 30);
  const Widget::Outcome<Widget::DayRecords> day = own.records(morning, kGreenwich);
  ASSERT_TRUE(day) << day.failure().message;
  EXPECT_FALSE(own.file.isOpen());
  EXPECT_EQ(day->localMidnightTD, Widget::localMidnightTD(morning));
  EXPECT_NEAR(Calendar::convertTDTToUTC(day->localMidnightTD), julianDateUTC(2024, 3, 5, 0, 0), 1e-3 / 86400.0);
  EXPECT_TRUE(day->location == kGreenwich);
  EXPECT_EQ(own.scene.viewer->getLongitude(), kGreenwich.longitude);
  EXPECT_EQ(own.scene.viewer->getLatitude(), kGreenwich.latitude);
  for (const Astro::RiseSetData* record : {&day->sun, &day->moon}) {
    EXPECT_EQ(record->getTransitionsStartDateTD(), day->localMidnightTD);
    EXPECT_EQ(record->getTransitionsEndDateTD(), day->localMidnightTD + 1.0);
    int risesAndSets = 0;
    for (const Astro::Transition& event : record->getTransitions()) risesAndSets += Astro::isRiseOrSet(event._type);
    EXPECT_EQ(risesAndSets, 2);
  }

  OwnScene other;
  const Widget::Outcome<Widget::DayRecords> later = other.records(evening, kGreenwich);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->localMidnightTD, day->localMidnightTD);
  expectSameEvents(later->sun, day->sun);
  expectSameEvents(later->moon, day->moon);
}

TEST_F(DayRecordsTest, AReusedSceneGivesWhatAFreshSceneGives) {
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

TEST_F(DayRecordsTest, TheWidgetShowsTheRecordsOfTheEntryPoint) {
  Platform::UserDefaults& store = Application::sharedDefaults();
  store.setDouble(kGreenwich.longitude, Widget::kLongitudeKey);
  store.setDouble(kGreenwich.latitude, Widget::kLatitudeKey);
  store.setDouble(kGreenwich.elevation, Widget::kElevationKey);
  // 2024-03-05 09:00 UTC.
  Platform::Clock::setFixedTime(731408400.0);

  TodayViewController controller;
  ASSERT_NE(controller.initWithCoder(Platform::Coder("MainInterface")), nullptr);
  unsigned long result = 99;
  controller.widgetPerformUpdateWithCompletionHandler(
      Platform::CompletionHandler([&](unsigned long r) { result = r; }));
  ASSERT_EQ(result, Platform::NCUpdateResultNewData);

  // No location in the request: the stored one, as the widget reads it.
  OwnScene own;
  const Widget::Outcome<Widget::DayRecords> day =
      own.records(Calendar::getCurrentJulianDateTD());
  ASSERT_TRUE(day) << day.failure().message;
  EXPECT_TRUE(day->location == kGreenwich);
  EXPECT_EQ(controller.localMidnightJulianDateTD(), day->localMidnightTD);
  expectSameEvents(controller.sunRiseSetData(), day->sun);
  expectSameEvents(controller.moonRiseSetData(), day->moon);
}

TEST_F(DayRecordsTest, FailuresNameWhatIsMissingOrWrong) {
  const double nowTD = julianDateTD(2024, 3, 5, 9, 0);
  SettingsTest::ScratchDirectory resources;
  Platform::Bundle::mainBundle().setResourcesDirectory(resources.path());

  struct Row {
    const char* name;
    std::optional<std::string> fileContent;  // none: no coefficient file
    std::optional<Widget::ObserverLocation> location;
    Reason reason;
    std::string messageHolds;
  };
  const Row rows[] = {
      // The location is looked at first: without one the file is not
      // even looked for.
      {"no location stored", std::nullopt, std::nullopt, Reason::noLocation, "no longitude stored"},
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

}  // namespace
