// The host program's command line: usage texts, usage errors and global
// options, run through the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/host/HostRunner.h"

namespace {

using HostTest::runHost;

// Takes stat's success as proof that something is at the path. A failure for whatever reason
// counts as absent, also when a parent directory is missing or a link points nowhere, so a path
// under /nonexistent simply gives false. The tests use it to show that a run left nothing behind.
bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Without a newline, find gives npos and substr then returns the whole text, so one unterminated
// line or an empty string needs no special case.
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Help counts as a success: the usage goes to standard output, the status is 0 and standard error
// stays empty. The usage is searched for a piece of text, not compared whole, so a row may hold
// only the start of a line.
TEST(HostProgramTest, HelpPrintsUsageAndSucceeds)
{
    struct Row {
        std::vector<std::string> arguments;
        const char* expected; // a line the usage must hold
    };
    // The command decides which usage is printed, whether it stands before or after --help. The
    // rows with --bogus and with the date 'x' would be errors without --help, so they show that
    // help is found before other arguments are judged.
    const Row rows[] = {
        {{"--help"}, "usage: corvala-widget [global options] <command> [options]"},
        {{"-h"}, "usage: corvala-widget [global options] <command> [options]"},
        {{"moon", "--help"}, "usage: corvala-widget moon [--date YYYY-MM-DD | --now ISO-8601]"},
        {{"--help", "moon"}, "usage: corvala-widget moon [--date YYYY-MM-DD | --now ISO-8601]"},
        // Help wins over anything else on the line.
        {{"moon", "--bogus", "--help"}, "usage: corvala-widget moon"},
        {{"--date", "x", "--help"}, "usage: corvala-widget [global options]"},
    };
    for (const Row& row : rows) {
        const auto result = runHost(row.arguments);
        // The label takes the first argument, so a row here must have at least one; front() on an
        // empty vector is undefined.
        SCOPED_TRACE(row.arguments.front() + " ...");
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.out.find(row.expected), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
    }
    const auto program = runHost({"--help"});
    for (const char* item : {"moon", "--settings-dir DIR", "--time-zone IANA", "--locale ID", "--now ISO-8601",
                             "--style auto|light|dark", "--text-size CATEGORY", "--scale N", "--help"})
        EXPECT_NE(program.out.find(item), std::string::npos) << item;
    // A command's own usage must name its options and also a global one, --time-zone, since global
    // options are accepted after the command too.
    const auto moon = runHost({"moon", "--help"});
    for (const char* item : {"--date YYYY-MM-DD", "--southern", "--png FILE", "--json", "--time-zone IANA"})
        EXPECT_NE(moon.out.find(item), std::string::npos) << item;
}

// A usage error is one line naming the problem and a pointer to --help,
// never the whole usage.
TEST(HostProgramTest, BadArgumentsGiveOneLineErrorAndStatus64)
{
    struct Row {
        std::vector<std::string> arguments;
        std::string message; // standard error's first line
    };
    // Grows a well-formed locale past the limit of 156 characters: 5 for de_DE plus 9 for each
    // added part gives 149 after 16 rounds and 158 after 17, where the loop stops. The expected
    // message takes its number from size(), so it follows if the parts change.
    std::string tooLong = "de_DE";
    while (tooLong.size() < 157) tooLong += "_abcdefgh";
    const Row rows[] = {
        {{}, "corvala-widget: no command given"},
        {{"sun"}, "corvala-widget: unknown command 'sun'"},
        {{"--bogus", "moon"}, "corvala-widget: unknown option --bogus"},
        {{"moon", "--bogus"}, "corvala-widget: unknown option --bogus for moon"},
        {{"moon", "-x"}, "corvala-widget: unknown option -x"},
        {{"moon", "tomorrow"}, "corvala-widget: unexpected argument 'tomorrow'"},
        {{"moon", "--date"}, "corvala-widget: option --date needs a value YYYY-MM-DD"},
        {{"moon", "--png", "--json"}, "corvala-widget: option --png needs a value FILE"},
        {{"moon", "--json=yes"}, "corvala-widget: option --json takes no value"},
        {{"moon", "--date", "2019-01-02", "--date", "2019-01-03"},
         "corvala-widget: option --date given more than once"},
        {{"--scale", "2", "moon", "--scale", "3"}, "corvala-widget: option --scale given more than once"},
        {{"moon", "--date", "2019-02-29"}, "corvala-widget: malformed date for --date: '2019-02-29' (YYYY-MM-DD)"},
        {{"moon", "--date", "2019-1-5"}, "corvala-widget: malformed date for --date: '2019-1-5' (YYYY-MM-DD)"},
        {{"moon", "--date", "2019-01-05T00:00"},
         "corvala-widget: malformed date for --date: '2019-01-05T00:00' (YYYY-MM-DD)"},
        {{"moon", "--now", "yesterday"},
         "corvala-widget: malformed instant for --now: 'yesterday' (ISO 8601, such as 2024-03-05T14:30:00Z)"},
        {{"moon", "--now", "2019-01-05T25:00:00Z"},
         "corvala-widget: malformed instant for --now: '2019-01-05T25:00:00Z' (ISO 8601, such as "
         "2024-03-05T14:30:00Z)"},
        {{"moon", "--date", "2019-01-05", "--now", "2019-01-05T12:00:00Z"},
         "corvala-widget: options --date and --now cannot be used together"},
        {{"moon", "--time-zone", "Mars/Olympus_Mons"},
         "corvala-widget: unknown time zone identifier: Mars/Olympus_Mons"},
        {{"moon", "--scale", "0"}, "corvala-widget: option --scale needs a scale above 0 and at most 16, not '0'"},
        {{"moon", "--style", "sepia"}, "corvala-widget: unknown style for --style: 'sepia' (auto, light or dark)"},
        {{"moon", "--text-size", "huge"},
         "corvala-widget: unknown text size for --text-size: 'huge' (such as large, extra-large or "
         "accessibilityExtraLarge)"},
        {{"moon", "--locale", "12;rm"}, "corvala-widget: malformed locale for --locale: '12;rm'"},
        {{"moon", "--locale", "e"}, "corvala-widget: malformed locale for --locale: 'e'"},
        {{"moon", "--locale", "de_"}, "corvala-widget: malformed locale for --locale: 'de_'"},
        // Well formed, but the formatters would give empty clock times.
        {{"moon", "--locale", tooLong},
         "corvala-widget: locale for --locale is too long: " + std::to_string(tooLong.size())
             + " characters (at most 156)"},
        {{"moon", "--settings-dir="}, "corvala-widget: option --settings-dir needs a directory"},
        {{"moon", "--color", "sometimes"},
         "corvala-widget: unknown value for --color: 'sometimes' (auto, always or never)"},
        {{"--color", "never", "moon", "--color=always"}, "corvala-widget: option --color given more than once"},
        // Numbers as people write them; strtod would take all of these.
        {{"moon", "--scale", "2x"}, "corvala-widget: option --scale needs a number, not '2x'"},
        {{"moon", "--scale", "nan"}, "corvala-widget: option --scale needs a number, not 'nan'"},
        {{"moon", "--scale", "inf"}, "corvala-widget: option --scale needs a number, not 'inf'"},
        {{"moon", "--scale", "0x10"}, "corvala-widget: option --scale needs a number, not '0x10'"},
        {{"moon", "--scale", "0x1p1"}, "corvala-widget: option --scale needs a number, not '0x1p1'"},
        {{"moon", "--scale", " 2"}, "corvala-widget: option --scale needs a number, not ' 2'"},
        {{"moon", "--scale", "2.5.1"}, "corvala-widget: option --scale needs a number, not '2.5.1'"},
        {{"moon", "--scale", "1e999"}, "corvala-widget: option --scale needs a number within range, not '1e999'"},
        {{"moon", "--scale", "e5"}, "corvala-widget: option --scale needs a number, not 'e5'"},
        // "--" ends the options: what follows is an argument, even "--help".
        {{"moon", "--", "--json"}, "corvala-widget: unexpected argument '--json'"},
        {{"--", "--help"}, "corvala-widget: unknown command '--help'"},
        {{"help", "sun"}, "corvala-widget: unknown command 'sun'"},
        {{"help", "moon", "events"}, "corvala-widget: unexpected argument 'events'"},
        // Arguments are shown escaped, never sent raw to the terminal.
        {{"\x1b]0;owned\x07"}, "corvala-widget: unknown command '\\x1B]0;owned\\x07'"},
        {{"moon", "--date",
          "2019\xc2\x9b"
          "31m"},
         "corvala-widget: malformed date for --date: '2019\\u009B31m' (YYYY-MM-DD)"},
        {{"moon", "--date", "\xff\xfe"}, "corvala-widget: malformed date for --date: '\\xFF\\xFE' (YYYY-MM-DD)"},
    };
    for (const Row& row : rows) {
        const auto result = runHost(row.arguments);
        // Labelled by message, not by first argument, because the first row has no arguments at
        // all.
        SCOPED_TRACE(row.message);
        EXPECT_EQ(result.status, 64);
        EXPECT_EQ(result.out, "");
        // Compares the whole of standard error, so an extra warning, a second error or a printed
        // usage fails the row.
        EXPECT_EQ(result.err, row.message + "\nTry 'corvala-widget --help'.\n");
    }
}

TEST(HostProgramTest, NothingIsWrittenOnBadArguments)
{
    const std::string png = CORVALA_BINARY_DIR "/host-program-test-not-written.png";
    // A picture left by an earlier run would make the checks below fail, so it is removed first.
    // When there is none, remove just fails and its result is not needed.
    std::remove(png.c_str());
    // In each row a valid --png comes before the bad argument, so a program that wrote the picture
    // while still reading its options would be caught.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"moon", "--png", png, "--date", "2019-13-01"},
          std::vector<std::string>{"moon", "--png", png, "--time-zone", "Nowhere/Land"},
          std::vector<std::string>{"moon", "--png", png, "--now", "2019-01-01"},
          std::vector<std::string>{"moon", "--png", png, "--frobnicate"}}) {
        const auto result = runHost(arguments);
        EXPECT_EQ(result.status, 64) << result.err;
        EXPECT_FALSE(fileExists(png)) << arguments.back();
    }
}

