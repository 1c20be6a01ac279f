// `watch`: the options read into a WatchRequest (WatchRequest.h), then
// one update after another (WatchUpdates.h: the widget's lines, its
// picture, the reminders) on the real clock or a simulated one.
#include <optional>

#include "host/Messages.h"
#include "host/WaitLoop.h"
#include "host/WatchRequest.h"
#include "host/WatchUpdates.h"
#include "host/WidgetCommands.h"
#include "host/WidgetCard.h"
#include "host/WidgetRunner.h"
#include "platform/Clock.h"
#include "platform/StopSignals.h"

namespace Host {

namespace {

int runWatch(const CommandContext& context)
{
    WatchRequest request = watchRequest(context);
    std::optional<WatchSimulation>& simulation = request.simulation;

    // SIGINT and SIGTERM end the loop between updates, and the wait for
    // the next one at once.
    Platform::StopSignals stop;
    SystemWaitClock clock(&stop);
    if (simulation) simulation->start();
    Platform::ExtensionRunner& runner = widgetRunner();
    loadWidget(runner, context.globals);
    runner.appear();
    WatchUpdates updates(request, runner, context.globals, context.preciseClock.get(), context.out, context.err);
    // --now names the instant of the first update; a clock frozen there would
    // show the same time remaining at every update. It starts running only
    // now, so that setting up the widget and the reminders, however slow,
    // does not eat into the first update's time.
    if (context.globals.now) Platform::Clock::setStartTime(Platform::Clock::now());
    long made = 0;
    while (!stop.requested()) {
        const double updateBegan = clock.now();
        ++made;
        if (!updates.update()) break;
        if (simulation) {
            if (!simulation->advance()) break;
            continue;
        }
        if (request.updateLimit && made >= *request.updateLimit) break;
        // The next update is due an interval after this one began, on the
        // wall clock (across a suspend too); a clock set meanwhile brings it
        // at once.
        if (!sleepUntilUpdate(clock, updateBegan + request.intervalSeconds)) break;
    }
    if (simulation) reportError(context.err, simulation->summary(runner));
    runner.unloadPrincipalController();
    return updates.exitStatus();
}

} // namespace

Command watchCommand()
{
    return Command{
        "watch",
        "watch [--interval SECONDS] [--simulate START [--step MINUTES]] [--count N]"
        " [--png FILE [--backdrop wallpaper|none]] [--notify MINUTES [--notify-events LIST]]",
        "keep the widget fresh: an update every interval until interrupted, with reminders",
        "Creates the widget, shows it, and updates it every interval (default 60 seconds),\n"
        "redrawing its lines (and the picture with --png) after each; the user service of\n"
        "systemd runs it for the desktop. When standard\n"
        "output is not a terminal (a log, the user service's journal) the lines are printed at\n"
        "the first update and then only when they change, each new block after an empty line.\n"
        "With --now the first update is at that instant and the clock runs on from there. A\n"
        "failed update is reported on standard error and the watch goes on. Ends cleanly, with\n"
        "status 0, on an interrupt (SIGINT), a termination request (SIGTERM) or after --count\n"
        "updates, and with status 1 when standard output cannot be written, or when an update\n"
        "could not write the widget's text or picture (said once more at the end).\n"
        "With --simulate the clock starts at START and moves on by --step minutes\n"
        "(default 10) after each update, without waiting, for --count updates (default:\n"
        "one day's); a line on standard error then counts the updates, the failed ones\n"
        "(the text or the picture not written included) and the recomputations of the\n"
        "records; the status is 2 when any could not compute its lines, else 1 when any\n"
        "could not write them.\n"
        "--notify sends a desktop notification MINUTES before each sunrise, sunset, moonrise and moonset, once\n"
        "per event; without a notification server one line on standard error says so and the watch goes on.\n"
        "With --notify-events the reminders are of the named events listed instead (as next names\n"
        "them: sunset,civil-dusk,golden-hour-start), at the stored location, on the precise path.",
        {
            {"interval", "SECONDS", "seconds between updates (default 60)"},
            {"simulate", "START", "a simulated clock from START (ISO 8601), no waiting"},
            {"step", "MINUTES", "with --simulate: minutes between updates (default 10)"},
            {"count", "N", "end after N updates (with --simulate default: a day's; otherwise no limit)"},
            {"png", "FILE", "also redraw a picture of the widget (PNG) after each update", ValueKind::pngFile},
            backdropOptionSpec(),
            {"notify", "MINUTES", "a desktop notification this long before each rise and set (at most 1440)"},
            {"notify-events", "LIST",
             "with --notify: remind of these named events instead, separated by commas, such as "
             "sunset,civil-dusk,golden-hour-start (the names of next)",
             ValueKind::choiceList, skyEventWords()},
        },
        runWatch,
    };
}

} // namespace Host
