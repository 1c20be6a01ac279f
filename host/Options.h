// Command-line parsing of the host program.
//
// The program takes global options, accepted anywhere on the line (before
// or after the subcommand), then one subcommand with options of its own:
//   corvala-widget [global options] <command> [options]
// Options are "--name VALUE" or "--name=VALUE"; flags take no value; "--"
// ends the options (what follows is never read as one). --help, -h and
// --version may stand anywhere before it, and "help COMMAND" is the same
// as "COMMAND --help".
// Every problem is reported by throwing UsageError with a one-line message
// naming it; the program prints that and a pointer to --help, and exits
// with 64.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Platform {
class TimeZone;
}

namespace Host {

// Exit statuses of the program (sysexits for the usage error).
inline constexpr int kExitSuccess = 0;
// An output could not be written: standard output, a picture, the store.
inline constexpr int kExitFailure = 1;
// The widget could not update (or compute its records): the host's
// failure result.
inline constexpr int kExitUpdateFailure = 2;
// An event asked for (next, wait) does not happen within a year.
inline constexpr int kExitNoEvent = 3;
inline constexpr int kExitUsage = 64;
// The reader of standard output went away (a closed pipe, `| head`): the
// status a shell reports for a program that SIGPIPE ended, 128 + 13, as it
// does for the standard tools, and nothing said.
inline constexpr int kExitClosedPipe = 141;
// An output could not be written, for a command whose 1 means something
// else (is: "the condition does not hold"): sysexits' EX_IOERR.
inline constexpr int kExitOutputError = 74;

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an option's value is, for the shell's completion: free text, one
// of a few words, a directory, a PNG file, a zone of the tz database, a
// locale ICU has, or a list of some of the choices separated by commas.
enum class ValueKind { text, choice, directory, pngFile, timeZone, locale, choiceList };

// One option of a table: its name without the dashes, the placeholder of
// its value (empty for a flag), one line of help, and what its value is.
// The usage texts, the manual page and the bash completion are all made
// from these tables.
struct OptionSpec {
    std::string name;
    std::string valueName;
    std::string help;
    ValueKind kind = ValueKind::text;
    // For a choice or a list: the words, or none when the placeholder lists
    // them ("auto|light|dark").
    std::vector<std::string> choices = {};
    bool takesValue() const { return !valueName.empty(); }
    // The words a choice takes.
    std::vector<std::string> choiceWords() const;
};

// The options of one subcommand as given: values by name, flags by name.
class ParsedOptions {
public:
    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    void setValue(const std::string& name, const std::string& value);
    void setFlag(const std::string& name);
    // The arguments after the command that are not options (next's events),
    // in order; a command that takes none refuses them.
    const std::vector<std::string>& operands() const { return _operands; }
    void addOperand(const std::string& operand) { _operands.push_back(operand); }

private:
    std::map<std::string, std::string> _values;
    std::set<std::string> _flags;
    std::vector<std::string> _operands;
};

// Whether the desktop's colour scheme is dark (DesktopStyle.cpp): asked
// on the first call, remembered for the process; light (false) where the
// desktop does not say.
bool desktopPrefersDarkStyle();

// The options every subcommand understands. Strings as given; they are
// checked and applied by applyGlobalOptions.
struct GlobalOptions {
    std::optional<std::string> settingsDirectory; // --settings-dir DIR
    std::optional<std::string> timeZone;          // --time-zone IANA
    std::optional<std::string> locale;            // --locale ID
    std::optional<std::string> now;               // --now ISO-8601
    std::optional<std::string> style;             // --style auto|light|dark (stored in lower case)
    std::optional<std::string> color;             // --color auto|always|never (lower case)
    std::optional<std::string> textSize;          // --text-size CATEGORY
    std::optional<double> scale;                  // --scale N (checked when parsed)
    bool precise = false;                         // --precise (a flag)
    std::optional<int> hourCycle;                 // --hour-cycle 12|24

    // The style: --style dark or light as given; auto (the default) asks
    // the desktop once per process (desktopPrefersDarkStyle).
    bool darkStyle() const
    {
        if (style && *style != "auto") return *style == "dark";
        return desktopPrefersDarkStyle();
    }
};

const std::vector<OptionSpec>& globalOptionSpecs();

// The command line split up. command is empty when none was given.
struct CommandLine {
    GlobalOptions globals;
    std::string command;
    ParsedOptions options;
    bool help = false;    // --help, -h, or the command help
    bool version = false; // --version
};

// Splits argv (without the program name). commandOptions gives the option
// table of a subcommand by name, or nullptr for an unknown one (which is a
// usage error). Checks the form of every value that needs no outside
// knowledge (numbers, the style, the text-size category).
using CommandOptionsLookup = std::function<const std::vector<OptionSpec>*(const std::string& command)>;
CommandLine parseCommandLine(const std::vector<std::string>& arguments, const CommandOptionsLookup& commandOptions);

// Checks the options that need the platform (the zone, the locale, the
// instant of --now, the settings directory) and installs them: the
// application time zone, the current locale, a clock standing at --now,
// the screen scale, the settings directory. Throws UsageError before
// changing anything when a value is refused. A zone that the tz database
// lacks but ICU knows is used with ICU's rules after one line on `err`
// saying so; a locale from the environment that the formatters cannot use
// is replaced by the default after a warning on `err`.
void applyGlobalOptions(const GlobalOptions& globals, std::ostream& err);

// The one line on `err` for a zone whose rules come from ICU's built-in
// data, the tz database lacking it or its file damaged (as `zone` says);
// `what` names the zone as it was given ("'Europe/Kyiv'", "TZ='Europe/Kyiv'").
void reportIcuFallback(const std::string& what, const Platform::TimeZone& zone, std::ostream& err);

// Value parsers; each throws UsageError naming the option on a bad value.
// A number is written in decimal as people write it: an optional sign,
// digits with an optional decimal point, an optional exponent ("12",
// "-0.5", "1e9"); hexadecimal, "inf", "nan" and white space are refused,
// though strtod would take them.
double parseNumber(const std::string& option, const std::string& text);
double parseScale(const std::string& option, const std::string& text);

} // namespace Host
