// The subcommands of the host program and how they are run.
//
// A subcommand is one row of the table in host/Commands.cpp: its name, its
// synopsis and summary for the usage texts, its own options, and the
// function that runs it. Global options (host/Options.h) are parsed and
// installed before that function is called, so it sees the application
// time zone, the clock of --now, the screen scale and the settings
// directory already in place, and is handed the leap-second clock of the
// precise sky, read from the system once by whoever runs it (the
// program's entry, the desktop window). It writes to out and err and returns the
// program's exit status; a UsageError thrown from it is reported like one
// from parsing (the message, a pointer to --help, status 64), so it must
// throw only before it has written anything. The program then checks that
// what it wrote reached standard output (status 1 when not, or the
// command's own outputFailureStatus).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/Options.h"
#include "widget/PreciseClock.h"

namespace Host {

struct CommandContext {
    const GlobalOptions& globals;
    const ParsedOptions& options;
    std::ostream& out;
    std::ostream& err;
    // Widget::systemPreciseClock(), or a test's; it outlives the command.
    const Widget::PreciseClock& preciseClock;
};

struct Command {
    std::string name;
    // The line after "usage: corvala-widget ".
    std::string synopsis;
    // One line for the program's list of commands.
    std::string summary;
    // Paragraphs for the command's own usage (refilled within 80 columns;
    // an empty line separates two).
    std::string description;
    std::vector<OptionSpec> options;
    int (*run)(const CommandContext& context);
    // Whether it takes arguments that are not options (ParsedOptions::operands);
    // for any other command one is a usage error.
    bool takesOperands = false;
    // The status when what it wrote did not reach standard output.
    int outputFailureStatus = kExitFailure;
    // The words its operands may be, for the shell's completion; one ending
    // in ':' is the start of a word ("altitude:").
    std::vector<std::string> operandWords = {};
};

// Every subcommand, in the order the program's usage lists them.
const std::vector<Command>& commands();
const Command* findCommand(const std::string& name);

// The usage texts printed by --help and by help COMMAND.
std::string programUsage();
std::string commandUsage(const Command& command);

// The whole program: arguments without the program name; the exit status.
int runProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace Host
