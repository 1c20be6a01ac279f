#include <algorithm>
#include <exception>

#include "host/Command.h"
#include "host/LocationTimeZone.h"

namespace Host {

namespace {

constexpr const char* kProgramName = "corvala-widget";

const std::vector<OptionSpec>* commandOptions(const std::string& name) {
  const Command* command = findCommand(name);
  return command ? &command->options : nullptr;
}

// The command a --help asks about: the first argument that names one.
const Command* commandNamedIn(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (const Command* command = findCommand(argument)) return command;
  return nullptr;
}

int usageFailure(const std::string& message, const Command* command, std::ostream& err) {
  err << kProgramName << ": " << message << "\n"
      << (command ? commandUsage(*command) : programUsage());
  err.flush();
  return kExitUsage;
}

std::string globalOptionsText() {
  std::vector<OptionSpec> specs = globalOptionSpecs();
  specs.push_back({"help", "", "print this usage and exit"});
  return describeOptions(specs);
}

}  // namespace

std::string programUsage() {
  std::string text = std::string("usage: ") + kProgramName + " [global options] <command> [options]\n\n";
  text += "Stands in for the phone's widget host.\n\nCommands:\n";
  std::size_t width = 0;
  for (const Command& command : commands()) width = std::max(width, command.name.size());
  for (const Command& command : commands())
    text += "  " + command.name + std::string(width - command.name.size() + 2, ' ') +
            command.summary + "\n";
  text += "\nGlobal options (before or after the command):\n" + globalOptionsText();
  text += std::string("\nRun '") + kProgramName + " <command> --help' for the options of a command.\n";
  return text;
}

std::string commandUsage(const Command& command) {
  std::string text = std::string("usage: ") + kProgramName + " " + command.synopsis + "\n\n";
  text += command.description + "\n";
  if (!command.options.empty()) text += "\nOptions:\n" + describeOptions(command.options);
  text += "\nGlobal options (before or after the command):\n" + globalOptionsText();
  return text;
}

int runProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const bool helpAsked = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
    return a == "--help" || a == "-h";
  });

  CommandLine line;
  try {
    line = parseCommandLine(arguments, commandOptions);
  } catch (const UsageError& error) {
    if (helpAsked) {
      const Command* command = commandNamedIn(arguments);
      out << (command ? commandUsage(*command) : programUsage());
      return kExitSuccess;
    }
    return usageFailure(error.what(), commandNamedIn(arguments), err);
  }

  const Command* command = findCommand(line.command);
  if (line.help) {
    out << (command ? commandUsage(*command) : programUsage());
    return kExitSuccess;
  }
  if (!command) return usageFailure("no command given", nullptr, err);

  try {
    applyGlobalOptions(line.globals, err);
    applyLocationTimeZone(line.globals, err);
    const int status = command->run(CommandContext{line.globals, line.options, out, err});
    out.flush();
    return status;
  } catch (const UsageError& error) {
    return usageFailure(error.what(), command, err);
  } catch (const std::exception& error) {
    err << kProgramName << ": " << error.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace Host
