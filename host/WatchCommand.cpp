#include <signal.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "host/EventReminders.h"
#include "host/Messages.h"
#include "host/PictureOutput.h"
#include "host/WatchSimulation.h"
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "platform/Clock.h"

namespace Host {

namespace {

volatile sig_atomic_t gStopRequested = 0;

extern "C" void requestStop(int) { gStopRequested = 1; }

// SIGINT and SIGTERM end the loop between updates; the previous handlers
// come back when the watch ends.
class StopSignals {
 public:
  StopSignals() {
    gStopRequested = 0;
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &_previousInterrupt);
    sigaction(SIGTERM, &action, &_previousTerminate);
  }
  ~StopSignals() {
    sigaction(SIGINT, &_previousInterrupt, nullptr);
    sigaction(SIGTERM, &_previousTerminate, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction _previousInterrupt = {};
  struct sigaction _previousTerminate = {};
};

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
  const std::string pngPath = pngPathOption(context.options);
  // A picture after every update would run the PNG files together.
  if (isStandardOutputPath(pngPath)) throw UsageError("watch cannot write its pictures to standard output (--png -)");
  const bool terminal = screenControlWanted();
  const bool colour = colourWanted(context.globals);
  const bool dark = context.globals.darkStyle();

  // --now names the instant the watch starts at; a clock frozen there would
  // show the same time remaining at every update.
  if (context.globals.now) Platform::Clock::setStartTime(Platform::Clock::now());

  StopSignals signals;
  if (simulation) simulation->start();
  Platform::ExtensionRunner& runner = widgetRunner();
  loadWidget(runner, context.globals);
  runner.appear();
  std::unique_ptr<EventReminders> reminders;
  if (reminderMinutes) reminders = std::make_unique<EventReminders>(*reminderMinutes, context.err);
  int updates = 0;
  while (!gStopRequested) {
    const Platform::ExtensionRunner::UpdateOutcome outcome = runner.performUpdate();
    const bool computed = outcome.result == Platform::NCUpdateResultNewData;
    bool written = true;
    ++updates;
    if (terminal) context.out << "\x1b[H\x1b[2J";
    if (!computed) {
      // A host keeps the widget as it is and asks again later.
      reportError(context.err, "update failed: " + updateFailureReason());
    } else {
      if (const auto failure = settingsWriteFailure()) {
        reportError(context.err, *failure);
        written = false;
      }
      if (!terminal && updates > 1) context.out << "\n";
      printWidgetText(runner.label()->attributedText(), dark, colour, context.out);
      if (!pngPath.empty()) {
        std::string reason;
        if (!writeWidgetPicture(runner, dark, pngPath, context.out, reason)) {
          reportError(context.err, reason);
          written = false;
        }
      }
      if (reminders) {
        if (const auto* widget = dynamic_cast<const TodayViewController*>(runner.controller()))
          reminders->remindAfterUpdate(*widget, runner.imageView() ? runner.imageView()->image() : nullptr);
      }
    }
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
    // Sleep in short steps so that a signal ends the wait soon.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(interval));
    while (!gStopRequested && std::chrono::steady_clock::now() < until) {
      const std::chrono::steady_clock::duration left = until - std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50), left));
    }
  }
  if (simulation) reportError(context.err, simulation->summary(runner));
  runner.unloadPrincipalController();
  if (!context.out) return kExitFailure;
  // A simulation is a finite run: a failed update fails it, as it fails
  // update, and so does one whose text or picture could not be written.
  if (simulation) return simulation->exitStatus();
  return kExitSuccess;
}

}  // namespace

Command watchCommand() {
  return Command{
      "watch",
      "watch [--interval SECONDS] [--simulate START [--step MINUTES] [--count N]] [--png FILE] [--notify MINUTES]",
      "refresh the widget as a host does, an update every interval, until interrupted",
      "Creates the widget, shows it, and asks it for an update every interval (default 60\n"
      "seconds), redrawing its lines (and the picture with --png) after each. With --now the\n"
      "clock starts at that instant and runs on. A failed update is\n"
      "reported on standard error and the watch goes on. Ends cleanly, with status 0, on an\n"
      "interrupt (SIGINT) or a termination request (SIGTERM), and with status 1 when standard\n"
      "output cannot be written.\n"
      "With --simulate the clock starts at START and moves on by --step minutes\n"
      "(default 10) after each update, without waiting, for --count updates (default:\n"
      "one day's); a line on standard error then counts the updates, the failed ones\n"
      "(the text or the picture not written included) and the recomputations of the\n"
      "records; the status is 2 when any could not compute its lines, else 1 when any\n"
      "could not write them.\n"
      "--notify sends a desktop notification MINUTES before each sunrise, sunset, moonrise and moonset, once\n"
      "per event; without a notification server one line on standard error says so and the watch goes on.",
      {
          {"interval", "SECONDS", "seconds between updates (default 60)"},
          {"simulate", "START", "a simulated clock from START (ISO 8601), no waiting"},
          {"step", "MINUTES", "with --simulate: minutes between updates (default 10)"},
          {"count", "N", "with --simulate: how many updates (default: a day's)"},
          {"png", "FILE", "also redraw a picture of the widget (PNG) after each update"},
          {"notify", "MINUTES", "a desktop notification this long before each rise and set (at most 1440)"},
      },
      runWatch,
  };
}

}  // namespace Host
