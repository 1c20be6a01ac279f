/*
 * Turns the argument list into a CommandLine and then puts its global options into force. Parsing
 * walks the arguments once, looks up option names in the global table and then in the command's
 * own, and throws UsageError at the first mistake. Values that can be judged alone are checked
 * while they are stored; the locale's shape, the zone, the settings directory and the instant of
 * --now wait for applyGlobalOptions. That second step sets state shared by the whole process, and
 * its order matters: zone, locale and store come before --now and the hour cycle, which depend on
 * them.
 */
#include "host/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianDate.h"
#include "settings/SharedDefaults.h"
#include "host/LocationTimeZone.h"
#include "host/Messages.h"
#include "host/TimeText.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/PreferredFont.h"
#include "platform/Screen.h"
#include "platform/TimeZone.h"
#include "widget/ObserverSettings.h"
#include "platform/UserDefaults.h"

namespace Host {

// True for a flag and for an option with a value alike, which is what lets the parser catch
// repeats of either kind with one test.
bool ParsedOptions::has(const std::string& name) const
{
    return _flags.count(name) != 0 || _values.count(name) != 0;
}

std::optional<std::string> ParsedOptions::value(const std::string& name) const
{
    const auto it = _values.find(name);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

// Overwrites an earlier value without complaint; the parser refuses a repeated option before it
// gets here.
void ParsedOptions::setValue(const std::string& name, const std::string& value)
{
    _values[name] = value;
}

void ParsedOptions::setFlag(const std::string& name)
{
    _flags.insert(name);
}

std::vector<std::string> OptionSpec::choiceWords() const
{
    // Other kinds of value have no fixed words, and their valueName is a placeholder such as DIR.
    if (kind != ValueKind::choice && kind != ValueKind::choiceList) return {};
    // An explicit list wins, for options whose valueName is a placeholder, as with --color and its
    // WHEN.
    if (!choices.empty()) return choices;
    std::vector<std::string> words;
    for (std::size_t start = 0;;) {
        // Splits the valueName at its bars: "iso|unix|local" gives "iso" from 0 to 3, "unix" from
        // 4 to 8, and then, with no bar left, the rest from 9, "local". A name without a bar gives
        // one word.
        const std::size_t bar = valueName.find('|', start);
        words.push_back(valueName.substr(start, bar - start));
        if (bar == std::string::npos) return words;
        start = bar + 1;
    }
}

namespace {

std::vector<std::string> textSizeNames()
{
    std::vector<std::string> names;
    // The names arrive as string views, and the table needs strings of its own.
    for (const std::string_view name : Platform::PreferredFont::sizeCategoryNames()) names.emplace_back(name);
    return names;
}

} // namespace

const std::vector<OptionSpec>& globalOptionSpecs()
{
    // Built once and kept for the whole run: callers hold a reference to the table, and the parser
    // a pointer to one of its entries. An option added here also needs its branch in storeGlobal,
    // which ignores names it does not know.
    static const std::vector<OptionSpec> specs = {
        {"settings-dir", "DIR", "directory of the shared settings stores", ValueKind::directory},
        {"time-zone", "IANA",
         "time zone of every time shown, such as Europe/Berlin (default: TZ, else the zone stored with the location, "
         "else the system zone)",
         ValueKind::timeZone},
        {"locale", "ID",
         "locale of the clock formats and numbers, such as de_DE (default: from LC_ALL, LC_TIME or LANG; "
         "the language of the texts follows LANGUAGE and LC_MESSAGES); the listings of events and moon write "
         "their numbers as C does, for scripts",
         ValueKind::locale},
        {"now", "ISO-8601",
         "run at this instant, such as 2024-03-05T14:30:00Z (without an offset: the local time of the zone the times "
         "are shown in, --time-zone, TZ, the stored zone, else the system's)"},
        {"style", "auto|light|dark",
         "appearance of the widget (default: auto, the desktop's colour scheme, else light)", ValueKind::choice},
        {"text-size", "CATEGORY", "preferred text size, such as large, ax3 or accessibilityExtraLarge",
         ValueKind::choice, textSizeNames()},
        {"scale", "N", "screen scale, pixels per point (default: 2)"},
        {"color",
         "WHEN",
         "colour the widget's lines: auto (on a terminal, unless NO_COLOR is set or TERM is dumb), "
         "always or never (default: auto)",
         ValueKind::choice,
         {"auto", "always", "never"}},
        {"precise", "", "precise event times: every event of the records refined (default: the hourly search)"},
        {"hour-cycle", "12|24",
         "the clock's hours whatever the locale: 12 (with AM and PM) or 24 (default: the stored hour_cycle, else the "
         "locale's)",
         ValueKind::choice},
    };
    return specs;
}

namespace {

// A locale identifier's shape: a language of 2 or 3 letters, then parts
// of letters and digits after '_' or '-', then an optional ".codeset" and
// "@modifier" as POSIX locale names carry them.
bool isLocaleIdentifier(const std::string& text)
{
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isAlnum = [&](char c) { return isAlpha(c) || (c >= '0' && c <= '9'); };
    std::size_t pos = 0;
    while (pos < text.size() && isAlpha(text[pos])) ++pos;
    // The letters are counted from the start, so pos is the length of the language: "de" and "deu"
    // pass, an empty text, "d" and a language of four letters or more do not.
    if (pos < 2 || pos > 3) return false;
    while (pos < text.size() && (text[pos] == '_' || text[pos] == '-')) {
        const std::size_t start = ++pos;
        while (pos < text.size() && isAlnum(text[pos])) ++pos;
        // A separator must be followed by 1 to 8 letters or digits, so "de_" and "de__DE" are
        // refused.
        if (pos == start || pos - start > 8) return false;
    }
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t start = ++pos;
        while (pos < text.size() && (isAlnum(text[pos]) || text[pos] == '-')) ++pos;
        if (pos == start) return false;
    }
    if (pos < text.size() && text[pos] == '@') {
        const std::size_t start = ++pos;
        while (pos < text.size() && (isAlnum(text[pos]) || text[pos] == '=' || text[pos] == ';' || text[pos] == '-'))
            ++pos;
        if (pos == start) return false;
    }
    // Whatever none of the parts consumed, such as a space or a slash, makes the text malformed.
    return pos == text.size();
}

std::string lowerCase(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and char may be signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Decimal as people write it: [+-] digits [. digits] [e [+-] digits], at
// least one digit before the exponent.
bool isDecimalNumber(const std::string& text)
{
    std::size_t i = 0;
    // Moves i past a run of digits and returns its length, which may be 0.
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        // Digits on both sides of the point count together, so "5." and ".5" are numbers and "."
        // is not.
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent sign or letter without digits, as in "1e" or "1e+", is refused.
        if (digits() == 0) return false;
    }
    return i == text.size();
}

// The pointer leads into the table passed in and is good only as long as that table; null when the
// name is not in it.
const OptionSpec* findSpec(const std::vector<OptionSpec>& specs, const std::string& name)
{
    for (const OptionSpec& option : specs)
        if (option.name == name) return &option;
    return nullptr;
}

// Checks and stores one global option. Values are judged before repeats, so a bad second value is
// reported as bad and not as a repeat.
void storeGlobal(GlobalOptions& globals, const std::string& name, const std::string& value)
{
    // An engaged slot means that the option was given before; the slot has to stay empty until
    // then, so no default may be written into it.
    auto once = [&](std::optional<std::string>& slot) {
        if (slot) throw UsageError("option --" + name + " given more than once");
        slot = value;
    };
    if (name == "settings-dir") {
        if (value.empty()) throw UsageError("option --settings-dir needs a directory");
        once(globals.settingsDirectory);
    } else if (name == "time-zone") {
        if (value.empty()) throw UsageError("option --time-zone needs a zone identifier");
        once(globals.timeZone);
    } else if (name == "locale") {
        // Not checked yet: applyGlobalOptions tests the length and shape and names the option in
        // its message.
        once(globals.locale);
    } else if (name == "now") {
        // Kept as text, since an instant without an offset can be read only once the zone is
        // settled.
        once(globals.now);
    } else if (name == "style") {
        // Case is ignored and the lower-case word stored, so later code can compare with "auto",
        // "light" and "dark" directly; the message still quotes what was typed.
        const std::string style = lowerCase(value);
        if (style != "auto" && style != "light" && style != "dark")
            throw UsageError("unknown style for --style: '" + value + "' (auto, light or dark)");
        if (globals.style) throw UsageError("option --style given more than once");
        globals.style = style;
    } else if (name == "color") {
        const std::string when = lowerCase(value);
        if (when != "auto" && when != "always" && when != "never")
            throw UsageError("unknown value for --color: '" + value + "' (auto, always or never)");
        if (globals.color) throw UsageError("option --color given more than once");
        globals.color = when;
    } else if (name == "text-size") {
        // Only tests that the name is known; the text itself is stored as given.
        if (!Platform::PreferredFont::sizeCategoryNamed(value))
            throw UsageError("unknown text size for --text-size: '" + value
                             + "' (such as large, extra-large or accessibilityExtraLarge)");
        once(globals.textSize);
    } else if (name == "scale") {
        if (globals.scale) throw UsageError("option --scale given more than once");
        globals.scale = parseScale("--scale", value);
    } else if (name == "hour-cycle") {
        if (value != "12" && value != "24") throw UsageError("option --hour-cycle needs 12 or 24, not '" + value + "'");
        if (globals.hourCycle) throw UsageError("option --hour-cycle given more than once");
        globals.hourCycle = value == "12" ? 12 : 24;
    } else if (name == "precise") {
        if (globals.precise) throw UsageError("option --precise given more than once");
        globals.precise = true;
    }
}

} // namespace

// Reads a finite decimal number independently of the locale, in two steps: isDecimalNumber fixes
// the spelling, then from_chars converts it. The option's name is passed in for the messages
// alone.
double parseNumber(const std::string& option, const std::string& text)
{
    // strtod alone would take "0x10", "inf", "nan", " 2" and, through the C
    // locale, whatever decimal point that names.
    if (!isDecimalNumber(text)) throw UsageError("option " + option + " needs a number, not '" + text + "'");
    // from_chars accepts a leading minus but no plus, so the plus is stepped over: "+1.5" is read
    // from "1.5". The text is not empty here, as the spelling test demands a digit.
    const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
    double value = 0.0;
    const auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), value);
    // A correct spelling can still be too large for a double, as 1e999 is, and gets its own
    // message.
    if (error == std::errc::result_out_of_range || !std::isfinite(value))
        throw UsageError("option " + option + " needs a number within range, not '" + text + "'");
    if (error != std::errc() || end != text.c_str() + text.size())
        throw UsageError("option " + option + " needs a number, not '" + text + "'");
    return value;
}

