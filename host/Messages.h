// What the program says on standard error, and how text from outside (an
// argument, a stored value, a file name) is shown on a terminal.
//
// Every message goes through reportError or reportWarning, which show
// control characters and bytes that are not UTF-8 escaped: a value read
// from the settings store or given as an argument can then never move the
// cursor, change colours or retitle the terminal, and a message stays one
// line.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace Host {

inline constexpr const char* kProgramName = "corvala-widget";

// What a text shown on the terminal is.
enum class ShownText {
    // A message, a path, an argument: one line, nothing hidden in it.
    message,
    // The widget's own lines: their newlines stay, and so do the format
    // characters that a clock text of some locales carries (bidirectional
    // marks).
    widgetLines,
};

// The text with every C0 and C1 control character, DEL and byte that does
// not belong to well-formed UTF-8 written as \xHH (\u0080 … \u009F for the
// C1 controls), and in a message also every invisible format character
// (U+200B, U+202E; see Platform::isInvisibleFormatting) as \uHHHH or
// \UHHHHHHHH; everything else, "°" and "ü" included, as it stands
// (Platform::printableText).
std::string printableText(std::string_view text, ShownText kind = ShownText::message);

// The program that messages name: corvala-widget, unless another program
// built on the same code (corvala-desktop) says its own name at start.
void setMessageProgramName(const char* name);
const char* messageProgramName();

// "corvala-widget: MESSAGE" on one line.
void reportError(std::ostream& err, std::string_view message);
// "corvala-widget: warning: MESSAGE" on one line.
void reportWarning(std::ostream& err, std::string_view message);

} // namespace Host
