// Each message of the host program names the real problem: a settings
// directory in the way, an option that needs others, a locale too long to
// use, a coefficient file that is not a file, a scale that would cost too
// much, a stored text that cannot be read; and what comes from outside is
// shown escaped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AttributedString.h"
#include "platform/Bundle.h"
#include "platform/KeyedArchiver.h"
#include "tests/host/HostRunner.h"
#include "tests/host/WidgetCommandFixture.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::runHost;
using HostTest::RunResult;

const std::string kTry = "Try 'corvala-widget --help'.";

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

using HostMessagesTest = HostTest::WidgetCommandFixture;

// Today a store in a file's place reads as empty, and update blamed the
// main application for storing no longitude.
TEST_F(HostMessagesTest, ASettingsDirectoryThatIsAFileIsNamedByEveryCommand)
{
    const std::string file = settings() + "/plain-file";
    SettingsTest::writeFile(file, "x");
    const std::vector<std::vector<std::string>> commands = {{"update"},
                                                            {"appear"},
                                                            {"events"},
                                                            {"watch"},
                                                            {"set-location", "--latitude", "1", "--longitude", "2"},
                                                            {"moon"},
                                                            {"gallery", "--out", settings() + "/gallery"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> arguments = {"--settings-dir", file};
        arguments.insert(arguments.end(), command.begin(), command.end());
        const RunResult result = runHost(arguments);
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.err,
                  "corvala-widget: option --settings-dir names '" + file + "', which is not a directory\n" + kTry
                      + "\n");
    }
    // One check for the option and the store: a directory below a file is
    // refused by the option as well.
    const RunResult below = runHost({"--settings-dir", file + "/settings", "update"});
    EXPECT_EQ(below.status, 64);
    EXPECT_EQ(below.err,
              "corvala-widget: option --settings-dir names '" + file + "/settings', which is below a file\n" + kTry
                  + "\n");
    // Named by the environment instead, the commands that read the store fail
    // on the directory, not on a missing location.
    const std::vector<std::string> environment = {"CORVALA_SETTINGS_DIR=" + file};
    const RunResult update = runHost({"update"}, environment);
    EXPECT_EQ(update.status, 2);
    EXPECT_EQ(update.err, "corvala-widget: update failed: settings directory " + file + " is not a directory\n");
    const RunResult events = runHost({"events"}, environment);
    EXPECT_EQ(events.status, 2);
    EXPECT_EQ(events.err, "corvala-widget: settings directory " + file + " is not a directory\n");
    const RunResult belowByEnvironment = runHost({"update"}, {"CORVALA_SETTINGS_DIR=" + file + "/settings"});
    EXPECT_EQ(belowByEnvironment.status, 2);
    EXPECT_EQ(belowByEnvironment.err,
              "corvala-widget: update failed: settings directory " + file + "/settings is below a file\n");
}

TEST_F(HostMessagesTest, AnElevationAloneSaysThatItNeedsALocation)
{
    const RunResult result = run({"events", "--elevation", "100"});
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(firstLine(result.err),
              "corvala-widget: option --elevation needs --latitude and --longitude (the stored location has its own "
              "elevation)");
    EXPECT_EQ(firstLine(run({"events", "--latitude", "10", "--elevation", "100"}).err),
              "corvala-widget: options --latitude and --longitude go together");
}

// A well-formed locale of 157 characters or more gave empty clock times.
TEST_F(HostMessagesTest, ALocaleTooLongToUseIsRefusedOrReplaced)
{
    storeGreenwich();
    auto locale = [](std::size_t length) {
        std::string text = "de_DE";
        while (text.size() < length) text += "_abcdefgh";
        return text.substr(0, length);
    };
    auto everyLineHasATime = [](const std::string& lines) {
        int count = 0;
        std::size_t start = 0;
        for (std::size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1, ++count)
            if (lines.find_first_of("0123456789", start) >= end) return false;
        return count == 4;
    };
    const std::string longest = locale(156);
    const RunResult accepted = run({"--locale", longest, "update"});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_TRUE(everyLineHasATime(accepted.out)) << accepted.out;

    const std::string tooLong = longest + "_abcdefgh";
    const RunResult refused = run({"--locale", tooLong, "update"});
    EXPECT_EQ(refused.status, 64);
    EXPECT_EQ(refused.out, "");

    for (const char* variable : {"LANG", "LC_TIME", "LC_ALL"}) {
        SCOPED_TRACE(variable);
        const RunResult fromEnvironment
            = runHost(with({"update"}), {std::string(variable) + "=" + tooLong + ".UTF-8", "LANGUAGE=en"});
        EXPECT_EQ(fromEnvironment.status, 0) << fromEnvironment.err;
        EXPECT_EQ(fromEnvironment.err,
                  "corvala-widget: warning: the locale named by LC_ALL, LC_TIME or LANG is too long: "
                      + std::to_string(tooLong.size()) + " characters (at most 156); using en_US_POSIX\n");
        EXPECT_TRUE(everyLineHasATime(fromEnvironment.out)) << fromEnvironment.out;
        // The default conventions, as for a C locale.
        EXPECT_EQ(fromEnvironment.out, runHost(with({"update"}), {std::string(variable) + "=C", "LANGUAGE=en"}).out);
    }
}

