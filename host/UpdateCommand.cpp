#include "host/Messages.h"
#include "host/PictureOutput.h"
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"

namespace Host {

namespace {

// Prints the label's text and writes the picture when asked; the exit
// status. With the picture on standard output ("--png -") the lines are
// left out, so that what is written there is a PNG file and nothing else.
int showWidget(const CommandContext& context, Platform::ExtensionRunner& runner, const std::string& pngPath) {
  if (!isStandardOutputPath(pngPath))
    printWidgetText(runner.label()->attributedText(), context.globals.darkStyle(), colourWanted(context.globals),
                    context.out);
  if (!pngPath.empty()) {
    std::string reason;
    if (!writeWidgetPicture(runner, context.globals.darkStyle(), pngPath, context.out, reason)) {
      reportError(context.err, reason);
      return kExitFailure;
    }
  }
  return kExitSuccess;
}

int runUpdate(const CommandContext& context) {
  const std::string pngPath = pngPathOption(context.options);
  Platform::ExtensionRunner& runner = widgetRunner();
  loadWidget(runner, context.globals);
  runner.appear();
  const Platform::ExtensionRunner::UpdateOutcome outcome = runner.performUpdate();
  if (const auto notice = timeZoneNotice()) reportError(context.err, *notice);
  if (outcome.result != Platform::NCUpdateResultNewData) {
    context.out.flush();
    reportError(context.err, "update failed: " + updateFailureReason());
    return kExitUpdateFailure;
  }
  // The lines were computed; only keeping them for the next appearance
  // failed. They are shown, with a warning, and the status is that of an
  // output that could not be written.
  if (const auto failure = settingsWriteFailure()) {
    showWidget(context, runner, pngPath);
    context.out.flush();
    reportWarning(context.err, *failure + "; the lines shown were not stored");
    return kExitFailure;
  }
  return showWidget(context, runner, pngPath);
}

int runAppear(const CommandContext& context) {
  const std::string pngPath = pngPathOption(context.options);
  if (const auto problem = settingsDirectoryProblem()) reportWarning(context.err, "no stored text to show: " + *problem);
  Platform::ExtensionRunner& runner = widgetRunner();
  loadWidget(runner, context.globals);
  runner.appear();
  // The appear step shows nothing for a text it cannot read; the user
  // should not have to guess why.
  if (const auto problem = storedTextProblem()) reportWarning(context.err, *problem);
  return showWidget(context, runner, pngPath);
}

}  // namespace

Command updateCommand() {
  return Command{
      "update",
      "update [--png FILE]",
      "create the widget, show it and update it, as the host does; print its lines",
      "Creates the widget controller, tells it that it is about to appear, and asks it for an\n"
      "update, as the widget host does. Prints the widget's lines (in colour on a terminal).\n"
      "Exit status 0 after a successful update; 2 after a failed one, with the reason on\n"
      "standard error (no usable location stored, the coefficient file missing or invalid,\n"
      "the settings store unusable, a line whose value came out empty); 1 when the lines or\n"
      "the picture cannot be written, or when the lines cannot be stored (a read-only\n"
      "settings directory, a full disk: they are printed, with a warning).",
      {
          {"png", "FILE",
           "also write a picture of the widget as a home screen shows it (PNG); - writes it to standard output "
           "instead of the lines"},
      },
      runUpdate,
  };
}

Command appearCommand() {
  return Command{
      "appear",
      "appear [--png FILE]",
      "only the appear step: the text stored by the last update and the moon picture",
      "Creates the widget controller and tells it that it is about to appear: it shows the text\n"
      "stored by the last successful update and a fresh moon picture. Nothing is computed or\n"
      "stored. A stored text that cannot be read is reported on standard error.",
      {
          {"png", "FILE",
           "also write a picture of the widget as a home screen shows it (PNG); - writes it to standard output "
           "instead of the lines"},
      },
      runAppear,
  };
}

}  // namespace Host