double parseScale(const std::string& option, const std::string& text)
{
    const double value = parseNumber(option, text);
    // Zero and below are refused, 16 itself is allowed.
    if (value <= 0.0 || value > 16.0)
        throw UsageError("option " + option + " needs a scale above 0 and at most 16, not '" + text + "'");
    return value;
}

// Global options may stand before or after the command, the command's own only after it. Flags,
// values and operands are collected in CommandLine, and nothing is applied here.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, const CommandOptionsLookup& commandOptions)
{
    CommandLine line;
    // Null until the command is known, so that one of its options placed earlier is reported as
    // unknown.
    const std::vector<OptionSpec>* specs = nullptr;
    std::optional<std::string> helpTopic;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The first bare "--" is dropped and ends the options; after it even "--help" or a second
        // "--" is an operand.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            line.help = true;
            continue;
        }
        if (!optionsEnded && argument == "--version") {
            line.version = true;
            continue;
        }
        if (!optionsEnded && argument.rfind("--", 0) == 0) {
            std::string name = argument.substr(2);
            std::optional<std::string> inlineValue;
            // Split at the first equals sign, so a value may contain more of them: "--offset=-30m"
            // gives the name "offset" and the value "-30m".
            const std::size_t equals = name.find('=');
            if (equals != std::string::npos) {
                inlineValue = name.substr(equals + 1);
                name.erase(equals);
            }
            if (name.empty()) throw UsageError("malformed option '" + argument + "'");

            // The global table is asked first, so a command's option with the same name as a
            // global one would not be reached.
            const OptionSpec* option = findSpec(globalOptionSpecs(), name);
            const bool global = option != nullptr;
            if (!option && specs) option = findSpec(*specs, name);
            if (!option) {
                if (line.command.empty()) throw UsageError("unknown option --" + name);
                throw UsageError("unknown option --" + name + " for " + line.command);
            }

            std::string value;
            // The value after an equals sign wins and may be empty; otherwise the next argument is
            // taken unless it starts with two dashes. One dash is allowed, so that "--offset -30m"
            // and "--latitude -33.9" work.
            if (option->takesValue()) {
                if (inlineValue) {
                    value = *inlineValue;
                } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
                    // Moves the index too, or the value would be read again as an operand.
                    value = arguments[++i];
                } else {
                    throw UsageError("option --" + name + " needs a value " + option->valueName);
                }
            } else if (inlineValue) {
                throw UsageError("option --" + name + " takes no value");
            }

            if (global) {
                storeGlobal(line.globals, name, value);
            } else {
                if (line.options.has(name)) throw UsageError("option --" + name + " given more than once");
                if (option->takesValue())
                    line.options.setValue(name, value);
                else
                    line.options.setFlag(name);
            }
            continue;
        }
        // A lone "-" is let through as an operand or command name; a longer word with one dash is
        // an error, except "-h", which was handled above.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') throw UsageError("unknown option " + argument);
        if (line.command.empty()) {
            // The first operand names the command, and the lookup doubles as the test that it
            // exists.
            specs = commandOptions(argument);
            if (!specs) throw UsageError("unknown command '" + argument + "'");
            line.command = argument;
        } else if (line.command == "help" && !helpTopic) {
            // The topic has to be a command as well, so "help" with a misspelt name fails instead
            // of showing nothing useful.
            if (!commandOptions(argument)) throw UsageError("unknown command '" + argument + "'");
            helpTopic = argument;
        } else if (line.command == "help") {
            throw UsageError("unexpected argument '" + argument + "'");
        } else {
            line.options.addOperand(argument);
        }
    }
    // "help COMMAND" is "COMMAND --help"; "help" alone the program's usage,
    // "help --help" its own.
    if (line.command == "help") {
        // "help next" becomes command "next", "help" alone an empty command, and "help --help"
        // stays "help"; all three leave with the help flag set.
        if (helpTopic || !line.help) line.command = helpTopic.value_or("");
        line.help = true;
        line.options = ParsedOptions();
    }
    return line;
}