// A locale from the environment that --locale would refuse gives the
// default conventions after a warning, in every command (a language of
// twelve letters crashed ICU's pattern generator); an unknown numbering
// system, from either, gives the locale's own digits (it gave no digits,
// and every update failed).
TEST_F(HostMessagesTest, ALocaleThatCannotBeUsedGivesTheDefaultsOrTheLocalesDigitsAfterAWarning)
{
    storeGreenwich();
    struct Row {
        std::vector<std::string> options; // before the command
        std::string environment;
        std::string warning;
        std::string sameAs; // the LANG whose output it gives
    };
    const Row rows[] = {
        {{},
         "LANG=abcdefghijkl",
         "the locale named by LC_ALL, LC_TIME or LANG is malformed: 'abcdefghijkl'; using en_US_POSIX",
         "C"},
        {{},
         "LC_TIME=abcdefghijklmnop_DE.UTF-8",
         "the locale named by LC_ALL, LC_TIME or LANG is malformed: 'abcdefghijklmnop_DE'; using en_US_POSIX",
         "C"},
        {{},
         "LC_ALL=en_US-u-nu-arabj",
         "the numbering system 'arabj' of the locale named by LC_ALL, LC_TIME or LANG is unknown; using the locale's "
         "own "
         "digits",
         "en_US"},
        {{"--locale", "de_DE-u-nu-arabj"},
         "LANG=C",
         "the numbering system 'arabj' of the locale named by --locale is unknown; using the locale's own digits",
         "de_DE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.environment);
        // A watch on a simulated clock, which --now (of the fixture's options)
        // would exclude: one update.
        const std::vector<std::string> watch = {"--settings-dir",       settings(), "--time-zone",
                                                "Europe/London",        "watch",    "--simulate",
                                                "2024-03-05T09:00:00Z", "--count",  "1"};
        for (const std::vector<std::string>& command :
             std::vector<std::vector<std::string>>{with({"update"}), with({"events"}), with({"bar"}), watch}) {
            SCOPED_TRACE(*std::find_if(command.begin(), command.end(), [](const std::string& word) {
                return word == "update" || word == "events" || word == "bar" || word == "watch";
            }));
            std::vector<std::string> arguments = row.options;
            arguments.insert(arguments.end(), command.begin(), command.end());
            const RunResult result = runHost(arguments, {row.environment, "LANGUAGE=en"});
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
                      "corvala-widget: warning: " + row.warning + "\n");
            EXPECT_EQ(result.out, runHost(command, {"LANG=" + row.sameAs, "LANGUAGE=en"}).out);
        }
    }
}

// A directory or a pipe where the coefficient file belongs was reported
// as a missing file.
TEST_F(HostMessagesTest, ACoefficientFileThatIsNotAFileSaysWhatItIs)
{
    storeGreenwich();
    struct Row {
        const char* kind;
        void (*make)(const std::string& path);
        const char* what;
    };
    const Row rows[] = {
        {"directory", [](const std::string& path) { std::filesystem::create_directory(path); }, "is a directory"},
        {"FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "is a FIFO"},
        {"device", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
         "is a character device"},
    };
    const std::string real = Platform::Bundle::mainBundle().resourcesDirectory();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        SettingsTest::ScratchDirectory resources;
        for (const auto& entry : std::filesystem::directory_iterator(real))
            if (entry.path().filename() != "VSOP87D.bin")
                std::filesystem::create_symlink(entry.path(),
                                                std::filesystem::path(resources.path()) / entry.path().filename());
        row.make(resources.file("VSOP87D.bin"));
        const std::vector<std::string> environment = {"CORVALA_RESOURCES=" + resources.path()};
        const std::string reason
            = "the coefficient file " + resources.file("VSOP87D.bin") + " " + row.what + ", not a file";
        const RunResult update = run({"update"}, environment);
        EXPECT_EQ(update.status, 2);
        EXPECT_EQ(update.err, "corvala-widget: update failed: " + reason + "\n");
        const RunResult events = run({"events", "--latitude", "10", "--longitude", "20"}, environment);
        EXPECT_EQ(events.status, 2);
        EXPECT_EQ(events.err, "corvala-widget: " + reason + "\n");
    }
}

