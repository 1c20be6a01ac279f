/*
 * Turns the program's arguments into one command run and its exit status, and writes the help
 * texts on the way. runProgram first scans the raw arguments for a request for help or the
 * version, then parses them, answers such a request, and only then applies the global options and
 * runs the command. The usage texts are put together from the command table and option specs, with
 * hand-written lists for exit statuses, environment, files and examples. Standard output goes
 * through finishOutput once the text is written, because a failed write can change the status.
 */
#include <cerrno>
#include <cstring>
#include <exception>

#include "host/Command.h"
#include "host/HelpText.h"
#include "host/Messages.h"
#include "host/StandardOutput.h"
#include "host/Version.h"

namespace Host {

namespace {

// The lookup that parseCommandLine is given to learn which options a command has. An unknown name
// yields null, not an empty list, so it can be told from a command without options. The pointer
// leads into the found Command itself and lasts only as long as that does.
const std::vector<OptionSpec>* commandOptions(const std::string& name)
{
    const Command* command = findCommand(name);
    return command ? &command->options : nullptr;
}

// What --help, -h or --version ask for, wherever they stand before "--":
// they win over any other problem of the line (the command "help" does
// not: "help bogus" is an error).
struct InfoRequest {
    // Both flags can be set at once; runProgram tests help first, so "--version --help" prints the
    // usage.
    bool help = false;
    bool version = false;
    // The command a help asks about: the first argument that names one
    // (the one after "help" for "help COMMAND").
    const Command* command = nullptr;
};

// Compares the raw arguments one by one without the parser, because its answer is needed for lines
// that the parser refuses. It reports nothing itself: unknown arguments are passed over.
InfoRequest infoRequested(const std::vector<std::string>& arguments)
{
    InfoRequest request;
    const Command* first = nullptr;
    const Command* topic = nullptr;
    for (const std::string& argument : arguments) {
        // What follows "--" is an operand, so in "events -- --help" the last argument asks for
        // nothing.
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") request.help = true;
        if (argument == "--version") request.version = true;
        const Command* named = findCommand(argument);
        if (!named) continue;
        if (!first)
            first = named;
        else if (first->name == "help" && !topic)
            topic = named;
    }
    // For "help events --help" first is help and topic is events, so events is explained. For
    // "events help --help" first is events and stays the answer. "help --help" has no topic, and
    // the null leads to the program's own usage.
    request.command = first && first->name == "help" ? topic : first;
    return request;
}

// Every refusal of the command line in runProgram ends here, so each gives the message, the hint
// and the same status. Nothing is written to standard output.
int usageFailure(const std::string& message, std::ostream& err)
{
    reportError(err, message);
    err << "Try '" << kProgramName << " --help'.\n";
    err.flush();
    return kExitUsage;
}

// What was written must have reached standard output: a full disk or a
// closed stdout is an error, not a success.
int finishOutput(int status, std::ostream& out, std::ostream& err, int failureStatus = kExitFailure)
{
    // Text may still sit in the stream's buffer, so a full disk can show only at this flush;
    // testing the stream before it would miss the error.
    out.flush();
    if (out) return status;
    const int error = StandardOutput::errorOf(out);
    // A reader that has closed the pipe, such as head after its last line, gets its own status and
    // no message.
    if (error == EPIPE) return kExitClosedPipe;
    // An error number of 0 means the cause is not known; the message then ends without a reason.
    reportError(
        err, std::string("cannot write to standard output") + (error ? ": " + std::string(std::strerror(error)) : ""));
    return failureStatus;
}

// Makes the left and right columns for describeList. The value's name follows only an option that
// takes one, as in "--year YYYY" beside a plain "--json".
std::vector<std::pair<std::string, std::string>> optionRows(const std::vector<OptionSpec>& specs)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionSpec& option : specs)
        rows.emplace_back("--" + option.name + (option.takesValue() ? " " + option.valueName : ""), option.help);
    return rows;
}

// The three rows added by hand are shown in the usage of the program and of each command, after
// the options that globalOptionSpecs lists.
std::string globalOptionsText()
{
    std::vector<std::pair<std::string, std::string>> rows = optionRows(globalOptionSpecs());
    rows.emplace_back("--help, -h", "print the usage of the program or of the command and exit");
    rows.emplace_back("--version",
                      "print the program's version, the coefficient file's format, the tz database's release and "
                      "directory, and exit");
    rows.emplace_back("--", "end of the options: every argument after it is taken as it stands");
    return describeList(rows);
}

