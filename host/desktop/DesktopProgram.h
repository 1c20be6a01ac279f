// corvala-desktop: the widget in a window on the desktop (see the README's
// "On the desktop"). Its own program, so that the command-line program
// corvala-widget loads no toolkit.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Host {

inline constexpr const char* kDesktopProgramName = "corvala-desktop";

// The whole program: arguments without the program name; the exit status.
int runDesktopProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace Host
