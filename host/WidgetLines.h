// The widget's lines on a terminal: coloured in the style's colours or
// plain, and whether the terminal takes colour and cursor movement.
#pragma once

#include <optional>
#include <ostream>

#include "host/Options.h"
#include "platform/AttributedString.h"

namespace Host {

// The widget's lines: with colour, each run in its colour over the style's
// background (24-bit escapes), the title dimmer than the value; plain lines
// otherwise. Control characters in the text (it comes from the store) are
// shown escaped. Nothing is printed for no text.
void printWidgetText(const std::optional<Platform::AttributedString>& text, bool dark, bool colour, std::ostream& out);

// Whether the widget's lines are coloured: --color always or never, or
// for auto (the default) when standard output is a terminal, NO_COLOR is
// unset or empty and TERM is not "dumb".
bool colourWanted(const GlobalOptions& globals);

// Whether standard output is a terminal that takes cursor movement (TERM
// is not "dumb"), so that watch may clear it between updates.
bool screenControlWanted();

} // namespace Host
