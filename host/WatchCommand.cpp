#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "calendar/JulianCalendar.h"
#include "host/EventReminders.h"
#include "host/SkyReminders.h"
#include "host/Messages.h"
#include "host/PictureOutput.h"
#include "host/WaitLoop.h"
#include "host/WatchSimulation.h"
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "platform/Clock.h"
#include "platform/StopSignals.h"

namespace Host {

namespace {

int runWatch(const CommandContext& context) {
  std::optional<WatchSimulation> simulation = WatchSimulation::fromOptions(context);
  double interval = 60.0;
  if (const auto text = context.options.value("interval")) {
    interval = parseNumber("--interval", *text);
    if (!(interval > 0.0) || interval > 86400.0)
      throw UsageError("option --interval needs seconds above 0 and at most 86400, not '" + *text + "'");
  }
  std::optional<double> reminderMinutes;
  if (const auto text = context.options.value("notify")) {
    reminderMinutes = parseNumber("--notify", *text);
    if (!(*reminderMinutes > 0.0) || *reminderMinutes > 1440.0)
      throw UsageError("option --notify needs minutes above 0 and at most 1440, not '" + *text + "'");
  }
  std::unique_ptr<SkyReminders> skyReminders;
  if (const auto text = context.options.value("notify-events")) {
    if (!reminderMinutes) throw UsageError("option --notify-events goes with --notify MINUTES");
    skyReminders = std::make_unique<SkyReminders>(skyEventList("--notify-events", *text), context.globals,
                                                  context.preciseClock.get());
  }
  const std::string pngPath = pngPathOption(context.options);
  if (context.options.has("backdrop") && pngPath.empty()) throw UsageError("option --backdrop goes with --png FILE");
  const Backdrop backdrop = backdropOption(context.options);
  // A picture after every update would run the PNG files together.
  if (isStandardOutputPath(pngPath)) throw UsageError("watch cannot write its pictures to standard output (--png -)");
  const bool terminal = screenControlWanted();
  const bool colour = colourWanted(context.globals);
  const bool dark = context.globals.darkStyle();

  // A real-clock watch may end by itself too (a script's "update five
  // times"); a simulated one counts with its own clock.
  const std::optional<long> updateLimit = simulation ? std::nullopt : updateCountOption(context.options);

  // SIGINT and SIGTERM end the loop between updates, and the wait for
  // the next one at once.
  Platform::StopSignals stop;
  SystemWaitClock clock(&stop);
  if (simulation) simulation->start();
  Platform::ExtensionRunner& runner = widgetRunner();
  loadWidget(runner, context.globals);
  runner.appear();
  std::unique_ptr<EventReminders> reminders;
  if (reminderMinutes) reminders = std::make_unique<EventReminders>(*reminderMinutes, context.err);
  // --now names the instant of the first update; a clock frozen there would
  // show the same time remaining at every update. It starts running only
  // now, so that setting up the widget and the reminders, however slow,
  // does not eat into the first update's time.
  if (context.globals.now) Platform::Clock::setStartTime(Platform::Clock::now());
  int updates = 0;
  // Updates whose text (in the store) or picture could not be written:
  // each said as it happens, all counted once at the end, and the status.
  int unwritten = 0;
  // What the last printed block said: off a terminal (a log, the user
  // service's journal), a block is printed only when it differs, so an
  // unchanged widget adds nothing to the log. A failed update forgets it:
  // the block after the failure's message says the widget is back.
  std::optional<std::string> printedLines;
  bool printedAny = false;
  std::optional<std::string> zoneNotice;
  while (!stop.requested()) {
    const double updateBegan = clock.now();
    const Platform::ExtensionRunner::UpdateOutcome outcome = runner.performUpdate();
    const bool computed = outcome.result == Platform::NCUpdateResultNewData;
    bool written = true;
    ++updates;
    // Said once, and again only when it changes: the stored zone is read at
    // every update.
    if (std::optional<std::string> notice = timeZoneNotice(); notice != zoneNotice) {
      if (notice) reportError(context.err, *notice);
      zoneNotice = std::move(notice);
    }
    if (terminal) context.out << "\x1b[H\x1b[2J";
    if (!computed) {
      // A host keeps the widget as it is and asks again later.
      reportUpdateFailure(context.err);
      printedLines.reset();
    } else {
      if (const auto failure = settingsWriteFailure()) {
        reportError(context.err, *failure);
        written = false;
      }
      std::ostringstream lines;
      printWidgetText(runner.label()->attributedText(), dark, colour, lines);
      if (terminal) {
        context.out << lines.str();
      } else if (lines.str() != printedLines) {
        if (printedAny) context.out << "\n";
        context.out << lines.str();
        printedLines = lines.str();
        printedAny = true;
      }
      if (!pngPath.empty()) {
        std::string reason;
        if (!writeWidgetPicture(runner, dark, backdrop, pngPath, context.out, reason)) {
          reportError(context.err, reason);
          written = false;
        }
      }
      if (reminders && skyReminders && reminders->active()) {
        std::string problem;
        std::vector<std::string> gaveUp;
        const auto upcoming =
            skyReminders->upcoming(Calendar::getCurrentJulianDateTD(), reminders->leadDays(), problem, gaveUp);
        if (!problem.empty()) reportError(context.err, "no reminders now: " + problem);
        for (const std::string& line : gaveUp) reportError(context.err, line);
        reminders->remind(upcoming, runner.imageView() ? runner.imageView()->image() : nullptr);
      } else if (reminders) {
        if (const auto* widget = dynamic_cast<const TodayViewController*>(runner.controller()))
          reminders->remindAfterUpdate(*widget, runner.imageView() ? runner.imageView()->image() : nullptr);
      }
    }
    if (!written) ++unwritten;
    if (simulation) simulation->recordUpdate(computed, written);
    context.out.flush();
    context.err.flush();
    // Nobody reads the lines any more (a full disk, a closed stdout): the
    // program reports it and ends with status 1.
    if (!context.out) break;
    if (simulation) {
      if (!simulation->advance()) break;
      continue;
    }
    if (updateLimit && updates >= *updateLimit) break;
    // The next update is due an interval after this one began, on the
    // wall clock (across a suspend too); a clock set meanwhile brings it
    // at once.
    if (!sleepUntilUpdate(clock, updateBegan + interval)) break;
  }
  if (simulation) reportError(context.err, simulation->summary(runner));
  runner.unloadPrincipalController();
  if (!context.out) return kExitFailure;
  // A simulation is a finite run: a failed update fails it, as it fails
  // update, and so does one whose text or picture could not be written.
  if (simulation) return simulation->exitStatus();
  if (unwritten > 0) {
    reportError(context.err, std::to_string(unwritten) + " of " + std::to_string(updates) + " update" +
                                 (updates == 1 ? "" : "s") + " could not write " +
                                 (pngPath.empty() ? "the widget's text" : "the widget's text or picture"));
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace

Command watchCommand() {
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

}  // namespace Host
