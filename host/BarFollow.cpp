/*
 * Searches for the moment at which a text computed from time changes, and runs a loop that prints
 * a text when it is new. Each round takes a frame, prints its output if that differs from the last
 * one printed, then sleeps until the frame's next change. A store change, a clock change or a stop
 * ends the sleep early.
 */
#include "host/BarFollow.h"

#include <algorithm>

namespace Host {

std::optional<double> firstChange(const std::function<std::string(double)>& key, double from, double until, double step,
                                  double resolution)
{
    if (!(until > from) || !(step > 0.0)) return std::nullopt;
    const std::string before = key(from);
    double low = from;
    for (double high = std::min(from + step, until);; high = std::min(high + step, until)) {
        if (key(high) != before) {
            // low keeps the old key and high the new one, so high is what can be returned; a step
            // of 60 at resolution 1 is halved six times, to 0.9375.
            while (high - low > resolution) {
                const double middle = low + (high - low) / 2.0;
                (key(middle) == before ? low : high) = middle;
            }
            return high;
        }
        if (high >= until) return std::nullopt;
        low = high;
    }
}

FollowOutcome followBar(WaitClock& clock, const FollowHooks& hooks)
{
    FollowOutcome outcome;
    std::optional<std::string> shown;
    for (;;) {
        if (hooks.stopRequested()) {
            outcome.stopped = true;
            return outcome;
        }
        const double lookedAt = clock.now();
        const BarFrame frame = hooks.frame();
        ++outcome.frames;
        // A frame without output leaves shown alone, so the same text is not printed again after
        // it.
        if (frame.output && frame.output != shown) {
            if (!hooks.print(*frame.output)) {
                outcome.printFailed = true;
                return outcome;
            }
            shown = frame.output;
            ++outcome.printed;
        }
        // The floor keeps a frame whose nextChange has already passed from making the loop spin.
        const double wake = std::max(frame.nextChange, lookedAt + kShortestLookSeconds);
        while (clock.now() < wake) {
            const WaitClock::Wake woke = clock.sleepUntil(wake, kFollowStepSeconds);
            if (woke == WaitClock::Wake::stopRequested || hooks.stopRequested()) {
                outcome.stopped = true;
                return outcome;
            }
            // Set either way: what shows may belong to another instant.
            if (woke == WaitClock::Wake::clockChanged) break;
            if (hooks.storeChanged()) break;
        }
    }
    return outcome;
}

} // namespace Host