// `what` is the zone as the user knows it, either its quoted name or the TZ setting. This is a
// message only, and the run goes on with the zone.
void reportIcuFallback(const std::string& what, const Platform::TimeZone& zone, std::ostream& err)
{
    reportError(err, Widget::icuFallbackNotice(what, zone.databaseProblem()));
}

namespace {

// The locale of --locale (checked already), else the environment's. The
// environment is not the user's command: a locale there that the option
// would refuse (too long, or malformed: ICU's pattern generator crashes on
// a language of twelve letters) gives the default conventions after a
// warning rather than no run. An unknown numbering system, from either,
// gives the locale's own digits after a warning rather than no digits.
void applyLocale(const GlobalOptions& globals, std::ostream& err)
{
    Platform::Locale locale;
    std::string named;
    if (globals.locale) {
        locale = Platform::Locale(*globals.locale);
        named = "--locale";
    } else {
        const std::string fromEnvironment = Platform::Locale::identifierFromEnvironment();
        named = "LC_ALL, LC_TIME or LANG";
        std::string problem;
        // Length is tested before shape, so an overlong name is reported by its size and not
        // printed in full.
        if (fromEnvironment.size() > Platform::Locale::kMaximumIdentifierLength)
            problem = "is too long: " + std::to_string(fromEnvironment.size()) + " characters (at most "
                + std::to_string(Platform::Locale::kMaximumIdentifierLength) + ")";
        else if (!isLocaleIdentifier(fromEnvironment))
            problem = "is malformed: '" + fromEnvironment + "'";
        if (!problem.empty()) {
            reportWarning(err, "the locale named by " + named + " " + problem + "; using en_US_POSIX");
            // Returns with a fixed locale that carries no numbering system of its own, so the
            // check below is not needed for it.
            Platform::Locale::setCurrentLocale(Platform::Locale("en_US_POSIX"));
            return;
        }
        locale = Platform::Locale(fromEnvironment);
    }
    // Empty when there is nothing to complain about; otherwise the name of the numbering system
    // that is not known.
    if (const std::string unknown = locale.unknownNumberingSystem(); !unknown.empty()) {
        reportWarning(err,
                      "the numbering system '" + unknown + "' of the locale named by " + named
                          + " is unknown; using the locale's own digits");
        locale = locale.withoutNumberingSystem();
    }
    Platform::Locale::setCurrentLocale(locale);
}

} // namespace

