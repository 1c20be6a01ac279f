#pragma once
// Text from outside (an argument, a stored value, a file name) made safe
// to show on a terminal: the one escaper of control characters, for the
// host's messages and the platform's own.

#include <string>
#include <string_view>

namespace Platform {

struct PrintableTextOptions {
    // Newlines stay as they are (a text of several lines).
    bool keepNewlines = false;
    // Invisible format characters (isInvisibleFormatting, Utf8.h) are
    // escaped too: a message hides nothing in it.
    bool escapeFormatting = true;
};

// The text with every C0 and C1 control character, DEL and byte that does
// not belong to well-formed UTF-8 written as \xHH (\u0080 … \u009F for the
// C1 controls), and with escapeFormatting every invisible format character
// (U+200B, U+202E) as \uHHHH or \UHHHHHHHH; everything else, "°" and "ü"
// included, as it stands.
std::string printableText(std::string_view text, const PrintableTextOptions& options = {});

} // namespace Platform