// The numbers are written out here, not taken from the kExit constants, so a changed constant
// needs its row changed too.
std::string exitStatusText()
{
    return describeList({
        {"0", "success"},
        {"1", "an output could not be written: standard output, a picture, or the settings store"},
        {"2",
         "the widget could not update (or compute its records): no location stored, the coefficient file "
         "missing or damaged, or the settings store unusable"},
        {"3", "next and wait: an event asked for does not happen within a year"},
        {"64", "bad usage: an unknown command or option, or a value that is refused"},
    });
}

// The rows also tell precedence: where one says "unless", the option or variable named there wins.
// A changed order of lookup has to be carried over by hand.
std::string environmentText()
{
    return describeList({
        {"TZ", "the time zone, unless --time-zone"},
        {"LC_ALL, LC_TIME, LANG", "the locale of clock formats and numbers, unless --locale"},
        {"LANGUAGE, LC_MESSAGES", "the language of the widget's texts (en, de, fr, es, ja)"},
        {"NO_COLOR", "when set and not empty, no colour unless --color always"},
        {"TERM", "dumb: no colour and no screen clearing unless --color always"},
        {"CORVALA_SETTINGS_DIR", "the settings directory, unless --settings-dir"},
        {"XDG_DATA_HOME", "the settings directory is $XDG_DATA_HOME/corvala, unless one of the above"},
        {"CORVALA_RESOURCES", "the directory of the coefficient file, images and texts"},
        {"CORVALA_TEXT_SIZE", "the preferred text size, unless --text-size"},
    });
}

// CORVALA_APP_GROUP_TEAM is joined to the literals around it at compile time, so it must be a
// macro for a string literal; a constant would not compile there.
std::string filesText()
{
    return describeList({
        {"~/.local/share/corvala/",
         "the shared settings stores, one SQLite file each; " CORVALA_APP_GROUP_TEAM
         ".sqlite holds the location, its time zone and the widget's last lines ($XDG_DATA_HOME/corvala when "
         "XDG_DATA_HOME is set; --settings-dir or CORVALA_SETTINGS_DIR name another directory)"},
        {"~/.cache/corvala/",
         "the user service's widget.png and the reminders' pictures reminder-sun.png and reminder-moon.png "
         "($XDG_CACHE_HOME/corvala when XDG_CACHE_HOME is set)"},
        {"~/.config/corvala/widget.env",
         "options for the user service's watch, such as CORVALA_WATCH_OPTIONS=--notify 15"},
        {"PREFIX/share/corvala/resources/",
         "the coefficient file VSOP87D.bin, the images and each language's texts (CORVALA_RESOURCES names "
         "another directory)"},
        {"PREFIX/share/systemd/user/corvala-widget.service", "the user service that runs watch"},
        {"/usr/share/zoneinfo/", "the tz database that every local time follows (TZDIR names another)"},
        {"/usr/share/locale/*/LC_MESSAGES/geonames.mo", "the gazetteer's translated city names"},
    });
}

std::string examplesText()
{
    // A std::string, because the + in the rows below needs one operand that is a string object.
    const std::string program = kProgramName;
    return describeList({
        {program + " set-location --place \"Paris, France\"", "store a city as the location, with its time zone"},
        {program + " update --png widget.png", "print the widget's lines and draw its picture"},
        {program + " --locale de_DE events --date 2026-06-21 --twilight",
         "the day's rises, sets and twilight, with German clock times"},
        {program + " chart day --date 2026-06-21 --png midsummer.png",
         "the day's light and the Sun's and the Moon's altitudes as a picture"},
        {program + " chart year --svg year.svg --pdf year.pdf", "the light of the whole year, as SVG and as PDF"},
        {program + " bar --format waybar --moon-phase emoji", "one line of JSON for a waybar module"},
        {program + " watch --notify 15", "keep the widget fresh and remind 15 minutes before each event"},
        {"systemctl --user enable --now corvala-widget.service", "start the user service now and at every login"},
    });
}

} // namespace