TEST_F(HostMessagesTest, WhatTheStoreHoldsIsShownEscaped)
{
    storeGreenwich();
    ASSERT_TRUE(store().setObject(Platform::Value::ofText("\x1b[2J\x1b]0;owned\x07"), "viewer_longitude"));
    // Every command that reports a failed update.
    for (const char* command : {"update", "bar", "events"}) {
        SCOPED_TRACE(command);
        const RunResult failed = run({command});
        EXPECT_EQ(failed.status, 2);
        EXPECT_EQ(failed.err.find('\x1b'), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find("\\x1B[2J\\x1B]0;owned\\x07"), std::string::npos) << failed.err;
    }
    storeGreenwich();

    // A zone stored with the location, used when neither --time-zone nor TZ
    // is given.
    ASSERT_TRUE(store().setObject(Platform::Value::ofText("Europe/\x1b]0;owned\x07"), "viewer_time_zone"));
    HostTest::RunOptions withoutZone;
    withoutZone.unset = {"TZ"};
    const RunResult zone
        = runHost({"--settings-dir", settings(), "--now", "2024-03-05T09:00:00Z", "update"}, withoutZone);
    EXPECT_EQ(zone.status, 0) << zone.err;
    EXPECT_EQ(zone.err.find('\x1b'), std::string::npos) << zone.err;
    EXPECT_NE(zone.err.find("'Europe/\\x1B]0;owned\\x07'"), std::string::npos) << zone.err;
    ASSERT_TRUE(store().setObject(Platform::Value(), "viewer_time_zone"));

    const Platform::Data text = Platform::KeyedArchiver::archivedDataWithRootObject(
        Platform::AttributedString("Sunrise \x1b[31m6:00\nSunset 18:00\xc2\x9b"));
    ASSERT_TRUE(store().setObject(Platform::Value::ofData(text), "rise_time_widget_text"));
    const RunResult appear = run({"appear"});
    EXPECT_EQ(appear.status, 0) << appear.err;
    EXPECT_EQ(appear.out, "Sunrise \\x1B[31m6:00\nSunset 18:00\\u009B\n");
    const RunResult coloured = run({"--color", "always", "appear"});
    EXPECT_NE(coloured.out.find("Sunrise \\x1B[31m6:00"), std::string::npos) << coloured.out;
}

