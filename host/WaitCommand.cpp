/*
 * Turns one command line into a wait and the wait's end into an exit status. The operand and
 * options are read first, then stop signals are caught, and an EventTarget and a SystemWaitClock
 * go to waitForTarget, which drives the rest. On each pass that loop asks the target for its
 * instant, and the target in turn asks back for the time zone, so the settings are read again
 * while the wait runs. A stop signal is raised again instead of being turned into a status of its
 * own.
 */
#include "host/WaitCommand.h"

#include <csignal>
#include <cstdio>
#include <optional>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "host/LocationTimeZone.h"
#include "host/Messages.h"
#include "host/ObserverOptions.h"
#include "host/SkyEventNames.h"
#include "host/TimeText.h"
#include "host/WaitLoop.h"
#include "host/WidgetFailures.h"
#include "platform/Clock.h"
#include "platform/StopSignals.h"
#include "settings/SharedDefaults.h"

namespace Host {

namespace {

// How long one sleep lasts at most: a location stored meanwhile is taken
// within this, and a clock that drifted or was set without a notice is read
// again.
constexpr double kStepSeconds = 60.0;

// Both lambdas below capture locals by reference and write to `zoneNotice` and `announced`, so
// neither they nor the target may outlive this call.
int runWait(const CommandContext& context)
{
    const std::vector<std::string>& operands = context.options.operands();
    // Past this test there is exactly one operand, which makes front() below valid. With two or
    // more the message quotes the second.
    if (operands.size() != 1)
        throw UsageError(operands.empty() ? "wait needs an event (" + skyEventNames() + ")"
                                          : "wait takes one event, not '" + operands[1] + "' as well");
    SkyEvent event = skyEventNamed(operands.front());
    // Signed seconds added to the event's instant: -30m is -1800, which ends the wait half an hour
    // before the event.
    const double offsetSeconds
        = context.options.value("offset") ? parseOffsetSeconds("--offset", *context.options.value("offset")) : 0.0;
    // When this is empty the target uses the stored location and reads it again on every pass.
    const std::optional<Widget::ObserverLocation> given = locationFromOptions(context.options);
    const bool verbose = context.options.has("verbose");

    warnWithoutPreciseClock(context.preciseClock, context.err);
    // --now names the instant the wait begins; from there the clock runs.
    if (context.globals.now) Platform::Clock::setStartTime(Platform::Clock::now());
    // An interrupt or a termination ends the wait as it always ends a
    // program: by that signal, once the default action is back.
    std::optional<Platform::StopSignals> stop;
    stop.emplace();
    // The clock keeps a pointer to the object inside `stop`, so `stop` may be reset only when no
    // further sleep will follow.
    SystemWaitClock clock(&*stop);
    // Copied before `event` is moved into the target, since the messages below still need the
    // name.
    const std::string name = event.name;
    // The zone is taken afresh at each wake too; what there is to say about a
    // stored zone is said once, and again only when it changes.
    std::optional<std::string> zoneNotice;
    // clock.now() is read once here, after the start time was set, and stays the beginning of the
    // search for the whole wait.
    EventTarget target(
        std::move(event), offsetSeconds, clock.now(), given,
        [&](const Widget::ObserverSettings& settings) {
            // Runs inside target.instant(), before the search, on the same settings snapshot that
            // a stored location is taken from.
            Widget::ResolvedTimeZone resolved
                = Widget::resolveTimeZone(hostTimeZone(context.globals), settings.timeZone,
                                          Application::sharedDefaults().path(), Platform::TimeZone::defaultTimeZone());
            if (resolved.notice && resolved.notice != zoneNotice) reportError(context.err, *resolved.notice);
            // Replaced even by none, so a notice that goes away and comes back is reported again:
            // A, A, none, A prints A twice.
            zoneNotice = resolved.notice;
            Application::setApplicationTimeZone(resolved.zone);
            return resolved.zone;
        },
        context.preciseClock.get());
    std::optional<double> announced;
    const WaitOutcome outcome = waitForTarget(
        clock,
        [&]() {
            Widget::Outcome<std::optional<double>> instant = target.instant();
            // `announced` starts empty and so differs from the first instant, which is therefore
            // reported. Later passes print only when the recomputed instant has changed.
            if (verbose && instant && *instant && *instant != announced) {
                context.err << kProgramName << ": waiting for " << name << " at "
                            << isoUTCString(julianDateUTCFromPlatformSeconds(**instant), 3) << "\n";
                // Flushed ahead of the sleep that follows, so that the line can be read during the
                // wait.
                context.err.flush();
                announced = *instant;
            }
            return instant;
        },
        kStepSeconds);
    switch (outcome.end) {
    case WaitOutcome::End::reached:
        return kExitSuccess;
    case WaitOutcome::End::noEvent:
        reportError(context.err, name + " does not happen within 366 days");
        return kExitNoEvent;
    // Leaves the switch for the report below it. waitForTarget sets `failure` whenever it ends
    // this way, so it can be dereferenced there.
    case WaitOutcome::End::failed:
        break;
    case WaitOutcome::End::stopped: {
        // Read before the reset, which destroys the object that holds the number.
        const int signal = stop->signalNumber();
        stop.reset();
        std::raise(signal);
        // Reached only if the raised signal does not end the process, for instance because it is
        // ignored.
        return kExitFailure;
    }
    }
    reportFailure(context.err, *outcome.failure);
    return kExitUpdateFailure;
}

} // namespace

Command waitCommand()
{
    std::vector<OptionSpec> options = {
        {"offset", "DURATION", "wake this much before (-30m) or after (+10m) the event"},
        {"verbose", "", "say on standard error which instant it waits for, and again when it moves"},
    };
    for (const OptionSpec& option : observerOptionSpecs()) options.push_back(option);
    return Command{
        "wait",
        "wait EVENT [--offset DURATION] [--verbose] [--latitude DEG --longitude DEG [--elevation M]]",
        "sleep until a named event of the sky (for scripts: wait sunset && lights-on)",
        "Sleeps until the next occurrence of EVENT (as next gives it, with --offset) and exits with\n"
        "status 0, so that 'corvala-widget wait sunset --offset -15m && lights-on' runs the command\n"
        "15 minutes before sunset. It waits on the real-time clock, so it wakes at the right wall\n"
        "time across a suspend and when the clock is set, and looks again at least once a minute:\n"
        "a location stored meanwhile moves the instant (an instant that has passed by then ends the\n"
        "wait at once). With --now the wait begins at that instant and the clock runs on. Status 3\n"
        "when the event does not come within 366 days, 2 when it cannot be computed. EVENT is one\n"
        "of "
            + skyEventNames() + ".",
        options,
        runWait,
        true,
        kExitFailure,
        skyEventWords(),
    };
}

} // namespace Host