// The command rows come from commands(), in its order, so a new command appears without a change
// here. Prose goes through fillParagraphs and rows through describeList.
std::string programUsage()
{
    std::string text = usageLine(kProgramName, "[global options] <command> [options]");
    text += "       " + std::string(kProgramName) + " help [COMMAND]\n";
    text += "       " + std::string(kProgramName) + " --version\n\n";
    // The first line names the program in its manual page.
    text += fillParagraphs(
                "Sunrise, sunset, moonrise, moonset and the Moon's phase on a Linux desktop.\n\n"
                "For the location stored with set-location, the program prints the day's lines of the widget "
                "(update), draws the widget's card (--png), keeps it fresh for the desktop and for status bars "
                "(watch, run by a user service of systemd; bar) and reminds of the coming events (watch --notify).")
        + "\nCommands:\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Command& command : commands()) rows.emplace_back(command.name, command.summary);
    text += describeList(rows);
    text += "\nGlobal options (before or after the command):\n" + globalOptionsText();
    text += "\nExit status:\n" + exitStatusText();
    text += "\nEnvironment:\n" + environmentText();
    text += "\nFiles:\n" + filesText();
    text += "\nExamples:\n" + examplesText();
    text += "\nSee also:\n"
        + fillParagraphs("systemctl(1), systemd.unit(5), waybar(5), i3blocks(1), polybar(1), tzfile(5), zic(8)");
    text += "\n" + fillParagraphs("Run '" + std::string(kProgramName) + " help COMMAND' for the options of a command.");
    return text;
}

// A command without options of its own gets no "Options:" heading; the global options are always
// shown.
std::string commandUsage(const Command& command)
{
    std::string text = usageLine(kProgramName, command.synopsis) + "\n";
    text += fillParagraphs(command.description);
    if (!command.options.empty()) text += "\nOptions:\n" + describeList(optionRows(command.options));
    text += "\nGlobal options (before or after the command):\n" + globalOptionsText();
    return text;
}

// The order of the checks decides which answer wins: help, version, a missing command, an
// unexpected operand, then the run itself.
int runProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // Taken before parsing, since a parser that throws leaves line without its result and the
    // handler has only this to go by.
    const InfoRequest asked = infoRequested(arguments);
    CommandLine line;
    try {
        line = parseCommandLine(arguments, commandOptions);
    } catch (const UsageError& error) {
        // A request for help beats the error: a line with an unknown option and --help prints the
        // usage, returns success and drops the parser's message.
        if (asked.help) {
            out << (asked.command ? commandUsage(*asked.command) : programUsage());
            return finishOutput(kExitSuccess, out, err);
        }
        if (asked.version) {
            out << versionText();
            return finishOutput(kExitSuccess, out, err);
        }
        return usageFailure(error.what(), err);
    }

    const Command* command = findCommand(line.command);
    if (line.help) {
        out << (command ? commandUsage(*command) : programUsage());
        return finishOutput(kExitSuccess, out, err);
    }
    if (line.version) {
        out << versionText();
        return finishOutput(kExitSuccess, out, err);
    }
    // Tested only after help and version, which need no command.
    if (!command) return usageFailure("no command given", err);
    // Only the first unexpected operand is named, even when there are several.
    if (!command->takesOperands && !line.options.operands().empty())
        return usageFailure("unexpected argument '" + line.options.operands().front() + "'", err);

    try {
        // Inside the try block, as a global option's value can be refused here; the command must
        // run after it to see the options in force.
        applyGlobalOptions(line.globals, err);
        const int status
            = command->run(CommandContext{line.globals, line.options, out, err, Widget::systemPreciseClock()});
        // A command's own status stands only if its output was written; otherwise its
        // outputFailureStatus replaces it.
        return finishOutput(status, out, err, command->outputFailureStatus);
    } catch (const UsageError& error) {
        // Values that a command checks itself are refused here: "seasons --year 0" parses, then
        // runSeasons throws, and the user sees the same form of message as for a parsing error.
        return usageFailure(error.what(), err);
    } catch (const std::exception& error) {
        // What escapes a command is the widget failing at its work (its
        // controller could not be made, memory ran out): the host's failure.
        reportError(err, error.what());
        return kExitUpdateFailure;
    }
}

} // namespace Host
