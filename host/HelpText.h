// Laying out the program's usage texts: every line within 80 columns, as a
// terminal shows them, and the same text that the manual page is made from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

inline constexpr std::size_t kHelpWidth = 80;

// Columns that a terminal gives the UTF-8 text: one per code point (the
// usage texts hold no wide characters).
std::size_t displayWidth(std::string_view text);

// The paragraphs of `text` (separated by an empty line; single line breaks
// inside one are spaces) filled into lines of at most kHelpWidth columns,
// each starting with `indent` spaces, a blank line between paragraphs.
std::string fillParagraphs(std::string_view text, std::size_t indent = 0);

// Rows of a head and its text: heads indented by two, texts in a column of
// their own, filled within kHelpWidth; a head too wide for the column puts
// its text on the next line.
std::string describeList(const std::vector<std::pair<std::string, std::string>>& rows);

// "usage: corvala-widget " and the synopsis, broken between bracketed
// groups where it would pass kHelpWidth, the later lines under the first
// argument.
std::string usageLine(std::string_view program, std::string_view synopsis);

} // namespace Host
