// A watch on a simulated clock: `watch --simulate START --step MINUTES
// --count N`. The platform clock (its one override point,
// Platform::Clock::setSource) stands at START for the first update and
// moves on by the step after each, with no waiting, for N updates; the
// watch then ends with one line on stderr saying what it did, which is how
// a long simulated run (a year at ten minutes) is checked without reading
// every update's lines.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/Command.h"
#include "platform/ExtensionRunner.h"

namespace Host {

// The watch's --count: how many updates to make before ending, on a
// simulated clock or the real one; none when the option is absent. Throws
// UsageError for anything but a whole number from 1 to 999999999.
std::optional<long> updateCountOption(const ParsedOptions& options);

class WatchSimulation {
public:
    // The simulation the options ask for; none without --simulate. Throws
    // UsageError for a bad value, for --step without --simulate,
    // and for --simulate with --interval or --now.
    static std::optional<WatchSimulation> fromOptions(const CommandContext& context);

    // Sets the platform clock to the first update's instant.
    void start();
    // Counts an update that has been made: whether the widget computed its
    // lines, and whether they (the text in the store, the picture) were
    // written. Either failing fails the update.
    void recordUpdate(bool computed, bool written);
    // Moves the clock on by one step; false when the last update is made.
    bool advance();
    // 2 when an update could not compute its lines, else 1 when one could not
    // write them, as for update; 0 when every update succeeded.
    int exitStatus() const;

    // "simulated N updates from START to LAST: F failed, R recomputations of
    // the records", with R from the runner's widget controller.
    std::string summary(const Platform::ExtensionRunner& runner) const;

private:
    double instantOfUpdate(long index) const { return _startSeconds + static_cast<double>(index) * _stepSeconds; }

    double _startSeconds = 0.0; // platform seconds
    double _stepSeconds = 600.0;
    long _count = 1;
    long _updates = 0;
    long _failures = 0;
    long _notComputed = 0;
    std::shared_ptr<double> _now; // the clock's reading, shared with its source
};

} // namespace Host
