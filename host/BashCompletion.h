// The bash completion of the program, made from the same tables as its
// usage texts and its manual page (the commands of host/Commands.cpp, the
// global options of host/Options.cpp), so that the three cannot disagree.
// `corvala-widget completion` prints it; `cmake --install` installs it as
// share/bash-completion/completions/corvala-widget.
//
// It offers the commands, after "help" too; each command's options and the
// global options; and for a value, what OptionSpec::kind says: the words of
// a choice, directories, PNG files, or the zones of the tz database in
// TZDIR (else /usr/share/zoneinfo), read from its tzdata.zi when there is
// one. It uses bash-completion's helpers where they are loaded and plain
// compgen otherwise.
#pragma once

#include <string>

#include "host/Command.h"

namespace Host {

std::string bashCompletionScript();

// The command that prints it.
Command completionCommand();

} // namespace Host
