// The widget's lines as `watch` prints them after each update: on a
// terminal the screen cleared and the lines drawn afresh; off one (a log,
// the user service's journal) a block only when it differs from the last
// one printed, each new block after an empty line, so that an unchanged
// widget adds nothing to the log.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace Host {

class WatchLines {
public:
    WatchLines(bool terminal, std::ostream& out) : _terminal(terminal), _out(out) {}

    // Before an update: a terminal's screen is cleared.
    void beginUpdate();
    // The lines of an update that computed them.
    void write(const std::string& lines);
    // An update failed: the block after the failure's message says the
    // widget is back, whatever it says.
    void forget() { _printed.reset(); }

private:
    bool _terminal;
    std::ostream& _out;
    std::optional<std::string> _printed; // off a terminal: the last block printed
    bool _printedAny = false;
};

} // namespace Host