TEST(HostProgramTest, GlobalOptionsWorkBeforeAndAfterTheCommand)
{
    // The forms differ in the order of options and in '=' against a space. The last also sets
    // scale, style, text size and a settings directory, none of which may change the JSON. All fix
    // --now, or the outputs could differ with the time of the run.
    const std::vector<std::vector<std::string>> forms = {
        {"moon", "--json", "--now", "2019-01-21T05:16:00Z", "--time-zone", "Asia/Tokyo"},
        {"--now", "2019-01-21T05:16:00Z", "moon", "--json", "--time-zone", "Asia/Tokyo"},
        {"--time-zone=Asia/Tokyo", "--now=2019-01-21T05:16:00Z", "moon", "--json"},
        {"moon", "--time-zone", "Asia/Tokyo", "--json", "--now=2019-01-21T05:16:00Z", "--scale", "3", "--style", "dark",
         "--text-size", "accessibilityExtraExtraExtraLarge", "--settings-dir", "/nonexistent/never-created"},
    };
    const auto first = runHost(forms.front());
    // The baseline must succeed and be non-empty, or forms that all failed alike would still
    // compare equal.
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_FALSE(first.out.empty());
    for (const auto& form : forms) {
        const auto result = runHost(form);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, first.out);
    }
    // The moon subcommand never touches the settings store.
    EXPECT_FALSE(fileExists("/nonexistent/never-created"));

    // Accepted spellings: hyphen or underscore, a script, a codeset or modifier suffix, a bare
    // language. Only the status is checked, not the output.
    for (const char* locale : {"de_DE", "en-US", "de_DE.UTF-8", "sr_Latn_RS", "ja", "de_DE@euro"}) {
        const auto result = runHost({"moon", "--json", "--now=2019-01-21T05:16:00Z", "--locale", locale});
        EXPECT_EQ(result.status, 0) << locale << ": " << result.err;
    }
}

} // namespace

// A TZ that names no zone must not turn every time into UTC unnoticed; an
// explicit --time-zone or an empty TZ (UTC by definition) is fine.
TEST(HostProgramTest, UnknownHostTimeZoneIsReported)
{
    struct Row {
        // A whole environment entry, name included, as handed to runHost.
        const char* tz;
        std::vector<std::string> arguments;
        int status;
    };
    // The first two rows share the same unknown TZ and differ only in --time-zone, which shows
    // that the option alone turns the refusal into a success.
    const Row rows[] = {
        {"TZ=Foo/Bar", {"moon", "--json"}, 64},
        {"TZ=Foo/Bar", {"--time-zone", "Europe/Berlin", "moon", "--json"}, 0},
        {"TZ=Europe/Berlin", {"moon", "--json"}, 0},
        {"TZ=", {"moon", "--json"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tz);
        const auto result = runHost(row.arguments, {row.tz});
        EXPECT_EQ(result.status, row.status) << result.err;
        if (row.status == 64) {
            // The text names Foo/Bar outright, which fits because one row expects 64. Another
            // refused zone would need its own expected text.
            EXPECT_NE(firstLine(result.err).find("TZ='Foo/Bar' is unknown"), std::string::npos);
        }
    }
}