// Most checks come first, so that a bad zone, TZ, locale or settings directory throws before any
// process-wide state is set. The instant of --now is the exception, as reading it needs the zone
// and the store already in place.
void applyGlobalOptions(const GlobalOptions& globals, std::ostream& err)
{
    Platform::TimeZone::Ptr zone;
    if (globals.timeZone) {
        std::string error;
        // Null with an empty error means an unknown name; a non-empty error carries a more exact
        // reason and is shown instead.
        zone = Platform::TimeZone::timeZoneWithName(*globals.timeZone, &error);
        if (!zone) throw UsageError(error.empty() ? "unknown time zone identifier: " + *globals.timeZone : error);
    }
    // A TZ that is neither a zone nor POSIX rules would leave every time in
    // UTC without a word (an empty TZ means UTC and is fine).
    const char* tz = std::getenv("TZ");
    // A zone from --time-zone makes TZ irrelevant, so a bad TZ is then passed over.
    if (!zone && tz && *tz && Platform::TimeZone::isDefaultTimeZoneUnknown()) {
        const std::string& damage = Platform::TimeZone::defaultTimeZone()->databaseProblem();
        throw UsageError("the time zone TZ='" + std::string(tz) + "' is unknown: "
                         + (damage.empty() ? "neither a zone of the tz database at "
                                    + Platform::TimeZone::databaseDirectory() + " nor POSIX rules"
                                           : damage)
                         + "; set TZ or --time-zone to an IANA identifier such as Europe/Berlin");
    }
    if (globals.locale) {
        // Longer ones are well formed but give empty clock times.
        if (globals.locale->size() > Platform::Locale::kMaximumIdentifierLength)
            throw UsageError("locale for --locale is too long: " + std::to_string(globals.locale->size())
                             + " characters (at most " + std::to_string(Platform::Locale::kMaximumIdentifierLength)
                             + ")");
        if (!isLocaleIdentifier(*globals.locale))
            throw UsageError("malformed locale for --locale: '" + *globals.locale + "'");
    }
    if (globals.settingsDirectory) {
        // A file there, or above it, would read as an empty store and fail
        // every write.
        if (const auto problem = Platform::UserDefaults::settingsDirectoryProblem(*globals.settingsDirectory))
            throw UsageError("option --settings-dir names '" + *globals.settingsDirectory + "', which " + *problem);
    }

    if (zone && zone->rulesSource() == Platform::TimeZone::RulesSource::icuFallback)
        reportIcuFallback("'" + zone->name() + "'", *zone, err);
    // The test of tz also protects the message, which builds a string from it; with TZ unset
    // nothing is said here.
    if (!zone && tz
        && Platform::TimeZone::defaultTimeZone()->rulesSource() == Platform::TimeZone::RulesSource::icuFallback)
        reportIcuFallback("TZ='" + std::string(tz) + "'", *Platform::TimeZone::defaultTimeZone(), err);
    if (zone) Application::setApplicationTimeZone(zone);
    applyLocale(globals, err);
    if (globals.scale) Platform::Screen::setScale(*globals.scale);
    // Has to precede the reading of --now and of the stored hour cycle, which would otherwise
    // consult the default store.
    if (globals.settingsDirectory) Platform::UserDefaults::setSettingsDirectory(*globals.settingsDirectory);
    // After the zone and the store: an instant without a zone designator is
    // a reading of the clocks the times are shown in.
    if (globals.now) {
        // The zone counts only for a text without an offset: 2024-07-01T12:00:00 in Europe/Berlin
        // is 10:00 UTC, while the same text ending in Z is 12:00 UTC.
        const std::optional<double> seconds = parseIsoInstant(*globals.now, *zoneOfTimesShown(globals));
        if (!seconds)
            throw UsageError("malformed instant for --now: '" + *globals.now
                             + "' (ISO 8601, such as 2024-03-05T14:30:00Z)");
        Platform::Clock::setFixedTime(*seconds);
    }
    // After the locale and the store: --hour-cycle, else the stored choice,
    // for every command's clock times (the widget reads the key again at
    // each update).
    JulianDate::useHourCycle(globals.hourCycle ? *globals.hourCycle
                                               : Widget::readObserverSettings(Application::sharedDefaults()).hourCycle);
}

} // namespace Host
