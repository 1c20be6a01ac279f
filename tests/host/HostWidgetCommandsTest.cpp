// The host program's widget commands run as a user runs them: storing a
// location, updating and appearing, listing events, watching, and what
// happens with bad input, a missing coefficient file, damaged stored text
// and a settings directory that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "tests/host/ConfinedDirectory.h"
#include "tests/host/HostRunner.h"
#include "tests/host/WidgetCommandFixture.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

// Seconds since 1970 of the civil time "YYYY-MM-DDTHH:MM:SS[.fff]" that
// begins the text, read as UTC.
double civilSeconds(const std::string& text)
{
    std::tm tm = {};
    strptime(text.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    const double fraction = text.size() > 19 && text[19] == '.' ? std::stod("0" + text.substr(19, 4)) : 0.0;
    return static_cast<double>(timegm(&tm)) + fraction;
}

int lineCount(const std::string& text)
{
    int count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

// `watch` (or any long-running command) as a child process, its standard
// output and standard error going to files.
class BackgroundRun {
public:
    // `environment`: "NAME=value" entries added to the test's own
    // environment, a bare "NAME" removing one.
    BackgroundRun(std::vector<std::string> arguments, std::string outPath, std::string errPath,
                  std::vector<std::string> environment = {})
        : _outPath(std::move(outPath)), _errPath(std::move(errPath))
    {
        arguments.insert(arguments.begin(), CORVALA_HOST_EXE);
        std::vector<char*> argv = SettingsTest::argvOf(arguments);
        _pid = fork();
        if (_pid == 0) {
            for (std::string& entry : environment) putenv(entry.data());
            freopen(_outPath.c_str(), "w", stdout);
            freopen(_errPath.c_str(), "w", stderr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~BackgroundRun()
    {
        if (_pid > 0) stop(SIGKILL);
    }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    bool started() const { return _pid > 0; }
    std::string output() const { return SettingsTest::readFile(_outPath); }
    std::string errors() const { return SettingsTest::readFile(_errPath); }
    // Polls until `ready` holds. The limit only stops a test whose program
    // hangs: it is far above what any wait here takes on a loaded machine.
    template<typename Ready> bool waitFor(Ready ready) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // Sends the signal and waits: the exit status, or -1 when the signal
    // ended the program.
    int stop(int signal)
    {
        kill(_pid, signal);
        int status = 0;
        const bool waited = waitpid(_pid, &status, 0) == _pid;
        _pid = -1;
        return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string _outPath;
    std::string _errPath;
    pid_t _pid = -1;
};

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The observatory's elevation, which these tests' times are for.
constexpr const char* kGreenwichElevation = "46";

class HostWidgetCommandsTest : public HostTest::WidgetCommandFixture {
protected:
    // Writes a value into the shared store, as the main application does.
    void storeSetting(const Platform::Value& value, const char* key) const
    {
        Platform::UserDefaults::setSettingsDirectory(settings());
        const auto store = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
        Platform::UserDefaults::setSettingsDirectory("");
        ASSERT_TRUE(store->setObject(value, key));
    }
    // The shared store's file.
    std::string storePath() const { return settings() + "/" + CORVALA_APP_GROUP_TEAM + ".sqlite"; }
    // "latitude longitude elevation" as stored, "-" for an absent value.
    std::string storedLocation() const
    {
        Platform::UserDefaults::setSettingsDirectory(settings());
        const auto store = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
        Platform::UserDefaults::setSettingsDirectory("");
        const auto values
            = store->dictionaryWithValuesForKeys({"viewer_latitude", "viewer_longitude", "viewer_elevation"});
        std::string text;
        for (const char* key : {"viewer_latitude", "viewer_longitude", "viewer_elevation"}) {
            const Platform::Value& value = values.at(key);
            if (!text.empty()) text += " ";
            text += value.isNumber() ? std::to_string(value.doubleValue()) : "-";
        }
        return text;
    }
};

TEST_F(HostWidgetCommandsTest, EveryCommandHasItsUsage)
{
    struct Row {
        const char* command;
        std::vector<const char*> items;
    };
    const Row rows[] = {
        {"set-location", {"--latitude DEG", "--longitude DEG", "--elevation M", "--place NAME", "--list"}},
        {"update", {"--png FILE"}},
        {"appear", {"--png FILE"}},
        {"events", {"--date YYYY-MM-DD", "--days N", "--latitude DEG", "--json"}},
        {"watch", {"--interval SECONDS", "--png FILE", "--notify MINUTES"}},
        {"bar", {"--format waybar|i3blocks|text|short", "--follow"}},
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

TEST_F(HostWidgetCommandsTest, BadLocationsAreRefusedAndNothingIsWritten)
{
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
        {{"--latitude", "10"}, "set-location needs --place NAME, or --latitude and --longitude"},
        {{"--place", "Oslo", "--latitude", "1"}, "option --place cannot be used with --latitude or --longitude"},
        {{"--list"}, "option --list needs --place NAME"},
        {{"--place", ""}, "option --place needs a place name"},
        {{"--place", "Os\x01lo"}, "option --place needs a place name"},
        {{"--place", "Os\xC3lo"}, "option --place needs a place name"},
        {{"--place", "Oslo", "--elevation", "high"}, "--elevation needs a number"},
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
    EXPECT_NE(update.err.find("No location set. Store one with: corvala-widget set-location"), std::string::npos)
        << update.err;
}

// Runs `strace` on the program, killing it (SIGKILL) at its n-th fdatasync,
// the disk sync of each commit. 1 when it was killed there, 0 when it got
// through, -1 when strace could not run it.
int runKilledAtSync(int n, const std::vector<std::string>& arguments)
{
    std::vector<std::string> line = {"strace",
                                     "-f",
                                     "-o",
                                     "/dev/null",
                                     "-e",
                                     "trace=fdatasync",
                                     "-e",
                                     "inject=fdatasync:signal=SIGKILL:when=" + std::to_string(n),
                                     CORVALA_HOST_EXE};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = SettingsTest::argvOf(line);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // The leak checker cannot work under a tracer.
        const char* asan = getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return 1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    return -1;
}

// The disk syncs (fdatasync, fsync) the program makes, counted by strace;
// -1 when strace could not run it or the program failed.
int syncsMadeBy(const std::vector<std::string>& arguments, const std::string& tracePath)
{
    std::vector<std::string> line = {"strace", "-f", "-o", tracePath, "-e", "trace=fdatasync,fsync", CORVALA_HOST_EXE};
    line.insert(line.end(), arguments.begin(), arguments.end());
    HostTest::RunOptions quiet;
    quiet.executable = "strace";
    // The leak checker cannot work under a tracer.
    const char* asan = getenv("ASAN_OPTIONS");
    quiet.environment = {"ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    if (HostTest::runHost(std::vector<std::string>(line.begin() + 1, line.end()), quiet).status != 0) return -1;
    int syncs = 0;
    std::istringstream trace(SettingsTest::readFile(tracePath));
    for (std::string call; std::getline(trace, call);) syncs += call.find("sync(") != std::string::npos;
    return syncs;
}

// A status bar asks every few seconds: an update or a bar line that shows
// what the store holds already writes nothing and syncs nothing, while a
// changed text is still written durably.
TEST_F(HostWidgetCommandsTest, AnUnchangedUpdateMakesNoDiskWrite)
{
    if (syncsMadeBy({"--help"}, settings() + "/help.trace") != 0)
        GTEST_SKIP() << "strace is missing or may not trace here";
    storeGreenwich(kGreenwichElevation);
    const std::string trace = settings() + "/update.trace";
    EXPECT_GT(syncsMadeBy(with({"update"}), trace), 0) << "the first text was not stored durably";
    EXPECT_EQ(syncsMadeBy(with({"update"}), trace), 0);
    EXPECT_EQ(syncsMadeBy(with({"bar"}), trace), 0);
    // An hour on, another text: stored again.
    const std::vector<std::string> later
        = {"--settings-dir", settings(), "--time-zone", "Europe/London", "--now", "2024-03-05T17:30:00Z", "update"};
    EXPECT_GT(syncsMadeBy(later, trace), 0);
    EXPECT_EQ(run({"appear"}).out, runHost(later).out);
}

// set-location killed at each of its disk syncs in turn, over no store and
// over a stored location: the store then holds the old location or the new
// one, never part of each.
TEST_F(HostWidgetCommandsTest, ASetLocationKilledAtAnyPointLeavesTheOldOrTheNewLocation)
{
    if (runKilledAtSync(1000, {"--help"}) != 0) GTEST_SKIP() << "strace is missing or may not trace here";
    const std::vector<std::string> newLocation
        = {"set-location", "--latitude", "11", "--longitude", "21", "--elevation", "31"};
    const std::string stored = "11.000000 21.000000 31.000000";
    for (const bool overOld : {false, true}) {
        SCOPED_TRACE(overOld ? "over a stored location" : "over no store");
        const std::string old = overOld ? "10.000000 20.000000 30.000000" : "- - -";
        int sync = 1;
        for (; sync < 50; ++sync) {
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storePath() + suffix);
            if (overOld) {
                ASSERT_EQ(run({"set-location", "--latitude", "10", "--longitude", "20", "--elevation", "30"}).status,
                          0);
            }
            const int killed = runKilledAtSync(sync, with(newLocation));
            ASSERT_NE(killed, -1) << "at sync " << sync;
            const std::string location = storedLocation();
            EXPECT_TRUE(location == old || location == stored) << "killed at sync " << sync << ": " << location;
            if (!killed) {
                EXPECT_EQ(location, stored);
                break;
            }
        }
        EXPECT_GT(sync, 1) << "never killed";
    }
}

TEST_F(HostWidgetCommandsTest, UpdateSaysHowToStoreALocationUntilOneIsStored)
{
    const RunResult before = run({"update"});
    EXPECT_EQ(before.status, 2);
    EXPECT_EQ(before.out, "");
    // The message, then the store's path on a line of its own.
    EXPECT_EQ(before.err,
              "corvala-widget: No location set. Store one with: corvala-widget set-location --place CITY "
              "(or --auto, or --latitude and --longitude)\ncorvala-widget: settings store: "
                  + storePath() + "\n");
    EXPECT_NE(before.err.find("No location set. Store one with: corvala-widget set-location"), std::string::npos)
        << before.err;

    storeGreenwich(kGreenwichElevation);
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

TEST_F(HostWidgetCommandsTest, AppearWithNothingStoredShowsNoText)
{
    const std::string png = settings() + "/appear.png";
    const RunResult appear = run({"appear", "--png", png});
    EXPECT_EQ(appear.status, 0) << appear.err;
    EXPECT_EQ(appear.out, "");
    EXPECT_TRUE(std::filesystem::exists(png));
}

TEST_F(HostWidgetCommandsTest, AMissingOrInvalidCoefficientFileFailsWithItsReason)
{
    SettingsTest::ScratchDirectory resources;
    const std::string real = Platform::Bundle::mainBundle().resourcesDirectory();
    for (const auto& entry : std::filesystem::directory_iterator(real))
        if (entry.path().filename() != "VSOP87D.bin")
            std::filesystem::create_directory_symlink(
                entry.path(), std::filesystem::path(resources.path()) / entry.path().filename());
    const std::vector<std::string> environment = {"CORVALA_RESOURCES=" + resources.path()};
    // A location given on the command line needs none stored: the reason is
    // the file, not the settings.
    const RunResult given = run({"events", "--latitude", "10", "--longitude", "20"}, environment);
    EXPECT_EQ(given.status, 2);
    EXPECT_NE(given.err.find("coefficient file VSOP87D.bin is missing"), std::string::npos) << given.err;

    storeGreenwich(kGreenwichElevation);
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
    // An empty file cannot even be mapped: the diagnostic names the file on
    // standard error and standard output stays clean for --json.
    SettingsTest::writeFile(resources.file("VSOP87D.bin"), "");
    const RunResult empty = run({"events", "--json"}, environment);
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("the file is empty"), std::string::npos) << empty.err;
    EXPECT_NE(empty.err.find(resources.file("VSOP87D.bin")), std::string::npos) << empty.err;
}

TEST_F(HostWidgetCommandsTest, DamagedStoredTextShowsNothingAndIsReplaced)
{
    storeGreenwich(kGreenwichElevation);
    {
        Platform::UserDefaults::setSettingsDirectory(settings());
        Platform::UserDefaults& defaults = Application::sharedDefaults();
        ASSERT_TRUE(
            defaults.setObject(Platform::Value::ofData({'C', 'V', 'A', 'S', 1, 0xff, 0xff}), "rise_time_widget_text"));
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

TEST_F(HostWidgetCommandsTest, ABadStoredLocationFailsWithItsKeyAndValueAndKeepsTheLastText)
{
    storeGreenwich(kGreenwichElevation);
    const RunResult good = run({"update"});
    ASSERT_EQ(good.status, 0) << good.err;
    struct Row {
        const char* key;
        Platform::Value value;
        const char* message;
        // Then stored in its place by hand, under the value's kind.
        const char* sqlValue = nullptr;
    };
    const Row rows[] = {
        {"viewer_latitude", Platform::Value::ofDouble(std::nan("")),
         "the latitude stored under viewer_latitude is not a latitude from -90 to 90 degrees (nan)"},
        {"viewer_longitude", Platform::Value::ofDouble(HUGE_VAL),
         "the longitude stored under viewer_longitude is not a longitude from -180 to 180 degrees (inf)"},
        {"viewer_elevation", Platform::Value::ofDouble(-2e4), "viewer_elevation is not an elevation"},
        {"viewer_latitude", Platform::Value(), "no latitude stored under viewer_latitude"},
        {"viewer_latitude", Platform::Value::ofDouble(0),
         "the latitude stored under viewer_latitude is not a number (\"nan\")", "'nan'"},
        {"viewer_longitude", Platform::Value::ofDouble(0), "viewer_longitude is not a number (\"\")", "''"},
        {"viewer_latitude", Platform::Value::ofDouble(0), "viewer_latitude is not a number (\"51,4769\")", "'51,4769'"},
        {"viewer_elevation", Platform::Value::ofDouble(0), "viewer_elevation is not a number (<2 bytes>)", "X'3436'"},
    };
    Platform::UserDefaults::setSettingsDirectory(settings());
    Platform::UserDefaults& defaults = Application::sharedDefaults();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        storeGreenwich(kGreenwichElevation);
        ASSERT_TRUE(defaults.setObject(row.value, row.key));
        if (row.sqlValue) {
            ASSERT_TRUE(SettingsTest::executeSql(storePath(),
                                                 std::string("UPDATE defaults SET value = ") + row.sqlValue
                                                     + " WHERE key = '" + row.key + "'"));
        }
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

TEST_F(HostWidgetCommandsTest, TheWidgetShowsOnlyTheDaysOwnEventsAndSaysWhenABodyIsUpOrDownAllDay)
{
    struct Row {
        const char* zone;
        const char* latitude;
        const char* longitude;
        const char* now;
        std::vector<std::string> lines; // each line begins so
    };
    const Row rows[] = {
        {"Europe/London", "51.4769", "-0.0005", "2026-01-09T12:00:00Z", {"Sunrise ", "Sunset ", "Moonset "}},
        {"Europe/Oslo", "69.6489", "18.9551", "2026-05-16T12:00:00Z", {"Sunrise ", "Moonrise "}},
        {"Europe/Oslo", "69.6489", "18.9551", "2026-01-02T12:00:00Z", {"Sun down all day", "Moon up all day"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.now);
        ASSERT_EQ(run({"set-location", "--latitude", row.latitude, "--longitude", row.longitude}).status, 0);
        const RunResult update
            = runHost({"--settings-dir", settings(), "--time-zone", row.zone, "--now", row.now, "update"});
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

TEST_F(HostWidgetCommandsTest, ASettingsDirectoryThatCannotBeWrittenIsReported)
{
    // A directory below a plain file can never be made, not even by the
    // superuser (--settings-dir refuses it at once, HostMessagesTest; named by
    // the environment it is found out at the store); a read-only directory
    // can, by anyone else.
    SettingsTest::writeFile(settings() + "/plain-file", "x");
    std::vector<std::string> unusable = {settings() + "/plain-file/settings"};
    if (geteuid() != 0) {
        unusable.push_back(settings() + "/locked");
        std::filesystem::create_directory(unusable.back());
        chmod(unusable.back().c_str(), 0500);
    }
    for (const std::string& directory : unusable) {
        SCOPED_TRACE(directory);
        const std::vector<std::string> environment = {"CORVALA_SETTINGS_DIR=" + directory};
        const RunResult stored = runHost({"set-location", "--latitude", "1", "--longitude", "2"}, environment);
        EXPECT_NE(stored.status, 0);
        EXPECT_EQ(lineCount(stored.err), 1) << stored.err;
        EXPECT_NE(stored.err.find("cannot store the location: " + directory), std::string::npos) << stored.err;
        const RunResult update = runHost({"update"}, environment);
        EXPECT_EQ(update.status, 2);
        EXPECT_EQ(lineCount(update.err), 1) << update.err;
    }
}

// A sound store that cannot be written, its directory read-only or its disk
// full: what only reads works; update prints its lines, warns that they
// were not stored and exits 1; set-location fails; each message says what
// is wrong with the place, not with the file.
TEST_F(HostWidgetCommandsTest, AReadOnlyOrFullSettingsDirectoryIsStillReadAndSaysWhatIsWrong)
{
    if (const std::string missing = HostTest::confinementUnavailable(); !missing.empty()) GTEST_SKIP() << missing;
    storeGreenwich(kGreenwichElevation);
    const RunResult good = run({"update"});
    ASSERT_EQ(good.status, 0) << good.err;
    struct Row {
        HostTest::Confinement confinement;
        const char* problem;
    };
    SettingsTest::ScratchDirectory confined;
    const std::string store = confined.path() + "/" + CORVALA_APP_GROUP_TEAM + ".sqlite";
    const Row rows[] = {
        {HostTest::Confinement::readOnly, " is read-only (Read-only file system)"},
        {HostTest::Confinement::full, "the disk is full (No space left on device)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.problem);
        auto inConfined = [&](std::vector<std::string> arguments) {
            arguments.insert(
                arguments.begin(),
                {"--settings-dir", confined.path(), "--time-zone", "Europe/London", "--now", "2024-03-05T09:00:00Z"});
            return HostTest::runConfined(row.confinement, settings(), confined.path(), arguments);
        };
        const RunResult update = inConfined({"update"});
        EXPECT_EQ(update.status, 1);
        EXPECT_EQ(update.out, good.out);
        EXPECT_EQ(lineCount(update.err), 1) << update.err;
        EXPECT_NE(update.err.find("warning: cannot store the widget text: " + store + ": "), std::string::npos)
            << update.err;
        EXPECT_NE(update.err.find(row.problem), std::string::npos) << update.err;
        EXPECT_EQ(update.err.find("not a usable settings file"), std::string::npos) << update.err;

        for (const std::vector<std::string>& reading :
             std::vector<std::vector<std::string>>{{"appear"}, {"events", "--json"}, {"bar", "--format", "text"}}) {
            SCOPED_TRACE(reading.front());
            const RunResult read = inConfined(reading);
            // bar updates as update does: the lines it could not store make it
            // exit 1 as well (it exited 0).
            if (reading.front() == "bar") {
                EXPECT_EQ(read.status, 1) << read.err;
                EXPECT_NE(read.err.find("cannot store the widget text: " + store + ": "), std::string::npos)
                    << read.err;
            } else {
                EXPECT_EQ(read.status, 0) << read.err;
            }
            EXPECT_NE(read.out, "");
            if (reading.front() == "appear") {
                EXPECT_EQ(read.out, good.out);
                EXPECT_EQ(read.err, "");
            }
        }

        const RunResult stored = inConfined({"set-location", "--latitude", "1", "--longitude", "2"});
        EXPECT_EQ(stored.status, 1);
        EXPECT_EQ(lineCount(stored.err), 1) << stored.err;
        EXPECT_NE(stored.err.find("cannot store the location: " + store + ": "), std::string::npos) << stored.err;
        EXPECT_NE(stored.err.find(row.problem), std::string::npos) << stored.err;
    }
    // No store yet in a read-only directory: the first one cannot be made.
    SettingsTest::ScratchDirectory empty;
    const RunResult first = HostTest::runConfined(
        HostTest::Confinement::readOnly, empty.path(), confined.path(),
        {"--settings-dir", confined.path(), "set-location", "--latitude", "1", "--longitude", "2"});
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.err.find("cannot create the settings file: the settings directory " + confined.path()
                             + " is read-only (Read-only file system)"),
              std::string::npos)
        << first.err;
}

TEST_F(HostWidgetCommandsTest, EventsListEveryEventOfTheDaysInJson)
{
    const RunResult result
        = runHost({"--time-zone", "Europe/London", "events", "--date", "2024-03-30", "--days", "3", "--latitude",
                   "51.4769", "--longitude", "-0.0005", "--elevation", "46", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(lineCount(result.out), 3) << result.out;
    std::size_t start = 0;
    const char* dates[] = {"2024-03-30", "2024-03-31", "2024-04-01"};
    for (const char* date : dates) {
        SCOPED_TRACE(date);
        const std::size_t end = result.out.find('\n', start);
        const Json day = Json::parse(result.out.substr(start, end - start));
        start = end + 1;
        EXPECT_EQ(HostTest::keys(day),
                  (std::vector<std::string>{"date", "timeZone", "latitude", "longitude", "elevation", "daylightSeconds",
                                            "daylightChangeSeconds", "sun", "moon"}));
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
                EXPECT_EQ(HostTest::keys(event), (std::vector<std::string>{"type", "instant", "afterDayEnd"}));
                // The local reading with its offset is the UTC instant to the
                // second, and an event is after the day's end exactly when its
                // local date is the next day's.
                const std::string utc = event.at("instant").at("utc").get<std::string>();
                const std::string local = event.at("instant").at("localISO").get<std::string>();
                ASSERT_EQ(local.size(), 25u) << local;
                const int offsetMinutes = (local[19] == '-' ? -1 : 1)
                    * (std::stoi(local.substr(20, 2)) * 60 + std::stoi(local.substr(23, 2)));
                // Summer time from 2024-03-31 01:00 UTC.
                EXPECT_EQ(offsetMinutes, civilSeconds(utc) >= 1711846800.0 ? 60 : 0) << local;
                EXPECT_NEAR(civilSeconds(local) - offsetMinutes * 60.0, std::round(civilSeconds(utc)), 0.0)
                    << local << " " << utc;
                EXPECT_EQ(event.at("afterDayEnd").get<bool>(), local.substr(0, 10) != date) << local;
                const std::string type = event.at("type").get<std::string>();
                EXPECT_TRUE(type == "rise" || type == "set" || type == "transit" || type == "lowerTransit") << type;
                risesAndSets += type == "rise" || type == "set";
                EXPECT_GE(event.at("instant").at("julianDateTD").get<double>(), previous);
                previous = event.at("instant").at("julianDateTD").get<double>();
                EXPECT_EQ(event.at("instant").at("utc").get<std::string>().size(), 24u)
                    << event.at("instant").at("utc").get<std::string>();
                EXPECT_EQ(event.at("instant").at("utc").get<std::string>().back(), 'Z');
                EXPECT_FALSE(event.at("instant").at("local").get<std::string>().empty());
            }
            EXPECT_GE(risesAndSets, 1) << body;
        }
    }
}

// Each line of the output as one JSON value.
std::vector<Json> jsonLines(const std::string& text)
{
    std::vector<Json> values;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        values.push_back(Json::parse(text.substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return values;
}

// The first event of the type in a record's events (or its twilight), as
// its Julian date TD; NaN when there is none.
double firstOf(const Json& list, const std::string& type)
{
    for (const Json& event : list)
        if (event.at("type").get<std::string>() == type) return event.at("instant").at("julianDateTD").get<double>();
    return NAN;
}

// One calendar in one output: the day's date is in the proleptic Gregorian
// calendar of its events' utc and localISO, also before 1582 (it was the
// Julian date, six days off in the year 1000), and in the text listing too.
TEST_F(HostWidgetCommandsTest, BeforeTheGregorianReformTheDateIsInTheCalendarOfItsEvents)
{
    storeGreenwich(kGreenwichElevation);
    for (const char* now : {"1000-06-21T12:00:00Z", "1582-10-10T12:00:00Z", "0500-03-01T12:00:00Z"}) {
        SCOPED_TRACE(now);
        const std::string date = std::string(now).substr(0, 10);
        const RunResult json
            = runHost({"--settings-dir", settings(), "--time-zone", "Europe/London", "--now", now, "events", "--json"});
        ASSERT_EQ(json.status, 0) << json.err;
        const Json day = Json::parse(json.out);
        EXPECT_EQ(day.at("date"), date);
        for (const char* body : {"sun", "moon"}) {
            for (const Json& event : day.at(body).at("events")) {
                if (event.at("afterDayEnd").get<bool>()) continue;
                EXPECT_EQ(event.at("instant").at("localISO").get<std::string>().substr(0, 10), date) << event.dump();
            }
        }
        const RunResult text
            = runHost({"--settings-dir", settings(), "--time-zone", "Europe/London", "--now", now, "events"});
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out.substr(0, 10), date);
    }
}

TEST_F(HostWidgetCommandsTest, EachDayGivesItsDaylightAndTheChangeFromTheDayBefore)
{
    struct Row {
        const char* name;
        const char* zone;
        const char* latitude;
        const char* longitude;
        const char* date;
        double daylight; // NaN: sunset - sunrise of the day's own events
    };
    const Row rows[] = {
        {"an ordinary day", "Europe/London", "51.4769", "-0.0005", "2024-03-05", NAN},
        {"a polar day", "Europe/Oslo", "69.6489", "18.9551", "2026-06-21", 86400.0},
        {"a polar night", "Europe/Oslo", "69.6489", "18.9551", "2026-01-02", 0.0},
    };
    for (const Row& row : rows) {
        for (const bool precise : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (precise ? ", precise" : ""));
            std::vector<std::string> arguments
                = {"--time-zone", row.zone,     "events",     "--date",      row.date,      "--days",
                   "2",           "--latitude", row.latitude, "--longitude", row.longitude, "--json"};
            if (!precise) arguments.push_back("--records");
            const RunResult listed = runHost(arguments);
            ASSERT_EQ(listed.status, 0) << listed.err;
            const std::vector<Json> days = jsonLines(listed.out);
            ASSERT_EQ(days.size(), 2u);
            const Json& sun = days[0].at("sun").at("events");
            const double expected
                = std::isnan(row.daylight) ? (firstOf(sun, "set") - firstOf(sun, "rise")) * 86400.0 : row.daylight;
            EXPECT_NEAR(days[0].at("daylightSeconds").get<double>(), expected, 0.001);
            // Each change is that day's daylight less the day before's, the
            // first day's from the day before the listing.
            EXPECT_NEAR(days[1].at("daylightChangeSeconds").get<double>(),
                        days[1].at("daylightSeconds").get<double>() - days[0].at("daylightSeconds").get<double>(),
                        0.002);
            arguments[4] = row.date == std::string("2024-03-05") ? "2024-03-04"
                : row.date == std::string("2026-06-21")          ? "2026-06-20"
                                                                 : "2026-01-01";
            arguments[6] = "1";
            const RunResult before = runHost(arguments);
            ASSERT_EQ(before.status, 0) << before.err;
            EXPECT_NEAR(days[0].at("daylightChangeSeconds").get<double>(),
                        days[0].at("daylightSeconds").get<double>()
                            - Json::parse(before.out).at("daylightSeconds").get<double>(),
                        0.002);
            if (!std::isnan(row.daylight)) {
                EXPECT_EQ(days[0].at("daylightChangeSeconds").get<double>(), 0.0);
            }
        }
    }
    // In March at Greenwich the days grow by about four minutes a day.
    const RunResult text = runHost({"--time-zone", "Europe/London", "events", "--date", "2024-03-05", "--latitude",
                                    "51.4769", "--longitude", "-0.0005", "--elevation", "46", "--records"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\n  Daylight 11 h 12 min 35.3 s, 3 min 56.0 s longer than the day before\n"),
              std::string::npos)
        << text.out;
}

TEST_F(HostWidgetCommandsTest, TwilightListsTheSunsDawnsAndDusksAndAWhiteNightLacksTheDarkerOnes)
{
    const RunResult listed = runHost({"--time-zone", "Europe/London", "events", "--date", "2024-03-05", "--latitude",
                                      "51.4769", "--longitude", "-0.0005", "--twilight", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const Json day = Json::parse(listed.out);
    EXPECT_EQ(HostTest::keys(day.at("sun")),
              (std::vector<std::string>{"upAtStart", "isFastMoving", "events", "twilight", "twilightState"}));
    // Every twilight's altitude crossed: no state to tell.
    EXPECT_TRUE(day.at("sun").at("twilightState").is_null());
    EXPECT_EQ(HostTest::keys(day.at("moon")), (std::vector<std::string>{"upAtStart", "isFastMoving", "events"}));
    std::vector<std::string> types;
    for (const Json& event : day.at("sun").at("twilight")) {
        EXPECT_EQ(HostTest::keys(event), (std::vector<std::string>{"type", "instant", "afterDayEnd"}));
        EXPECT_FALSE(event.at("afterDayEnd").get<bool>());
        types.push_back(event.at("type").get<std::string>());
    }
    EXPECT_EQ(types,
              (std::vector<std::string>{"astronomicalDawn", "nauticalDawn", "civilDawn", "civilDusk", "nauticalDusk",
                                        "astronomicalDusk"}));
    const Json& twilight = day.at("sun").at("twilight");
    const Json& events = day.at("sun").at("events");
    EXPECT_LT(firstOf(twilight, "civilDawn"), firstOf(events, "rise"));
    EXPECT_GT(firstOf(twilight, "civilDusk"), firstOf(events, "set"));

    // 60° N in late June: the Sun sinks to about -6.6°, so there is civil
    // twilight all night, and neither nautical nor astronomical.
    const RunResult whiteNight = runHost({"--time-zone", "Europe/Helsinki", "events", "--date", "2024-06-21",
                                          "--latitude", "60", "--longitude", "25", "--twilight", "--json"});
    ASSERT_EQ(whiteNight.status, 0) << whiteNight.err;
    const Json night = Json::parse(whiteNight.out);
    std::vector<std::string> kinds;
    for (const Json& event : night.at("sun").at("twilight")) kinds.push_back(event.at("type").get<std::string>());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "civilDawn"), 1) << whiteNight.out;
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), "civilDusk"), 1);
    for (const std::string& kind : kinds) EXPECT_EQ(kind.rfind("civil", 0), 0u) << kind;
    EXPECT_EQ(night.at("sun").at("twilightState").at("state"), "noNauticalNight");

    // The text lists them under the Sun's records, to the millisecond.
    const RunResult text = runHost({"--time-zone", "Europe/London", "events", "--date", "2024-03-05", "--latitude",
                                    "51.4769", "--longitude", "-0.0005", "--elevation", "46", "--twilight"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  Sun's twilight\n    astronomicalDawn JD 2460374.698538 TD  2024-03-05T04:44:39.764Z"),
              std::string::npos)
        << text.out;
}

TEST_F(HostWidgetCommandsTest, PreciseTimesFromTheGlobalOptionOrTheStoredSetting)
{
    storeGreenwich(kGreenwichElevation);
    // 2024-04-28 at Greenwich: the search puts sunset at 19:19:03 UTC, its
    // precise instant is 19:18:59, a minute earlier on the widget.
    const auto updateAt = [&](std::vector<std::string> extra) {
        std::vector<std::string> arguments
            = {"--settings-dir", settings(), "--time-zone", "Europe/London", "--now", "2024-04-28T12:00:00Z"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const RunResult result = runHost(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    };
    const auto sunsetShown = [](const std::string& lines) {
        const std::size_t start = lines.find("Sunset ");
        return start == std::string::npos ? std::string("no sunset")
                                          : lines.substr(start + 7, lines.find('\n', start) - start - 7);
    };
    // The widget's line truncates the listed instant to its minute (the
    // listing's own clock text rounds): 20:19:03 BST is "8:19 PM GMT+1" there.
    const auto sunsetListed = [&](std::vector<std::string> extra) {
        const Json day = Json::parse(updateAt(extra));
        for (const Json& event : day.at("sun").at("events"))
            if (event.at("type") == "set") {
                const std::string local = event.at("instant").at("localISO").get<std::string>();
                return std::to_string(std::stoi(local.substr(11, 2)) - 12) + ":" + local.substr(14, 2)
                    + "\u202FPM GMT+1";
            }
        return std::string("no sunset");
    };
    // The listing is refined unless the widget's records are asked for.
    const std::string searched = sunsetListed({"events", "--json", "--records"});
    const std::string precise = sunsetListed({"events", "--json"});
    ASSERT_NE(searched, precise);
    EXPECT_EQ(sunsetListed({"events", "--json", "--precise"}), precise);
    EXPECT_EQ(sunsetListed({"--precise", "events", "--json"}), precise);

    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<bool> stored; // precise_event_times; none: absent
        const std::string& sunset;
    };
    const Row rows[] = {
        {"the default", {"update"}, std::nullopt, searched},
        {"--precise before the command", {"--precise", "update"}, std::nullopt, precise},
        {"--precise after it", {"update", "--precise"}, std::nullopt, precise},
        {"the stored setting on", {"update"}, true, precise},
        {"the stored setting off", {"update"}, false, searched},
        {"--precise whatever the setting says", {"update", "--precise"}, false, precise},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.stored)
            storeSetting(Platform::Value::ofBool(*row.stored), "precise_event_times");
        else
            storeSetting(Platform::Value(), "precise_event_times");
        EXPECT_EQ(sunsetShown(updateAt(row.arguments)), row.sunset);
    }
    // The listing follows its options, not the widget's setting.
    storeSetting(Platform::Value::ofBool(true), "precise_event_times");
    EXPECT_EQ(sunsetListed({"events", "--json", "--records"}), searched);
    storeSetting(Platform::Value::ofBool(false), "precise_event_times");
    EXPECT_EQ(sunsetListed({"events", "--json"}), precise);
}

TEST_F(HostWidgetCommandsTest, EventsUseTheStoredLocationAndRefuseBadOptions)
{
    const RunResult none = run({"events"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("No location set. Store one with: corvala-widget set-location"), std::string::npos)
        << none.err;
    storeGreenwich(kGreenwichElevation);
    const RunResult stored = run({"events", "--json"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    const Json day = Json::parse(stored.out);
    EXPECT_EQ(day.at("date").get<std::string>(), "2024-03-05");
    EXPECT_EQ(day.at("longitude").get<double>(), -0.0005);
    // The same day, named: the same events.
    const RunResult named = runHost(
        {"--settings-dir", settings(), "--time-zone", "Europe/London", "events", "--date", "2024-03-05", "--json"});
    EXPECT_EQ(Json::parse(named.out).at("sun").at("events").size(), day.at("sun").at("events").size());

    const std::vector<std::vector<std::string>> refused = {
        {"events", "--days", "0"},
        {"events", "--days", "1.5"},
        {"events", "--days", "400"},
        {"events", "--date", "2024-02-30"},
        {"events", "--latitude", "10"},
        {"events", "--latitude", "100", "--longitude", "0"},
        {"events", "--precise", "--precise"},
        {"events", "--precise=yes"},
        {"events", "--records", "--precise"},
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

TEST_F(HostWidgetCommandsTest, WatchUpdatesUntilAskedToStop)
{
    storeGreenwich(kGreenwichElevation);
    const std::string lines = run({"update"}).out;
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string png = settings() + "/watch-" + std::to_string(signal) + ".png";
        BackgroundRun watch(with({"watch", "--interval", "0.2", "--png", png}),
                            settings() + "/watch-" + std::to_string(signal) + ".out", "/dev/null");
        ASSERT_TRUE(watch.started());
        ASSERT_TRUE(watch.waitFor([&] { return std::filesystem::exists(png) && watch.output() == lines; }))
            << watch.output();
        EXPECT_EQ(watch.stop(signal), 0) << "ended by a signal";
    }
}

// An update whose picture cannot be written (its directory is missing) is
// said as it happens, and the watch, ended after --count updates or by a
// signal, says how many there were and ends with status 1.
TEST_F(HostWidgetCommandsTest, WatchEndsWithStatus1WhenAnUpdateCouldNotWrite)
{
    storeGreenwich(kGreenwichElevation);
    const std::string png = settings() + "/missing/w.png";
    const RunResult counted = run({"watch", "--count", "3", "--interval", "0.01", "--png", png});
    EXPECT_EQ(counted.status, 1);
    const std::string failure = "corvala-widget: cannot write the picture to " + png + ": No such file or directory\n";
    EXPECT_EQ(counted.err,
              failure + failure + failure
                  + "corvala-widget: 3 of 3 updates could not write the widget's text or picture\n");

    BackgroundRun watch(with({"watch", "--interval", "0.2", "--png", png}), settings() + "/watch.out",
                        settings() + "/watch.err");
    ASSERT_TRUE(watch.started());
    ASSERT_TRUE(watch.waitFor([&] { return watch.errors().find(failure) != std::string::npos; })) << watch.errors();
    EXPECT_EQ(watch.stop(SIGTERM), 1) << watch.errors();
    EXPECT_NE(watch.errors().find(" could not write the widget's text or picture\n"), std::string::npos)
        << watch.errors();
}

// Off a terminal (a log, the user service's journal) the lines are
// printed at the first update and then only when they change; on one,
// the screen is redrawn at every update.
TEST_F(HostWidgetCommandsTest, WatchLogsItsLinesOnlyWhenTheyChange)
{
    storeGreenwich(kGreenwichElevation);
    const std::string lines = run({"update"}).out;
    const RunResult logged = run({"watch", "--interval", "0.01", "--count", "5"});
    ASSERT_EQ(logged.status, 0) << logged.err;
    EXPECT_EQ(logged.out, lines);

    HostTest::RunOptions onTerminal;
    onTerminal.output = HostTest::Output::terminal;
    const RunResult shown
        = runHost(with({"--color", "never", "watch", "--interval", "0.01", "--count", "5"}), onTerminal);
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::string redrawn;
    for (int i = 0; i < 5; ++i) redrawn += "\x1b[H\x1b[2J" + lines;
    EXPECT_EQ(shown.out, redrawn);

    // Lines that change at every update (the time remaining before
    // Greenwich's sunrise, one minute a step): each block after an empty line.
    const RunResult counted = runHost({"--settings-dir", settings(), "--time-zone", "Europe/London", "watch",
                                       "--simulate", "2026-12-18T07:55:16Z", "--step", "1", "--count", "3"});
    ASSERT_EQ(counted.status, 0) << counted.err;
    std::vector<std::string> sunrise;
    std::istringstream in(counted.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Sunrise ", 0) == 0 || line.empty()) sunrise.push_back(line);
    EXPECT_EQ(sunrise, (std::vector<std::string>{"Sunrise 6.0 min", "", "Sunrise 5.0 min", "", "Sunrise 4.0 min"}));
}

// With --now the watch starts its clock there and lets it run: 30 seconds
// before Greenwich's sunrise of 2026-12-18 (08:01:16 UTC), the time
// remaining counts down from one update to the next.
TEST_F(HostWidgetCommandsTest, WatchStartsItsClockAtNowAndLetsItRun)
{
    storeGreenwich(kGreenwichElevation);
    BackgroundRun watch({"--settings-dir", settings(), "--time-zone", "Europe/London", "--now", "2026-12-18T08:00:46Z",
                         "--color", "never", "watch", "--interval", "1"},
                        settings() + "/watch.out", settings() + "/watch.err");
    ASSERT_TRUE(watch.started());
    const auto sunriseLines = [&] {
        std::vector<std::string> lines;
        std::istringstream in(watch.output());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Sunrise ", 0) == 0) lines.push_back(line);
        return lines;
    };
    ASSERT_TRUE(watch.waitFor([&] { return sunriseLines().size() >= 3; })) << watch.output();
    EXPECT_EQ(watch.stop(SIGTERM), 0);
    const std::vector<std::string> lines = sunriseLines();
    EXPECT_EQ(lines.front(), "Sunrise 30 sec");
    EXPECT_NE(lines.back(), lines.front()) << "the clock stood still at --now";
}

// The store deleted while watch runs, and created again by set-location:
// the next update shows the new place and stores its text in the new file.
TEST_F(HostWidgetCommandsTest, WatchFollowsAStoreDeletedAndCreatedAgain)
{
    const std::vector<std::string> lisbon = {"set-location", "--latitude", "38.7223", "--longitude", "-9.1393"};
    SettingsTest::ScratchDirectory lisbonSettings;
    auto inLisbonStore = [&](std::vector<std::string> arguments) {
        arguments.insert(
            arguments.begin(),
            {"--settings-dir", lisbonSettings.path(), "--time-zone", "Europe/London", "--now", "2024-03-05T09:00:00Z"});
        return runHost(arguments);
    };
    ASSERT_EQ(inLisbonStore(lisbon).status, 0);
    const std::string lisbonLines = inLisbonStore({"update"}).out;
    storeGreenwich(kGreenwichElevation);
    const std::string greenwichLines = run({"update"}).out;
    ASSERT_NE(lisbonLines, greenwichLines);

    // Whether watch looks at the store between the deletion and the new
    // store's first write or only after it: with a long interval mostly
    // after, when set-location has begun the new file through the log that
    // the deleted one left.
    for (const char* interval : {"0.2", "2"}) {
        SCOPED_TRACE(std::string("--interval ") + interval);
        storeGreenwich(kGreenwichElevation);
        BackgroundRun watch(with({"watch", "--interval", interval}), settings() + "/watch.out",
                            settings() + "/watch.err");
        ASSERT_TRUE(watch.started());
        ASSERT_TRUE(watch.waitFor([&] { return endsWith(watch.output(), greenwichLines); })) << watch.output();
        std::filesystem::remove(storePath());
        const RunResult moved = run(lisbon);
        ASSERT_EQ(moved.status, 0) << moved.err;
        EXPECT_TRUE(watch.waitFor([&] { return endsWith(watch.output(), lisbonLines); }))
            << "watch kept the old place:\n"
            << watch.output().substr(watch.output().size() - greenwichLines.size());
        EXPECT_EQ(watch.stop(SIGTERM), 0);
        // Updates that ran while no store existed say so truthfully (the
        // message's second line names the store); nothing else may go wrong.
        std::istringstream errors(watch.errors());
        for (std::string line; std::getline(errors, line);)
            EXPECT_TRUE(line.find("No location set. Store one with: corvala-widget set-location") != std::string::npos
                        || line == "corvala-widget: settings store: " + storePath())
                << line;
        EXPECT_EQ(run({"appear"}).out, lisbonLines) << "the text went into the deleted file";
    }
}

// The store replaced while watch runs, as restoring a backup or a syncing
// tool does: copied over (the same file, new contents) or renamed onto its
// path, smaller or larger than the file it replaces. The next updates show
// the replacement's place, and when watch ends the replacement holds its
// own location, not the old file's pages.
TEST_F(HostWidgetCommandsTest, WatchFollowsAStoreReplacedByACopyOrARename)
{
    struct Row {
        const char* name;
        bool renamed;
        bool largerReplacement;
    };
    const Row rows[] = {
        {"cp, smaller", false, false},
        {"cp, larger", false, true},
        {"mv, smaller", true, false},
        {"mv, larger", true, true},
    };
    const std::string suiteFile = std::string("/") + CORVALA_APP_GROUP_TEAM + ".sqlite";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsTest::ScratchDirectory home, backup;
        auto in = [](const SettingsTest::ScratchDirectory& settings, std::vector<std::string> arguments) {
            arguments.insert(
                arguments.begin(),
                {"--settings-dir", settings.path(), "--time-zone", "Europe/London", "--now", "2024-03-05T09:00:00Z"});
            return arguments;
        };
        auto pad = [&](const SettingsTest::ScratchDirectory& settings) {
            Platform::UserDefaults::setSettingsDirectory(settings.path());
            ASSERT_TRUE(Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM)
                            ->setObject(Platform::Value::ofData(Platform::Data(300000, 7)), "padding"));
            Platform::UserDefaults::setSettingsDirectory("");
        };
        ASSERT_EQ(runHost(in(backup, {"set-location", "--latitude", "-33.9", "--longitude", "18.4"})).status, 0);
        const std::string capeTownLines = runHost(in(backup, {"update"})).out;
        ASSERT_EQ(runHost(in(home, {"set-location", "--latitude", "51.4769", "--longitude", "-0.0005"})).status, 0);
        const std::string greenwichLines = runHost(in(home, {"update"})).out;
        ASSERT_NE(capeTownLines, greenwichLines);
        pad(row.largerReplacement ? backup : home);

        BackgroundRun watch(in(home, {"watch", "--interval", "0.2"}), home.file("watch.out"), home.file("watch.err"));
        ASSERT_TRUE(watch.started());
        ASSERT_TRUE(watch.waitFor([&] { return endsWith(watch.output(), greenwichLines); })) << watch.output();
        const std::string stored = home.path() + suiteFile;
        if (row.renamed) {
            std::filesystem::rename(backup.path() + suiteFile, stored);
        } else {
            SettingsTest::writeFile(stored, SettingsTest::readFile(backup.path() + suiteFile));
        }
        EXPECT_TRUE(watch.waitFor([&] { return endsWith(watch.output(), capeTownLines); }))
            << "watch kept the old place or failed:\n"
            << watch.errors()
            << watch.output().substr(watch.output().size() - std::min(watch.output().size(), greenwichLines.size()));
        EXPECT_EQ(watch.stop(SIGTERM), 0);
        EXPECT_EQ(watch.errors(), "");
        const RunResult after = runHost(in(home, {"events", "--json"}));
        ASSERT_EQ(after.status, 0) << after.err;
        EXPECT_EQ(Json::parse(after.out).at("latitude"), -33.9) << "the old file's pages came back at the end";
        EXPECT_EQ(runHost(in(home, {"appear"})).out, capeTownLines);
    }
}

// The user service runs watch with no zone of its own: a move to another
// place and zone, stored by a second process, shows at the next update in
// the new zone's day and clock, exactly as a fresh update shows it.
TEST_F(HostWidgetCommandsTest, WatchFollowsALocationStoredWithAnotherZone)
{
    const std::vector<std::string> withoutZone = {"--settings-dir", settings(), "--now", "2024-03-05T09:00:00Z"};
    const auto runWithoutZone = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), withoutZone.begin(), withoutZone.end());
        return runHost(arguments, {"TZ"});
    };
    ASSERT_EQ(runWithoutZone(
                  {"set-location", "--latitude", "51.4769", "--longitude", "-0.0005", "--time-zone", "Europe/London"})
                  .status,
              0);
    const std::string london = runWithoutZone({"update"}).out;
    std::vector<std::string> watchArguments = withoutZone;
    watchArguments.insert(watchArguments.end(), {"watch", "--interval", "0.2"});
    BackgroundRun watch(watchArguments, settings() + "/watch.out", settings() + "/watch.err", {"TZ"});
    ASSERT_TRUE(watch.started());
    ASSERT_TRUE(watch.waitFor([&] { return endsWith(watch.output(), london); })) << watch.output();

    ASSERT_EQ(
        runWithoutZone({"set-location", "--latitude", "35.68", "--longitude", "139.69", "--time-zone", "Asia/Tokyo"})
            .status,
        0);
    // A fresh process at the same instant as the watch's next update: the
    // watch's clock runs on from --now, so the fresh one is asked at the
    // instant of each attempt.
    std::string tokyo;
    EXPECT_TRUE(watch.waitFor([&] {
        const std::string shown = watch.output();
        if (shown.find("GMT+9") == std::string::npos) return false;
        tokyo = shown.substr(shown.rfind("\n\n") == std::string::npos ? 0 : shown.rfind("\n\n") + 2);
        return true;
    })) << "watch kept London's day and clock:\n"
        << watch.output();
    EXPECT_EQ(watch.stop(SIGTERM), 0);
    EXPECT_EQ(watch.errors(), "");
    EXPECT_EQ(tokyo, runWithoutZone({"update"}).out);
    EXPECT_EQ(runWithoutZone({"appear"}).out, tokyo) << "the stored text is not the new place's";
    EXPECT_NE(tokyo.find("Sunrise 6:"), std::string::npos) << tokyo;
}

// The store written over while watch runs: the updates fail naming the file,
// and the file is left exactly as it is, the checkpoint at exit included.
TEST_F(HostWidgetCommandsTest, WatchLeavesADamagedStoreUntouchedAndSaysSo)
{
    storeGreenwich(kGreenwichElevation);
    const std::string greenwichLines = run({"update"}).out;
    BackgroundRun watch(with({"watch", "--interval", "0.2"}), settings() + "/watch.out", settings() + "/watch.err");
    ASSERT_TRUE(watch.started());
    ASSERT_TRUE(watch.waitFor([&] { return endsWith(watch.output(), greenwichLines); })) << watch.output();
    std::string garbage(8192, '\0');
    std::uint32_t seed = 7;
    for (char& c : garbage) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    SettingsTest::writeFile(storePath(), garbage); // in place: the same inode
    EXPECT_TRUE(watch.waitFor([&] {
        const std::string errors = watch.errors();
        return errors.find(storePath()) != std::string::npos && errors.find("left untouched") != std::string::npos;
    })) << "no update reported the damage: "
        << watch.errors();
    EXPECT_EQ(watch.stop(SIGTERM), 0);
    EXPECT_EQ(SettingsTest::readFile(storePath()), garbage) << "the damaged store was written to";
}

} // namespace
