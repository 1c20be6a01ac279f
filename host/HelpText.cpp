/*
 * Lays out help text in lines of at most kHelpWidth columns where the words allow it. Text is
 * split into pieces, and fill joins them again with line breaks and a hanging indent; paragraphs,
 * two-column lists and the usage line differ in their pieces and indents. Widths are counted with
 * displayWidth rather than in bytes, so that non-ASCII text still lines up.
 */
#include "host/HelpText.h"

#include <algorithm>

namespace Host {

namespace {

// The longest head that keeps its text beside it.
constexpr std::size_t kMaximumHeadWidth = 22;

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> list;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\n') ++i;
        if (i > start) list.emplace_back(text.substr(start, i - start));
    }
    return list;
}

// Greedy filling: the first line continues after `used` columns already
// taken, every later line starts with `indent` spaces.
std::string fill(const std::vector<std::string>& pieces, std::size_t indent, std::size_t used)
{
    std::string text;
    std::size_t column = used;
    bool lineEmpty = true;
    for (const std::string& piece : pieces) {
        const std::size_t width = displayWidth(piece);
        // The 1 is the space before the piece. A piece too long for a line is put there whole,
        // since an empty line takes any piece.
        if (!lineEmpty && column + 1 + width > kHelpWidth) {
            text += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            text += ' ';
            ++column;
        }
        text += piece;
        column += width;
        lineEmpty = false;
    }
    return text + "\n";
}

} // namespace

std::size_t displayWidth(std::string_view text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), one per code point: "°"
    // has two bytes and counts as 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string fillParagraphs(std::string_view text, std::size_t indent)
{
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::vector<std::string> paragraph = words(text.substr(start, end - start));
        if (!paragraph.empty()) {
            // The paragraph before already ends its line, so one more newline makes the blank
            // line.
            if (!result.empty()) result += "\n";
            result += std::string(indent, ' ') + fill(paragraph, indent, indent);
        }
        start = end + 2;
    }
    return result;
}

std::string describeList(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::size_t headWidth = 0;
    for (const auto& row : rows) {
        const std::size_t width = displayWidth(row.first);
        // Overlong heads do not widen the column. With heads of 10 and 30, headWidth is 10 and the
        // help starts at column 14; the head of 30 gets its help on the next line.
        if (width <= kMaximumHeadWidth) headWidth = std::max(headWidth, width);
    }
    const std::size_t column = 2 + headWidth + 2;
    std::string text;
    for (const auto& [head, help] : rows) {
        const std::size_t width = displayWidth(head);
        text += "  " + head;
        if (width > headWidth) {
            text += "\n" + std::string(column, ' ');
        } else {
            text += std::string(column - 2 - width, ' ');
        }
        text += fill(words(help), column, column);
    }
    return text;
}

std::string usageLine(std::string_view program, std::string_view synopsis)
{
    // The pieces: the command, then each argument or bracketed group whole.
    std::vector<std::string> pieces;
    std::string piece;
    // Spaces inside brackets do not split, so "[--scale N]" stays one piece, while "--out DIR"
    // becomes two.
    int depth = 0;
    for (char c : synopsis) {
        if (c == ' ' && depth == 0) {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
            continue;
        }
        if (c == '[') ++depth;
        if (c == ']' && depth > 0) --depth;
        piece += c;
    }
    if (!piece.empty()) pieces.push_back(piece);
    std::string head = "usage: " + std::string(program);
    if (pieces.empty()) return head + "\n";
    head += " " + pieces.front();
    pieces.erase(pieces.begin());
    if (pieces.empty()) return head + "\n";
    // Later lines start under the first argument: "usage: prog gallery" has 19 columns, so the
    // indent is 20.
    const std::size_t indent = displayWidth(head) + 1;
    return head + " " + fill(pieces, indent, indent);
}

} // namespace Host
