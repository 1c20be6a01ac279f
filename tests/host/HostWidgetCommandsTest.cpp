// The host program's widget commands run as a user runs them: storing a
// location, updating and appearing, listing events, watching, and what
// happens with bad input, a missing coefficient file, damaged stored text
// and a settings directory that cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::RunResult;
using HostTest::runHost;

// Seconds since 1970 of the civil time "YYYY-MM-DDTHH:MM:SS[.fff]" that
// begins the text, read as UTC.
double civilSeconds(const std::string& text) {
  std::tm tm = {};
  strptime(text.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  const double fraction = text.size() > 19 && text[19] == '.' ? std::stod("0" + text.substr(19, 4)) : 0.0;
  return static_cast<double>(timegm(&tm)) + fraction;
}

int lineCount(const std::string& text) {
  int count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

class HostWidgetCommandsTest : public ::testing::Test {
 protected:
  // The global options of every run: this test's settings, a fixed zone and
  // instant (2024-03-05 09:00 at Greenwich).
  std::vector<std::string> with(std::vector<std::string> arguments) const {
    std::vector<std::string> line = {"--settings-dir", _settings.path(), "--time-zone", "Europe/London",
                                     "--now",          "2024-03-05T09:00:00Z"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
  }
  RunResult run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) const {
    return runHost(with(arguments), environment);
  }
  void storeGreenwich() const {
    const RunResult stored = run({"set-location", "--latitude", "51.4769", "--longitude", "-0.0005", "--elevation", "46"});
    ASSERT_EQ(stored.status, 0) << stored.err;
  }
  const std::string& settings() const { return _settings.path(); }

 private:
  SettingsTest::ScratchDirectory _settings;
};

TEST_F(HostWidgetCommandsTest, EveryCommandHasItsUsage) {
  struct Row {
    const char* command;
    std::vector<const char*> items;
  };
  const Row rows[] = {
      {"set-location", {"--latitude DEG", "--longitude DEG", "--elevation M"}},
      {"update", {"--png FILE"}},
      {"appear", {"--png FILE"}},
      {"events", {"--date YYYY-MM-DD", "--days N", "--latitude DEG", "--json"}},
      {"watch", {"--interval SECONDS", "--png FILE"}},
  };
  const RunResult program = runHost({"--help"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    EXPECT_NE(program.out.find(std::string("  ") + row.command + " "), std::string::npos);
    const RunResult usage = runHost({row.command, "--help"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.out.rfind(std::string("usage: corvala-widget ") + row.command, 0), 0u) << usage.out;
    for (const char* item : row.items) EXPECT_NE(usage.out.find(item), std::string::npos) << item;
  }
}

TEST_F(HostWidgetCommandsTest, BadLocationsAreRefusedAndNothingIsWritten) {
  struct Row {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Row rows[] = {
      {{"--latitude", "90.5", "--longitude", "0"}, "--latitude needs a latitude from -90 to 90"},
      {{"--latitude", "-91", "--longitude", "0"}, "--latitude needs a latitude"},
      {{"--latitude", "10", "--longitude", "180.01"}, "--longitude needs a longitude from -180 to 180"},
      {{"--latitude", "north", "--longitude", "0"}, "--latitude needs a number, not 'north'"},
      {{"--latitude", "10", "--longitude", "nan"}, "--longitude needs a number"},
      {{"--latitude", "10", "--longitude", "1", "--elevation", "1e9"}, "--elevation needs an elevation"},
      {{"--latitude", "10"}, "set-location needs --latitude and --longitude"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> arguments = {"set-location"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const RunResult result = run(arguments);
    SCOPED_TRACE(result.err);
    EXPECT_EQ(result.status, 64);
    EXPECT_NE(result.err.find(row.message), std::string::npos);
    EXPECT_EQ(result.out, "");
  }
  // Still no location.
  const RunResult update = run({"update"});
  EXPECT_EQ(update.status, 2);
  EXPECT_NE(update.err.find("no longitude stored"), std::string::npos) << update.err;
}

TEST_F(HostWidgetCommandsTest, UpdateFailsWithOneLineUntilALocationIsStored) {
  const RunResult before = run({"update"});
  EXPECT_EQ(before.status, 2);
  EXPECT_EQ(before.out, "");
  EXPECT_EQ(lineCount(before.err), 1) << before.err;
  EXPECT_NE(before.err.find("no longitude stored"), std::string::npos) << before.err;

  storeGreenwich();
  const std::string png = settings() + "/widget.png";
  const RunResult after = run({"update", "--png", png});
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.err, "");
  // Plain lines (not a terminal): Sun first, then Moon.
  EXPECT_EQ(after.out.find('\x1b'), std::string::npos);
  ASSERT_EQ(lineCount(after.out), 4) << after.out;
  EXPECT_EQ(after.out.rfind("Sunrise ", 0), 0u) << after.out;
  EXPECT_LT(after.out.find("Sunset "), after.out.find("Moonrise "));
  const std::string bytes = SettingsTest::readFile(png);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");

  // Appearing shows the stored text; the global options may follow the
  // command.
  const RunResult appear = runHost({"appear", "--settings-dir", settings(), "--time-zone", "Europe/London"});
  EXPECT_EQ(appear.status, 0) << appear.err;
  EXPECT_EQ(appear.out, after.out);
}

TEST_F(HostWidgetCommandsTest, AppearWithNothingStoredShowsNoText) {
  const std::string png = settings() + "/appear.png";
  const RunResult appear = run({"appear", "--png", png});
  EXPECT_EQ(appear.status, 0) << appear.err;
  EXPECT_EQ(appear.out, "");
  EXPECT_TRUE(std::filesystem::exists(png));
}

TEST_F(HostWidgetCommandsTest, AMissingOrInvalidCoefficientFileFailsWithItsReason) {
  SettingsTest::ScratchDirectory resources;
  const std::string real = Platform::Bundle::mainBundle().resourcesDirectory();
  for (const auto& entry : std::filesystem::directory_iterator(real))
    if (entry.path().filename() != "VSOP87D.bin")
      std::filesystem::create_directory_symlink(entry.path(), std::filesystem::path(resources.path()) / entry.path().filename());
  const std::vector<std::string> environment = {"CORVALA_RESOURCES=" + resources.path()};
  // A location given on the command line needs none stored: the reason is
  // the file, not the settings.
  const RunResult given = run({"events", "--latitude", "10", "--longitude", "20"}, environment);
  EXPECT_EQ(given.status, 2);
  EXPECT_NE(given.err.find("coefficient file VSOP87D.bin is missing"), std::string::npos) << given.err;

  storeGreenwich();
  for (const char* command : {"update", "events"}) {
    const RunResult missing = run({command}, environment);
    SCOPED_TRACE(command);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(lineCount(missing.err), 1) << missing.err;
    EXPECT_NE(missing.err.find("coefficient file VSOP87D.bin is missing"), std::string::npos) << missing.err;
  }
  SettingsTest::writeFile(resources.file("VSOP87D.bin"), "not a coefficient file");
  const RunResult invalid = run({"update"}, environment);
  EXPECT_EQ(invalid.status, 2);
  EXPECT_NE(invalid.err.find("is invalid"), std::string::npos) << invalid.err;
}

TEST_F(HostWidgetCommandsTest, DamagedStoredTextShowsNothingAndIsReplaced) {
  storeGreenwich();
  {
    Platform::UserDefaults::setSettingsDirectory(settings());
    Platform::UserDefaults& defaults = Application::sharedDefaults();
    ASSERT_TRUE(defaults.setObject(Platform::Value::ofData({'C', 'V', 'A', 'S', 1, 0xff, 0xff}), "rise_time_widget_text"));
  }
  const RunResult appear = run({"appear"});
  EXPECT_EQ(appear.status, 0) << appear.err;
  EXPECT_EQ(appear.out, "");
  const RunResult update = run({"update"});
  EXPECT_EQ(update.status, 0) << update.err;
  EXPECT_EQ(run({"appear"}).out, update.out);
  // The location survived.
  EXPECT_EQ(Application::sharedDefaults().doubleForKey("viewer_latitude"), 51.4769);
}

TEST_F(HostWidgetCommandsTest, ABadStoredLocationFailsWithItsKeyAndValueAndKeepsTheLastText) {
  storeGreenwich();
  const RunResult good = run({"update"});
  ASSERT_EQ(good.status, 0) << good.err;
  struct Row {
    const char* key;
    Platform::Value value;
    const char* message;
  };
  const Row rows[] = {
      {"viewer_latitude", Platform::Value::ofDouble(std::nan("")),
       "the latitude stored under viewer_latitude is not a latitude from -90 to 90 degrees (nan)"},
      {"viewer_longitude", Platform::Value::ofDouble(HUGE_VAL),
       "the longitude stored under viewer_longitude is not a longitude from -180 to 180 degrees (inf)"},
      {"viewer_elevation", Platform::Value::ofDouble(-2e4), "viewer_elevation is not an elevation"},
      {"viewer_latitude", Platform::Value(), "no latitude stored under viewer_latitude"},
  };
  Platform::UserDefaults::setSettingsDirectory(settings());
  Platform::UserDefaults& defaults = Application::sharedDefaults();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    storeGreenwich();
    ASSERT_TRUE(defaults.setObject(row.value, row.key));
    for (const char* command : {"update", "events"}) {
      SCOPED_TRACE(command);
      const RunResult failed = run({command});
      EXPECT_EQ(failed.status, 2);
      EXPECT_EQ(failed.out, "");
      EXPECT_EQ(lineCount(failed.err), 1) << failed.err;
      EXPECT_NE(failed.err.find(row.message), std::string::npos) << failed.err;
    }
    // The last good text is still what appears.
    EXPECT_EQ(run({"appear"}).out, good.out);
  }
}

TEST_F(HostWidgetCommandsTest, TheWidgetShowsOnlyTheDaysOwnEventsAndSaysWhenABodyIsUpOrDownAllDay) {
  struct Row {
    const char* zone;
    const char* latitude;
    const char* longitude;
    const char* now;
    std::vector<std::string> lines;  // each line begins so
  };
  const Row rows[] = {
      {"Europe/London", "51.4769", "-0.0005", "2026-01-09T12:00:00Z", {"Sunrise ", "Sunset ", "Moonset "}},
      {"Europe/Oslo", "69.6489", "18.9551", "2026-05-16T12:00:00Z", {"Sunrise ", "Moonrise "}},
      {"Europe/Oslo", "69.6489", "18.9551", "2026-01-02T12:00:00Z", {"Sun down all day", "Moon up all day"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.zone) + " " + row.now);
    ASSERT_EQ(run({"set-location", "--latitude", row.latitude, "--longitude", row.longitude}).status, 0);
    const RunResult update =
        runHost({"--settings-dir", settings(), "--time-zone", row.zone, "--now", row.now, "update"});
    ASSERT_EQ(update.status, 0) << update.err;
    ASSERT_EQ(lineCount(update.out), static_cast<int>(row.lines.size())) << update.out;
    std::size_t start = 0;
    for (const std::string& line : row.lines) {
      EXPECT_EQ(update.out.compare(start, line.size(), line), 0) << update.out;
      start = update.out.find('\n', start) + 1;
    }
  }
  // The listing keeps the moonrise of the 10th in the 9th's records, marked.
  const RunResult listed = runHost({"--time-zone", "Europe/London", "events", "--date", "2026-01-09", "--latitude",
                                    "51.4769", "--longitude", "-0.0005"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::size_t moonrise = listed.out.find("rise          JD 2461050.50");
  ASSERT_NE(moonrise, std::string::npos) << listed.out;
  const std::string line = listed.out.substr(moonrise, listed.out.find('\n', moonrise) - moonrise);
  EXPECT_NE(line.find("2026-01-10T00:01"), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 21), "(after the day's end)") << line;
}

TEST_F(HostWidgetCommandsTest, ASettingsDirectoryThatCannotBeWrittenIsReported) {
  // A directory below a plain file can never be made, not even by the
  // superuser; a read-only directory can, by anyone else.
  SettingsTest::writeFile(settings() + "/plain-file", "x");
  std::vector<std::string> unusable = {settings() + "/plain-file/settings"};
  if (geteuid() != 0) {
    unusable.push_back(settings() + "/locked");
    std::filesystem::create_directory(unusable.back());
    chmod(unusable.back().c_str(), 0500);
  }
  for (const std::string& directory : unusable) {
    SCOPED_TRACE(directory);
    const RunResult stored =
        runHost({"--settings-dir", directory, "set-location", "--latitude", "1", "--longitude", "2"});
    EXPECT_NE(stored.status, 0);
    EXPECT_EQ(lineCount(stored.err), 1) << stored.err;
    EXPECT_NE(stored.err.find("cannot store the location: " + directory), std::string::npos) << stored.err;
    const RunResult update = runHost({"--settings-dir", directory, "update"});
    EXPECT_EQ(update.status, 2);
    EXPECT_EQ(lineCount(update.err), 1) << update.err;
  }
}

TEST_F(HostWidgetCommandsTest, EventsListEveryEventOfTheDaysInJson) {
  const RunResult result = runHost({"--time-zone", "Europe/London", "events", "--date", "2024-03-30", "--days", "3",
                                    "--latitude", "51.4769", "--longitude", "-0.0005", "--elevation", "46", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(lineCount(result.out), 3) << result.out;
  std::size_t start = 0;
  const char* dates[] = {"2024-03-30", "2024-03-31", "2024-04-01"};
  for (const char* date : dates) {
    SCOPED_TRACE(date);
    const std::size_t end = result.out.find('\n', start);
    const Json day = Json::parse(result.out.substr(start, end - start));
    start = end + 1;
    EXPECT_EQ(HostTest::keys(day), (std::vector<std::string>{"date", "timeZone", "latitude", "longitude", "elevation", "sun", "moon"}));
    EXPECT_EQ(day.at("date").get<std::string>(), date);
    EXPECT_EQ(day.at("timeZone").get<std::string>(), "Europe/London");
    EXPECT_EQ(day.at("latitude").get<double>(), 51.4769);
    EXPECT_EQ(day.at("elevation").get<double>(), 46.0);
    for (const char* body : {"sun", "moon"}) {
      const Json& record = day.at(body);
      EXPECT_EQ(HostTest::keys(record), (std::vector<std::string>{"upAtStart", "isFastMoving", "events"}));
      double previous = 0.0;
      int risesAndSets = 0;
      for (const Json& event : record.at("events")) {
        EXPECT_EQ(HostTest::keys(event), (std::vector<std::string>{"type", "julianDateTD", "utc", "local", "localISO",
                                                                   "afterDayEnd"}));
        // The local reading with its offset is the UTC instant to the
        // second, and an event is after the day's end exactly when its
        // local date is the next day's.
        const std::string utc = event.at("utc").get<std::string>();
        const std::string local = event.at("localISO").get<std::string>();
        ASSERT_EQ(local.size(), 25u) << local;
        const int offsetMinutes = (local[19] == '-' ? -1 : 1) * (std::stoi(local.substr(20, 2)) * 60 + std::stoi(local.substr(23, 2)));
        // Summer time from 2024-03-31 01:00 UTC.
        EXPECT_EQ(offsetMinutes, civilSeconds(utc) >= 1711846800.0 ? 60 : 0) << local;
        EXPECT_NEAR(civilSeconds(local) - offsetMinutes * 60.0, std::round(civilSeconds(utc)), 0.0) << local << " " << utc;
        EXPECT_EQ(event.at("afterDayEnd").get<bool>(), local.substr(0, 10) != date) << local;
        const std::string type = event.at("type").get<std::string>();
        EXPECT_TRUE(type == "rise" || type == "set" || type == "transit" || type == "lowerTransit") << type;
        risesAndSets += type == "rise" || type == "set";
        EXPECT_GE(event.at("julianDateTD").get<double>(), previous);
        previous = event.at("julianDateTD").get<double>();
        EXPECT_EQ(event.at("utc").get<std::string>().size(), 24u) << event.at("utc").get<std::string>();
        EXPECT_EQ(event.at("utc").get<std::string>().back(), 'Z');
        EXPECT_FALSE(event.at("local").get<std::string>().empty());
      }
      EXPECT_GE(risesAndSets, 1) << body;
    }
  }
}

TEST_F(HostWidgetCommandsTest, EventsUseTheStoredLocationAndRefuseBadOptions) {
  const RunResult none = run({"events"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no longitude stored"), std::string::npos) << none.err;
  storeGreenwich();
  const RunResult stored = run({"events", "--json"});
  ASSERT_EQ(stored.status, 0) << stored.err;
  const Json day = Json::parse(stored.out);
  EXPECT_EQ(day.at("date").get<std::string>(), "2024-03-05");
  EXPECT_EQ(day.at("longitude").get<double>(), -0.0005);
  // The same day, named: the same events.
  const RunResult named = runHost({"--settings-dir", settings(), "--time-zone", "Europe/London", "events", "--date",
                                   "2024-03-05", "--json"});
  EXPECT_EQ(Json::parse(named.out).at("sun").at("events").size(), day.at("sun").at("events").size());

  const std::vector<std::vector<std::string>> refused = {
      {"events", "--days", "0"},
      {"events", "--days", "1.5"},
      {"events", "--days", "400"},
      {"events", "--date", "2024-02-30"},
      {"events", "--latitude", "10"},
      {"events", "--latitude", "100", "--longitude", "0"},
      {"watch", "--interval", "0"},
      {"update", "--png", ""},
  };
  for (const auto& arguments : refused) {
    const RunResult result = run(arguments);
    SCOPED_TRACE(arguments.back());
    EXPECT_EQ(result.status, 64) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(HostWidgetCommandsTest, WatchUpdatesUntilAskedToStop) {
  storeGreenwich();
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string outPath = settings() + "/watch-" + std::to_string(signal) + ".out";
    const std::string png = settings() + "/watch.png";
    std::vector<std::string> strings = {CORVALA_HOST_EXE};
    for (const std::string& a : with({"watch", "--interval", "0.2", "--png", png})) strings.push_back(a);
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      freopen(outPath.c_str(), "w", stdout);
      execv(argv[0], argv.data());
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Wait for at least two rounds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lineCount(SettingsTest::readFile(outPath)) < 9 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(lineCount(SettingsTest::readFile(outPath)), 9);
    EXPECT_TRUE(std::filesystem::exists(png));
  }
}

}  // namespace
