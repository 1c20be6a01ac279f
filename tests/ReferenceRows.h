// The rows of the reference files in tests/data/: one value or event a
// line, its fields separated by white space; empty lines and lines that
// begin with '#' are comments (some carry data a reader wants, such as a
// case's window). The one reader of those files: each test makes its own
// values of a row's words. Header only; used by the tests and the accuracy
// report (scripts/accuracy), so it needs no test framework.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ReferenceRows {

struct Row {
    int line = 0;                   // in the file, the first is 1
    std::string text;               // the line as the file has it, for messages
    bool comment = false;           // a line that begins with '#'
    std::vector<std::string> words; // its fields (for a comment, those after the '#')

    std::size_t size() const { return words.size(); }
    const std::string& operator[](std::size_t i) const { return words.at(i); }
    // The word at i as a number; NaN when there is none or it is not one
    // whole.
    double number(std::size_t i) const
    {
        if (i >= words.size()) {
            return NAN;
        }
        const char* start = words[i].c_str();
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        return end != start && *end == '\0' ? value : NAN;
    }
};

// Every row of the file at `path` that holds a value, and its comments too
// when `comments` is true, in the file's order. Throws std::runtime_error
// naming the path when the file cannot be read: a missing file is never a
// file without rows.
inline std::vector<Row> read(const std::string& path, bool comments = false)
{
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read the reference file " + path);
    }
    std::vector<Row> rows;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || (text[0] == '#' && !comments)) {
            continue;
        }
        Row row;
        row.line = line;
        row.text = text;
        row.comment = text[0] == '#';
        std::istringstream fields(row.comment ? text.substr(1) : text);
        for (std::string word; fields >> word;) {
            row.words.push_back(word);
        }
        if (!row.words.empty()) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

} // namespace ReferenceRows
