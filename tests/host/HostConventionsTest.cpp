// The host program follows the conventions of a Linux command line: help
// and version, colour only where it belongs, and exit statuses that tell
// an output that could not be written (1) from a widget that could not
// update (2) and bad usage (64).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Bundle.h"
#include "platform/Image.h"
#include "tests/host/HostRunner.h"
#include "tests/host/WidgetCommandFixture.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Output;
using HostTest::runHost;
using HostTest::RunOptions;
using HostTest::RunResult;

// Only the help test walks this list, so a command left out of it goes unchecked there. A name
// added here needs its own usage text and an entry in the program's help.
const char* const kCommands[] = {"update", "appear", "events", "watch", "set-location", "moon", "gallery", "help"};

// Splits at newlines and drops them. A final newline adds no empty line ("a\n" gives {"a"}), but
// an empty line in the middle is kept ("a\n\nb" gives three). Empty text gives no lines, so
// callers use at(), which throws, or assert that the result is not empty before back().
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // On a last line without a newline, end is npos and the count is far too large; substr
        // cuts it at the end of the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Counts UTF-8 characters, not bytes: continuation bytes, 10xxxxxx in binary, are skipped, so "é"
// (C3 A9) counts as one. The result equals the terminal width only for characters that take one
// column each.
std::size_t columns(const std::string& line)
{
    std::size_t count = 0;
    for (char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Looks for the start of a 24-bit foreground colour sequence. Other escapes, such as bold or a
// palette colour, do not count, so a false result alone does not prove plain text.
bool hasColour(const std::string& text)
{
    return text.find("\x1b[38;2;") != std::string::npos;
}

// The text from `help X` is the reference for each command: `X --help` and `--help X` must print
// the same bytes. All texts are collected first, so the width check at the end covers the
// program's help and every command's.
TEST(HostConventionsTest, HelpCommandIsCommandHelpAndEveryLineFitsEightyColumns)
{
    const RunResult program = runHost({"--help"});
    ASSERT_EQ(program.status, 0);
    EXPECT_EQ(runHost({"help"}).out, program.out);
    std::vector<std::string> texts = {program.out};
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        const RunResult asked = runHost({"help", command});
        EXPECT_EQ(asked.status, 0) << asked.err;
        EXPECT_EQ(asked.err, "");
        // rfind with position 0 can match only at the start, so comparing with 0 is a prefix test.
        // The other rfind(..., 0) checks here work the same way.
        EXPECT_EQ(asked.out.rfind(std::string("usage: corvala-widget ") + command, 0), 0u) << asked.out;
        EXPECT_EQ(runHost({command, "--help"}).out, asked.out);
        EXPECT_EQ(runHost({"--help", command}).out, asked.out);
        // The newline and indent in front and the space behind tie the match to a list entry: the
        // name in running text, or a longer name beginning with it, is not enough.
        EXPECT_NE(program.out.find(std::string("\n  ") + command + " "), std::string::npos);
        texts.push_back(asked.out);
    }
    for (const std::string& text : texts)
        for (const std::string& line : linesOf(text)) EXPECT_LE(columns(line), 80u) << line;

    // What the options do and how the program ends, in the usage itself.
    for (const char* item : {"--locale ID", "clock formats and numbers", "--color WHEN", "NO_COLOR", "--version",
                             "\n  --  ", "Exit status:", "\n  0 ", "\n  1 ", "\n  2 ", "\n  64 "})
        EXPECT_NE(program.out.find(item), std::string::npos) << item;
}

// The expected text is built from the same files the program reports on, so new data files need no
// change here. The later parts swap in scratch directories to reach the wordings for missing,
// unusable and damaged data.
TEST(HostConventionsTest, VersionNamesTheProgramTheCoefficientFileFormatAndTheZoneRules)
{
    const std::string file = Platform::Bundle::mainBundle().resourcesDirectory() + "/VSOP87D.bin";
    const std::string bytes = SettingsTest::readFile(file);
    // The format is copied from bytes 12 to 15, so a shorter file has to stop the test before the
    // memcpy.
    ASSERT_GE(bytes.size(), 16u);
    std::uint32_t format = 0; // the header's fourth word
    std::memcpy(&format, bytes.data() + 12, sizeof format);

    // The release the system's tz database names in its first line.
    std::string release = SettingsTest::readFile("/usr/share/zoneinfo/tzdata.zi");
    // "# version " is 10 characters long. With "# version 2099z\n" the newline is at 15, so
    // substr(10, 5) gives "2099z". A text that begins otherwise gives an empty release, which
    // selects the "release unknown" wording below.
    release = release.rfind("# version ", 0) == 0 ? release.substr(10, release.find('\n') - 10) : "";
    const std::string database = release.empty() ? "tz database: release unknown (/usr/share/zoneinfo has no "
                                                   "tzdata.zi that names it)\n"
                                                 : "tz database: " + release + " (/usr/share/zoneinfo)\n";
    const std::string expected = std::string("corvala-widget ") + CORVALA_PROJECT_VERSION
        + "\ncoefficient file format: " + std::to_string(format) + " (" + file + ")\n" + database;
    // --version wins over a command, and even over an unknown option standing before it, which
    // would otherwise be bad usage.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, {"moon", "--version"}, {"moon", "--bogus", "--version"}}) {
        // The expected text names /usr/share/zoneinfo, so it holds only if no TZDIR from the
        // tester's own environment reaches the program.
        const RunResult result = runHost(arguments, {"TZDIR"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expected);
    }

    // The database of TZDIR, with its release or without one.
    SettingsTest::ScratchDirectory zones;
    // The database is the third line of the output. The scratch directory is still empty here; the
    // next step writes tzdata.zi into it, so the order of the two checks matters.
    EXPECT_EQ(linesOf(runHost({"--version"}, {"TZDIR=" + zones.path()}).out).at(2),
              "tz database: release unknown (" + zones.path() + " has no tzdata.zi that names it)");
    SettingsTest::writeFile(zones.file("tzdata.zi"), "# version 2099z\n");
    EXPECT_EQ(linesOf(runHost({"--version"}, {"TZDIR=" + zones.path()}).out).at(2),
              "tz database: 2099z (" + zones.path() + ")");

    SettingsTest::ScratchDirectory resources;
    const std::vector<std::string> environment = {"CORVALA_RESOURCES=" + resources.path()};
    // With no coefficient file at all, --version still succeeds and gives the problem in its
    // second line. The cases that follow reuse this directory, putting first a directory and then
    // a damaged file at the same path.
    const RunResult missing = runHost({"--version"}, environment);
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(linesOf(missing.out).at(1),
              "coefficient file format: unknown (VSOP87D.bin is not in " + resources.path() + ")");
    std::filesystem::create_directory(resources.file("VSOP87D.bin"));
    EXPECT_EQ(linesOf(runHost({"--version"}, environment).out).at(1),
              "coefficient file format: unknown (" + resources.file("VSOP87D.bin") + " is a directory, not a file)");
    // The directory has to go first, as no file can be created under a name it holds.
    std::filesystem::remove(resources.file("VSOP87D.bin"));
    // These 22 bytes are longer than the 16 read above, so taking bytes 12 to 15 unchecked would
    // still yield a number. The program must notice that the content is wrong.
    SettingsTest::writeFile(resources.file("VSOP87D.bin"), "not a coefficient file");
    const RunResult damaged = runHost({"--version"}, environment);
    EXPECT_EQ(damaged.status, 0);
    // Only the beginning is compared; the reason after the colon is left open.
    EXPECT_EQ(linesOf(damaged.out)
                  .at(1)
                  .rfind("coefficient file format: unknown (" + resources.file("VSOP87D.bin") + ": ", 0),
              0u)
        << damaged.out;
}

TEST(HostConventionsTest, EndOfOptionsLeavesTheRestAsArguments)
{
    // Both runs are given the same instant, so a difference in their output can come only from the
    // "--".
    const RunResult moon = runHost({"--now", "2019-01-21T05:16:00Z", "--", "moon"});
    EXPECT_EQ(moon.status, 0) << moon.err;
    EXPECT_EQ(moon.out, runHost({"--now", "2019-01-21T05:16:00Z", "moon"}).out);
    // A --help after "--" asks for nothing.
    EXPECT_EQ(runHost({"moon", "--", "--help"}).status, 64);
}

class HostWidgetOutputTest : public HostTest::WidgetCommandFixture {
protected:
    // These tests need a stored location: without one, update ends with status 2, as the output
    // test below checks.
    void SetUp() override { storeGreenwich(); }
};

// Each row runs update once and states whether colour is expected. An explicit always or never
// beats NO_COLOR and TERM; on a terminal without one, a non-empty NO_COLOR or TERM=dumb turns
// colour off, and an empty NO_COLOR counts as not set.
TEST_F(HostWidgetOutputTest, ColourFollowsTheOptionTheTerminalAndTheEnvironment)
{
    struct Row {
        const char* name;
        Output output;
        std::vector<std::string> environment;
        std::vector<std::string> options;
        bool colour;
    };
    const Row rows[] = {
        {"a file", Output::file, {}, {}, false},
        {"a file, always", Output::file, {}, {"--color", "always"}, true},
        {"a terminal", Output::terminal, {}, {}, true},
        {"a terminal, auto", Output::terminal, {}, {"--color=AUTO"}, true},
        {"a terminal, never", Output::terminal, {}, {"--color", "never"}, false},
        {"a terminal, NO_COLOR", Output::terminal, {"NO_COLOR=1"}, {}, false},
        {"a terminal, empty NO_COLOR", Output::terminal, {"NO_COLOR="}, {}, true},
        {"a terminal, NO_COLOR, always", Output::terminal, {"NO_COLOR=yes"}, {"--color", "always"}, true},
        {"a dumb terminal", Output::terminal, {"TERM=dumb"}, {}, false},
        {"a dumb terminal, always", Output::terminal, {"TERM=dumb"}, {"--color", "always"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunOptions options;
        options.output = row.output;
        // The tester's own NO_COLOR or TERM must not decide a row.
        options.unset = {"NO_COLOR", "TERM"};
        options.environment = {"TERM=xterm-256color"};
        // The row's variables come after the default TERM. The dumb terminal rows thus carry TERM
        // twice and rely on the later entry winning.
        options.environment.insert(options.environment.end(), row.environment.begin(), row.environment.end());
        std::vector<std::string> arguments = row.options;
        arguments.push_back("update");
        const RunResult result = run(arguments, options);
        ASSERT_EQ(result.status, 0) << result.err;
        // Without this, an empty output would pass every row that expects no colour.
        EXPECT_NE(result.out.find("Sunrise"), std::string::npos) << result.out;
        EXPECT_EQ(hasColour(result.out), row.colour) << result.out;
        // Without colour, not one escape reaches the terminal.
        if (!row.colour) {
            EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
        }
    }
    // The style, in any case, picks the colours.
    EXPECT_EQ(run({"--color", "always", "--style", "DARK", "update"}).out,
              run({"--color", "always", "--style", "dark", "update"}).out);
    // Shows that the style has an effect at all; if it were ignored, the comparison above would
    // pass as well.
    EXPECT_NE(run({"--color", "always", "--style", "Dark", "update"}).out,
              run({"--color", "always", "--style", "light", "update"}).out);
}

// Covers three ways of failing: standard output that is full or closed, a picture file that cannot
// be created, and a reader that is gone. The first two give status 1 and a reason, the third a
// silent 141.
TEST_F(HostWidgetOutputTest, OutputThatCannotBeWrittenEndsWithStatus1AndTheReason)
{
    struct Row {
        std::vector<std::string> arguments;
        Output output;
        std::string message; // the last line of standard error
    };
    const std::string directory = settings() + "/a-directory";
    // Has to exist before the row that names it as the picture's path, or that row would not fail
    // with "Is a directory".
    std::filesystem::create_directory(directory);
    const Row rows[] = {
        {{"update"}, Output::full, "corvala-widget: cannot write to standard output: No space left on device"},
        {{"update"}, Output::closed, "corvala-widget: cannot write to standard output: Bad file descriptor"},
        {{"--help"}, Output::full, "corvala-widget: cannot write to standard output: No space left on device"},
        {{"--version"}, Output::closed, "corvala-widget: cannot write to standard output: Bad file descriptor"},
        // More than a buffer: the write fails on the way, not at the end.
        {{"events", "--days", "40", "--json"},
         Output::full,
         "corvala-widget: cannot write to standard output: No space left on device"},
        {{"update", "--png", settings() + "/no-such-directory/widget.png"},
         Output::file,
         "corvala-widget: cannot write the picture to " + settings()
             + "/no-such-directory/widget.png: No such file or directory"},
        {{"update", "--png", directory},
         Output::file,
         "corvala-widget: cannot write the picture to " + directory + ": Is a directory"},
        {{"moon", "--png", settings() + "/no-such-directory/moon.png"},
         Output::file,
         "corvala-widget: cannot write the picture to " + settings()
             + "/no-such-directory/moon.png: No such file or directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        RunOptions options;
        options.output = row.output;
        const RunResult result = run(row.arguments, options);
        EXPECT_EQ(result.status, 1);
        const std::vector<std::string> lines = linesOf(result.err);
        // back() on an empty vector is undefined, so a silent failure must end the test here.
        ASSERT_FALSE(lines.empty());
        // Only the last line is fixed; other messages may come before it.
        EXPECT_EQ(lines.back(), row.message) << result.err;
    }
    // A reader that went away (`| head`) ends the program as it ends the
    // standard tools: nothing said, and the status a shell gives a program
    // that SIGPIPE ended.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"update"},
                                                      {"set-location", "--place", "Tokyo", "--list"},
                                                      {"events", "--days", "300"}}) {
        SCOPED_TRACE(arguments.front());
        RunOptions options;
        options.output = Output::brokenPipe;
        const RunResult result = run(arguments, options);
        // 128 + 13, the number of SIGPIPE.
        EXPECT_EQ(result.status, 141);
        EXPECT_EQ(result.err, "");
    }
    // The statuses that are not about output.
    EXPECT_EQ(run({"update"}).status, 0);
    // Nothing is stored under this directory, so update has no location to work from.
    EXPECT_EQ(runHost({"--settings-dir", settings() + "/empty", "update"}).status, 2);
    EXPECT_EQ(run({"update", "--bogus"}).status, 64);
}

// is answers by its status, 1 meaning "does not hold": an output of --json
// that cannot be written gets 74 instead (it exited 1, so at noon
// `is day --json > /dev/full` told a script that it was night), whether the
// condition holds or not.
TEST_F(HostWidgetOutputTest, IsWhoseOutputCannotBeWrittenEndsWithNeither0Nor1)
{
    // Both conditions are needed: one holds and the other does not, so a status that still carried
    // the answer would show up as 0 for one or 1 for the other.
    for (const char* condition : {"day", "night"}) {
        for (const Output output : {Output::full, Output::closed}) {
            SCOPED_TRACE(condition + std::string(" ") + std::to_string(static_cast<int>(output)));
            RunOptions options;
            options.output = output;
            const RunResult result = run({"is", condition, "--json"}, options);
            EXPECT_EQ(result.status, 74);
            const std::vector<std::string> lines = linesOf(result.err);
            ASSERT_FALSE(lines.empty());
            // The system's reason differs between a full and a closed output, so the comparison
            // stops before it.
            EXPECT_EQ(lines.back().rfind("corvala-widget: cannot write to standard output: ", 0), 0u) << result.err;
        }
        // A reader that went away ends it quietly, as every command, with 141:
        // neither 0 nor 1 either.
        RunOptions options;
        options.output = Output::brokenPipe;
        const RunResult closed = run({"is", condition, "--json"}, options);
        EXPECT_EQ(closed.status, 141);
        EXPECT_EQ(closed.err, "");
    }
    // Written, the status is the answer: at 09:00 in London in March, day.
    EXPECT_EQ(run({"is", "day", "--json"}).status, 0);
    EXPECT_EQ(run({"is", "night", "--json"}).status, 1);
    RunOptions full;
    full.output = Output::full;
    // The 1 here is the answer "not night". The full device does not matter, as there is no output
    // that could fail and turn it into 74.
    EXPECT_EQ(run({"is", "night"}, full).status, 1) << "without --json nothing is written";
}

// set-location's status says whether the location was stored: the line
// that confirms it is only a message, and one that cannot be written is a
// warning, not a failure of what was done.
TEST_F(HostWidgetOutputTest, SetLocationsStatusSaysWhetherTheLocationWasStored)
{
    struct Row {
        std::vector<std::string> arguments;
        Output output;
        const char* reason;
        double latitude; // as stored
    };
    // Each row stores a different latitude, so a row cannot pass on what the row before it left
    // behind.
    const Row rows[] = {
        {{"set-location", "--latitude", "10", "--longitude", "20"}, Output::full, "No space left on device", 10.0},
        {{"set-location", "--latitude", "11", "--longitude", "20"}, Output::closed, "Bad file descriptor", 11.0},
        {{"set-location", "--place", "Tokyo"}, Output::brokenPipe, "Broken pipe", 35.6895},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        RunOptions options;
        options.output = row.output;
        const RunResult result = run(row.arguments, options);
        // Even the broken pipe, which ends other commands with 141 and no message, gives 0 and a
        // warning here, because the location was stored before the line was written.
        EXPECT_EQ(result.status, 0) << result.err;
        // Compares all of standard error, so the warning must be its only line.
        EXPECT_EQ(linesOf(result.err),
                  std::vector<std::string>{std::string("corvala-widget: warning: the location is stored, but the line "
                                                       "saying so cannot be written to standard output: ")
                                           + row.reason});
        // A second run with a working output reads the location back, which proves the storing
        // independently of the first run's status.
        const RunResult events = run({"events", "--json"});
        ASSERT_EQ(events.status, 0) << events.err;
        EXPECT_NEAR(HostTest::Json::parse(events.out).at("latitude").get<double>(), row.latitude, 1e-4);
    }
}

// Decodes the captured output as an image for each command that can write one there, then checks
// the refusals: watch for any output, and update and moon when the output is a terminal. Both are
// bad usage, status 64.
TEST_F(HostWidgetOutputTest, APictureOnStandardOutputIsThePngAlone)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"update", "--png", "-"}, {"appear", "--png", "-"}, {"moon", "--png", "-"}}) {
        SCOPED_TRACE(arguments.front());
        const RunResult result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const Platform::ImagePtr picture
            = Platform::Image::imageWithPNGData(std::vector<std::uint8_t>(result.out.begin(), result.out.end()));
        // Stops before the picture is used, since a failed decode leaves the pointer null.
        ASSERT_TRUE(picture) << "not a PNG file alone";
        EXPECT_GT(picture->pixelWidth(), 100);
    }
    const RunResult watch = run({"watch", "--png", "-"});
    EXPECT_EQ(watch.status, 64);
    EXPECT_EQ(linesOf(watch.err).at(0), "corvala-widget: watch cannot write its pictures to standard output (--png -)");
    // Never a PNG file onto a terminal.
    RunOptions terminal;
    terminal.output = Output::terminal;
    for (const char* command : {"update", "moon"}) {
        const RunResult refused = run({command, "--png", "-"}, terminal);
        EXPECT_EQ(refused.status, 64) << command;
        // The refusal has to come before the first byte of the picture, or the terminal would
        // already have received binary data.
        EXPECT_EQ(refused.out, "") << command;
        EXPECT_EQ(
            linesOf(refused.err).at(0),
            "corvala-widget: option --png - would write the PNG to a terminal; send standard output to a file or a "
            "pipe");
    }
}

} // namespace