// appear showed nothing for a damaged text, without a word.
// An argument with characters that show as nothing or turn the text
// around (a zero-width space, a right-to-left override) is shown escaped in
// the message, as control characters are.
TEST_F(HostMessagesTest, InvisibleFormattingInArgumentsIsShownEscaped)
{
    storeGreenwich();
    struct Row {
        std::vector<std::string> arguments;
        const char* shown;
    };
    const Row rows[] = {
        {{"--time-zone",
          "Europe/\xe2\x80\xae"
          "nilreB",
          "update"},
         "Europe/\\u202EnilreB"},
        {{"set-location", "--place", "Tok\xe2\x80\x8byo"}, "'Tok\\u200Byo'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        std::vector<std::string> arguments = {"--settings-dir", settings()};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const RunResult result = runHost(arguments);
        EXPECT_EQ(result.status, 64);
        EXPECT_NE(result.err.find(row.shown), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("\xe2\x80"), std::string::npos) << result.err;
    }
}

TEST_F(HostMessagesTest, AppearSaysWhenTheStoredTextCannotBeRead)
{
    storeGreenwich();
    const std::string where = "the widget text stored in " + store().path() + " under \"rise_time_widget_text\"";
    struct Row {
        const char* name;
        Platform::Value stored;
        std::string warning;
    };
    const Row rows[] = {
        {"damaged", Platform::Value::ofData({'C', 'V', 'A', 'S', 1, 0xff, 0xff}),
         "corvala-widget: warning: " + where + " is damaged and cannot be shown; the next update replaces it\n"},
        {"a number", Platform::Value::ofDouble(3),
         "corvala-widget: warning: " + where + " is not data but " + Platform::Value::ofDouble(3).debugDescription()
             + "; the next update replaces it\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(store().setObject(row.stored, "rise_time_widget_text"));
        const RunResult appear = run({"appear"});
        EXPECT_EQ(appear.status, 0);
        EXPECT_EQ(appear.out, "");
        EXPECT_EQ(appear.err, row.warning);
    }
    ASSERT_EQ(run({"update"}).status, 0);
    EXPECT_EQ(run({"appear"}).err, "");
}

// gallery --scale 16 took 20 s and 2.2 GB; --scale 1e-300 said that it
// could not write the PNG.
TEST_F(HostMessagesTest, AScaleThatWouldCostTooMuchOrDrawNothingIsRefused)
{
    struct Row {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::string gallery = settings() + "/gallery";
    const std::string png = settings() + "/widget.png";
    const Row rows[] = {
        {{"--scale", "16", "gallery", "--out", gallery},
         64,
         "corvala-widget: at --scale 16 the gallery would be 18080 × 14880 pixels, more than the 32 million a picture "
         "may have; use --scale 5.5 or less"},
        {{"--scale", "1e-300", "gallery", "--out", gallery},
         64,
         "corvala-widget: at --scale 1e-300 the gallery would be 0 × 0 pixels, too small to draw; use --scale 0.0011 "
         "or more"},
        {{"--scale", "1e-300", "update", "--png", png},
         1,
         "corvala-widget: at --scale 1e-300 the widget's picture would be 0 × 0 pixels, too small to draw; use "
         "--scale "},
        // Below the scale the hint names, though rounding up to whole pixels
        // would make a picture of a few: refused at the same threshold (a
        // 1 × 1 widget and a 1 × 1 gallery were written).
        {{"--scale", "1e-6", "gallery", "--out", gallery},
         64,
         "corvala-widget: at --scale 1e-06 the gallery would be 0 × 0 pixels, too small to draw; use --scale 0.0011 "
         "or more"},
        {{"--scale", "0.001", "gallery", "--out", gallery},
         64,
         "corvala-widget: at --scale 0.001 the gallery would be 2 × 0 pixels, too small to draw; use --scale 0.0011 "
         "or more"},
        {{"--scale", "1e-8", "update", "--png", png},
         1,
         "corvala-widget: at --scale 1e-08 the widget's picture would be 0 × 0 pixels, too small to draw; use "
         "--scale "},
    };
    storeGreenwich();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const RunResult result = run(row.arguments);
        EXPECT_EQ(result.status, row.status);
        // The scale that would do, for the widget, depends on its layout.
        EXPECT_EQ(firstLine(result.err).rfind(row.message, 0), 0u) << result.err;
        EXPECT_FALSE(std::filesystem::exists(gallery + "/gallery.png"));
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    // The scale the hint names is taken.
    EXPECT_EQ(run({"--scale", "0.0011", "gallery", "--out", gallery}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(gallery + "/gallery.png"));
}

// A home directory that does not exist (HOME=/nonexistent, as system
// accounts have) is said, and nothing is made above the program's own
// directories: set-location made HOME itself and the path under it.
TEST_F(HostMessagesTest, AHomeThatDoesNotExistIsSaidAndNotMade)
{
    const std::string home = settings() + "/nonexistent";
    HostTest::RunOptions options;
    options.environment = {"HOME=" + home};
    options.unset = {"XDG_DATA_HOME", "XDG_CACHE_HOME", "CORVALA_SETTINGS_DIR"};
    const RunResult stored = runHost({"set-location", "--latitude", "51.4769", "--longitude", "-0.0005"}, options);
    EXPECT_EQ(stored.status, 1);
    EXPECT_NE(stored.err.find("HOME names " + home + ", which does not exist: the settings directory " + home
                              + "/.local/share/corvala is not made\n"),
              std::string::npos)
        << stored.err;
    EXPECT_EQ(stored.out, "");
    EXPECT_FALSE(std::filesystem::exists(home));
}

// Days whose instants fall outside what can be written are refused up front
// (exit 64), naming the limit: past 9999-12-31 UTC (events listed a day
// "10000-01-01" of "invalid" instants, planets a night ending "(invalid)",
// with status 0), before 0001-01-01 UTC (a day of Tokyo's local mean time),
// and for a calendar file past 3000-12-31 UTC (libical's BADARG, exit 2).
// The days just inside give real instants.
TEST_F(HostMessagesTest, DaysWhoseInstantsCannotBeWrittenAreRefusedUpFront)
{
    struct Row {
        std::vector<std::string> arguments;
        std::string message; // empty: accepted
    };
    const std::vector<std::string> greenwich = {"--latitude", "51.4769", "--longitude", "-0.0005"};
    const Row rows[] = {
        {{"--time-zone", "UTC", "events", "--date", "9999-12-31", "--days", "2"},
         "the days from 9999-12-31 to 10000-01-01 run past 9999-12-31 UTC, the last day whose instants can be written"},
        {{"--time-zone", "Pacific/Pago_Pago", "events", "--json", "--date", "9999-12-31"},
         "the day 9999-12-31 runs past 9999-12-31 UTC, the last day whose instants can be written"},
        {{"--time-zone", "UTC", "planets", "--date", "9999-12-31"},
         "the day 9999-12-31 runs past 9999-12-31 UTC, the last day whose instants can be written"},
        {{"--time-zone", "Asia/Tokyo", "events", "--date", "0001-01-01"},
         "the day 0001-01-01 begins before 0001-01-01 UTC, the first day whose instants can be written"},
        {{"--time-zone", "UTC", "events", "--format", "ics", "--date", "3001-01-01"},
         "the day 3001-01-01 runs past 3000-12-31 UTC, the last day a calendar file can hold"},
        {{"--time-zone", "Pacific/Pago_Pago", "events", "--format", "ics", "--date", "3000-12-30", "--days", "2"},
         "the days from 3000-12-30 to 3000-12-31 run past 3000-12-31 UTC, the last day a calendar file can hold"},
        {{"--time-zone", "UTC", "events", "--json", "--date", "9999-12-30"}, ""},
        {{"--time-zone", "Pacific/Pago_Pago", "planets", "--json", "--date", "9999-12-30"}, ""},
        {{"--time-zone", "UTC", "events", "--format", "ics", "--date", "3000-12-30"}, ""},
        {{"--time-zone", "Asia/Tokyo", "events", "--json", "--date", "0001-01-02"}, ""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments = {"--settings-dir", settings()};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        arguments.insert(arguments.end(), greenwich.begin(), greenwich.end());
        SCOPED_TRACE(row.arguments[1] + " " + row.arguments[2] + " " + row.arguments.back());
        const RunResult result = runHost(arguments);
        if (row.message.empty()) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.out.find("invalid"), std::string::npos) << result.out;
            EXPECT_NE(result.out, "");
        } else {
            EXPECT_EQ(result.status, 64);
            EXPECT_EQ(result.err, "corvala-widget: " + row.message + "\n" + kTry + "\n");
            EXPECT_EQ(result.out, "");
        }
    }
}

// An event or a phase whose instant falls outside the years 1 to 9999 is
// never printed as "invalid" with success: next says so with status 3
// after the occurrences that can be written; moon leaves such phases out
// with a warning and lists the rest.
TEST_F(HostMessagesTest, InstantsOutsideWhatCanBeWrittenAreNeverPrintedAsInvalid)
{
    struct Row {
        std::vector<std::string> arguments;
        int status;
        std::size_t lines;   // of standard output
        std::string message; // standard error, without the program's name
    };
    const Row rows[] = {
        {{"next", "sunrise", "--now", "9999-12-31T12:00:00Z", "--latitude", "51.4769", "--longitude", "-0.0005"},
         3,
         0,
         "the next sunrise falls outside the years 1 to 9999 (UTC), the instants that can be written"},
        {{"next", "sunrise", "--json", "--count", "3", "--now", "9999-12-30T03:00:00Z", "--latitude", "51.4769",
          "--longitude", "-0.0005"},
         3,
         2,
         "the sunrise after the 2 listed falls outside the years 1 to 9999 (UTC), the instants that can be written"},
        {{"moon", "--date", "9999-12-31"},
         0,
         10,
         "warning: principal phases outside the years 1 to 9999 (UTC) are left out: their instants cannot be written"},
        {{"moon", "--json", "--date", "0001-01-01"},
         0,
         1,
         "warning: principal phases outside the years 1 to 9999 (UTC) are left out: their instants cannot be written"},
        {{"moon", "--date", "9999-11-15"}, 0, 14, ""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments = {"--settings-dir", settings(), "--time-zone", "UTC"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        SCOPED_TRACE(row.arguments[0] + " " + row.arguments[2]);
        const RunResult result = runHost(arguments);
        EXPECT_EQ(result.status, row.status) << result.err;
        EXPECT_EQ(result.err, row.message.empty() ? "" : "corvala-widget: " + row.message + "\n");
        EXPECT_EQ(result.out.find("invalid"), std::string::npos) << result.out;
        EXPECT_EQ(static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n')), row.lines)
            << result.out;
    }
}

} // namespace
