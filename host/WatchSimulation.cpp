/*
 * Runs a watch on a clock that moves only when told to. The options are checked and turned into a
 * start, a step and a count; start() then makes the platform clock read a shared number. After an
 * update the caller calls recordUpdate() and then advance(), which uses the recorded count both to
 * decide whether to stop and to find the next instant. The failure tallies feed the exit status
 * and the summary.
 */
#include "host/WatchSimulation.h"

#include <cmath>

#include "host/LocationTimeZone.h"
#include "host/TimeText.h"
#include "platform/Clock.h"
#include "widget/TodayViewController.h"

namespace Host {

namespace {

// A step of more than a leap year would skip whole years of the widget.
constexpr double kMaximumStepMinutes = 366.0 * 1440.0;
constexpr long kMaximumCount = 999999999;

std::string isoText(double platformSeconds)
{
    return isoUTCString(julianDateUTCFromPlatformSeconds(platformSeconds));
}

} // namespace

std::optional<long> updateCountOption(const ParsedOptions& options)
{
    const std::optional<std::string> text = options.value("count");
    if (!text) return std::nullopt;
    const bool digits
        = !text->empty() && text->size() <= 9 && text->find_first_not_of("0123456789") == std::string::npos;
    // Text that is not all digits, such as -5 or 1.5, becomes 0 and shares the error of a literal
    // 0. At most nine digits reach std::stol, so the number fits even a 32-bit long.
    const long count = digits ? std::stol(*text) : 0;
    if (count < 1)
        throw UsageError("option --count needs a whole number of updates from 1 to " + std::to_string(kMaximumCount)
                         + ", not '" + *text + "'");
    return count;
}

std::optional<WatchSimulation> WatchSimulation::fromOptions(const CommandContext& context)
{
    const ParsedOptions& options = context.options;
    const std::optional<std::string> start = options.value("simulate");
    if (!start) {
        if (options.has("step")) throw UsageError("option --step needs --simulate");
        return std::nullopt;
    }
    if (options.has("interval"))
        throw UsageError("options --interval and --simulate exclude each other: a simulated watch does not wait");
    if (context.globals.now)
        throw UsageError("options --now and --simulate exclude each other: --simulate sets the clock");

    WatchSimulation simulation;
    const std::optional<double> seconds = parseIsoInstant(*start, *zoneOfTimesShown(context.globals));
    if (!seconds)
        throw UsageError("malformed instant for --simulate: '" + *start + "' (ISO 8601, such as 2024-03-05T14:30:00Z)");
    simulation._startSeconds = *seconds;

    double stepMinutes = 10.0;
    if (const auto text = options.value("step")) {
        stepMinutes = parseNumber("--step", *text);
        if (!(stepMinutes > 0.0) || stepMinutes > kMaximumStepMinutes)
            throw UsageError("option --step needs minutes above 0 and at most 527040 (a leap year), not '" + *text
                             + "'");
    }
    simulation._stepSeconds = stepMinutes * 60.0;

    // One simulated day unless told otherwise.
    simulation._count = static_cast<long>(std::ceil(1440.0 / stepMinutes));
    // The default rounds up: a step of 7 minutes gives 206 updates (1440 / 7 is about 205.7), and
    // a step longer than a day still gives one.
    if (const std::optional<long> count = updateCountOption(options)) simulation._count = *count;
    // Instants grow with the index, so testing the last one, at count - 1, covers the whole run.
    if (isoText(simulation.instantOfUpdate(simulation._count - 1)) == "invalid")
        throw UsageError("a simulated watch from " + isoText(simulation._startSeconds) + " with "
                         + std::to_string(simulation._count) + " updates would end past the year 9999");
    return simulation;
}

void WatchSimulation::start()
{
    // The clock's source holds its own share of this number, so it sees what advance() writes and
    // does not depend on the simulation object's lifetime.
    _now = std::make_shared<double>(_startSeconds);
    Platform::Clock::setSource([now = _now] { return *now; });
}

void WatchSimulation::recordUpdate(bool computed, bool written)
{
    ++_updates;
    if (!computed || !written) ++_failures;
    if (!computed) ++_notComputed;
}

int WatchSimulation::exitStatus() const
{
    if (_notComputed > 0) return kExitUpdateFailure;
    return _failures > 0 ? kExitFailure : kExitSuccess;
}

bool WatchSimulation::advance()
{
    // With a count of 3 and a step of 10 minutes the updates fall 0, 10 and 20 minutes after the
    // start; the third call returns false and leaves the clock at the last. Each instant is
    // computed from the start, so rounding does not build up.
    if (_updates >= _count) return false;
    *_now = instantOfUpdate(_updates);
    return true;
}

std::string WatchSimulation::summary(const Platform::ExtensionRunner& runner) const
{
    const auto* controller = dynamic_cast<const TodayViewController*>(runner.controller());
    // Before the first update there is no last instant: index -1 would lie a step before the
    // start.
    const std::string span = _updates == 0
        ? "from " + isoText(_startSeconds)
        : "from " + isoText(_startSeconds) + " to " + isoText(instantOfUpdate(_updates - 1));
    return "simulated " + std::to_string(_updates) + " updates " + span + ": " + std::to_string(_failures) + " failed, "
        + std::to_string(controller ? controller->recomputationCount() : 0) + " recomputations of the records";
}

} // namespace Host
