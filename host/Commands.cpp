/*
 * Gathers the subcommands into one table, built on first use, and finds a command in it by its
 * exact name.
 */
#include "host/BarCommand.h"
#include "host/BashCompletion.h"
#include "host/ChartCommand.h"
#include "host/Command.h"
#include "host/EclipsesCommand.h"
#include "host/GalleryCommand.h"
#include "host/HourCycleCommand.h"
#include "host/IsCommand.h"
#include "host/MoonCommand.h"
#include "host/NextCommand.h"
#include "host/WaitCommand.h"
#include "host/PlanetsCommand.h"
#include "host/SeasonsCommand.h"
#include "host/WidgetCommands.h"

namespace Host {

namespace {

// Never run: the command line turns "help [COMMAND]" into a --help.
int runHelp(const CommandContext&)
{
    // Command needs a function to point to; should this one be called after all, it answers with
    // the usage status.
    return kExitUsage;
}

Command helpCommand()
{
    return Command{
        "help",
        "help [COMMAND]",
        "print the usage of the program or of a command",
        "Prints the usage of COMMAND, the same as 'corvala-widget COMMAND --help', or without one the "
        "program's usage.",
        {},
        runHelp,
    };
}

} // namespace

const std::vector<Command>& commands()
{
    // Static and const, so the references and pointers given out by commands() and findCommand()
    // stay valid after the call. The rows' order is the order of the usage's list.
    static const std::vector<Command> table = {
        updateCommand(),  appearCommand(),     eventsCommand(),  nextCommand(),        isCommand(),
        waitCommand(),    watchCommand(),      barCommand(),     setLocationCommand(), setHourCycleCommand(),
        moonCommand(),    planetsCommand(),    seasonsCommand(), eclipsesCommand(),    chartCommand(),
        galleryCommand(), completionCommand(), helpCommand(),
    };
    return table;
}

const Command* findCommand(const std::string& name)
{
    // The match is on the whole name and its case; an abbreviation finds nothing and gives null.
    for (const Command& command : commands())
        if (command.name == name) return &command;
    return nullptr;
}

} // namespace Host
