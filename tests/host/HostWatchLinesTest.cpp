// watch's lines after each update, in-process: off a terminal a block only
// when it changed, after an empty line; on one the screen cleared and the
// lines drawn at every update.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/WatchLines.h"

namespace {

using Host::WatchLines;

// One update: its lines, or none for an update that failed.
struct Update {
    const char* lines; // nullptr: the update failed
};

std::string watched(bool terminal, const std::vector<Update>& updates)
{
    std::ostringstream out;
    WatchLines lines(terminal, out);
    for (const Update& update : updates) {
        lines.beginUpdate();
        if (update.lines)
            lines.write(update.lines);
        else
            lines.forget();
    }
    return out.str();
}

TEST(HostWatchLinesTest, WhatEachRunOfUpdatesPrints)
{
    const std::string clear = "\x1b[H\x1b[2J";
    struct Row {
        const char* name;
        bool terminal;
        std::vector<Update> updates;
        std::string printed;
    };
    const Row rows[] = {
        {"one block for unchanged lines", false, {{"A\n"}, {"A\n"}, {"A\n"}}, "A\n"},
        {"a changed block after an empty line", false, {{"A\n"}, {"B\n"}, {"B\n"}, {"A\n"}}, "A\n\nB\n\nA\n"},
        {"after a failure the same lines again", false, {{"A\n"}, {nullptr}, {"A\n"}}, "A\n\nA\n"},
        {"a failure first leaves no empty line", false, {{nullptr}, {"A\n"}}, "A\n"},
        {"no lines at all", false, {{nullptr}, {nullptr}}, ""},
        {"a terminal redrawn at every update",
         true,
         {{"A\n"}, {"A\n"}, {nullptr}},
         clear + "A\n" + clear + "A\n" + clear},
    };
    for (const Row& row : rows) EXPECT_EQ(watched(row.terminal, row.updates), row.printed) << row.name;
}

} // namespace
