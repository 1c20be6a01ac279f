// How `bar --follow` follows: one process that looks at the bar when its
// output can change, prints it when it did, and sleeps on the wall clock
// in between.
//
// Each look (a frame) is what a fresh `bar` computes at that instant, with
// the first instant after it at which the output can differ (an event
// passing, a countdown's text, the day's end, the Moon's phase or lit
// part). The loop sleeps until then, waking at most a second apart to ask
// whether another process stored something (a location, a zone, a
// setting), and looks again at once when it did or when the clock was
// set.
//
// The clock is WaitLoop's, so that the loop runs on a simulated clock in
// the tests.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/WaitLoop.h"

namespace Host {

struct BarFrame {
    // What the format prints now, with its newline; none when the bar
    // cannot be had now (the frame has said why on standard error).
    std::optional<std::string> output;
    // Platform seconds: the first instant at which the output can differ.
    double nextChange = 0.0;
};

struct FollowHooks {
    std::function<BarFrame()> frame;
    // Whether another process stored something since the last call.
    std::function<bool()> storeChanged;
    // False when the output cannot be written (the reader has gone).
    std::function<bool(const std::string&)> print;
    // Asked after every wake (the clock's own stop ends a sleep too).
    std::function<bool()> stopRequested;
};

// The longest sleep between two questions to the store.
inline constexpr double kFollowStepSeconds = 1.0;
// The shortest time between two looks, whatever a frame says.
inline constexpr double kShortestLookSeconds = 0.05;

struct FollowOutcome {
    long frames = 0;  // looks taken
    long printed = 0; // outputs printed
    bool printFailed = false;
    bool stopped = false;
};

// Follows until a print fails or a stop is asked for.
FollowOutcome followBar(WaitClock& clock, const FollowHooks& hooks);

// The first instant in (from, until) at which key(t) differs from
// key(from), to within `resolution` seconds (the instant returned has the
// new key), looked for every `step` seconds and then narrowed by halves;
// none when the key holds until `until`. The key must not come back to
// its value at `from` within one step after it changed.
std::optional<double> firstChange(const std::function<std::string(double)>& key, double from, double until, double step,
                                  double resolution);

} // namespace Host
