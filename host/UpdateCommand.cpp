#include "host/Messages.h"
#include "host/PictureOutput.h"
#include "host/WidgetCommands.h"
#include "host/WidgetCard.h"
#include "host/WidgetFailures.h"
#include "host/WidgetLines.h"
#include "host/WidgetRunner.h"

namespace Host {

namespace {

// --backdrop, which only a picture has.
Backdrop pictureBackdrop(const ParsedOptions& options, const std::string& pngPath)
{
    if (options.has("backdrop") && pngPath.empty()) throw UsageError("option --backdrop goes with --png FILE");
    return backdropOption(options);
}

// Prints the label's text and writes the picture when asked; the exit
// status. With the picture on standard output ("--png -") the lines are
// left out, so that what is written there is a PNG file and nothing else.
int showWidget(const CommandContext& context, Platform::ExtensionRunner& runner, const std::string& pngPath,
               Backdrop backdrop)
{
    if (!isStandardOutputPath(pngPath))
        printWidgetText(runner.label()->attributedText(), context.globals.darkStyle(), colourWanted(context.globals),
                        context.out);
    if (!pngPath.empty()) {
        std::string reason;
        if (!writeWidgetPicture(runner, context.globals.darkStyle(), backdrop, context.globals.scale.value_or(0.0),
                                pngPath, context.out, reason)) {
            reportError(context.err, reason);
            return kExitFailure;
        }
    }
    return kExitSuccess;
}

int runUpdate(const CommandContext& context)
{
    const std::string pngPath = pngPathOption(context.options);
    const Backdrop backdrop = pictureBackdrop(context.options, pngPath);
    Platform::ExtensionRunner& runner = widgetRunner();
    loadWidget(runner, context.globals);
    runner.appear();
    const Platform::ExtensionRunner::UpdateOutcome outcome = runner.performUpdate();
    if (const auto notice = timeZoneNotice(runner)) reportError(context.err, *notice);
    if (outcome.result != Platform::NCUpdateResultNewData) {
        context.out.flush();
        reportUpdateFailure(context.err, runner);
        return kExitUpdateFailure;
    }
    // The lines were computed; only keeping them for the next appearance
    // failed. They are shown, with a warning, and the status is that of an
    // output that could not be written.
    if (const auto failure = settingsWriteFailure()) {
        showWidget(context, runner, pngPath, backdrop);
        context.out.flush();
        reportWarning(context.err, *failure + "; the lines shown were not stored");
        return kExitFailure;
    }
    return showWidget(context, runner, pngPath, backdrop);
}

int runAppear(const CommandContext& context)
{
    const std::string pngPath = pngPathOption(context.options);
    const Backdrop backdrop = pictureBackdrop(context.options, pngPath);
    if (const auto problem = settingsDirectoryProblem())
        reportWarning(context.err, "no stored text to show: " + *problem);
    Platform::ExtensionRunner& runner = widgetRunner();
    loadWidget(runner, context.globals);
    runner.appear();
    // The appear step shows nothing for a text it cannot read; the user
    // should not have to guess why.
    if (const auto problem = storedTextProblem()) reportWarning(context.err, *problem);
    return showWidget(context, runner, pngPath, backdrop);
}

} // namespace

Command updateCommand()
{
    return Command{
        "update",
        "update [--png FILE [--backdrop wallpaper|none]]",
        "update the widget for the stored location and print its lines",
        "Updates the widget for the location stored with set-location, as it is updated every\n"
        "minute on the desktop (create, appear, update), and prints its lines (in colour on a\n"
        "terminal).\n"
        "Exit status 0 after a successful update; 2 after a failed one, with the reason on\n"
        "standard error (no usable location stored, the coefficient file missing or invalid,\n"
        "the settings store unusable, a line whose value came out empty); 1 when the lines or\n"
        "the picture cannot be written, or when the lines cannot be stored (a read-only\n"
        "settings directory, a full disk: they are printed, with a warning).",
        {
            {"png", "FILE",
             "also write a picture of the widget's card as a desktop shows it (PNG); - writes it to standard "
             "output instead of the lines",
             ValueKind::pngFile},
            backdropOptionSpec(),
        },
        runUpdate,
    };
}

Command appearCommand()
{
    return Command{
        "appear",
        "appear [--png FILE [--backdrop wallpaper|none]]",
        "show the lines stored by the last update and a fresh moon picture, without updating",
        "Shows the widget as it appears before its update: the lines stored by the last\n"
        "successful update and a fresh moon picture. Nothing is computed or stored. A stored text\n"
        "that cannot be read is reported on standard error.",
        {
            {"png", "FILE",
             "also write a picture of the widget's card as a desktop shows it (PNG); - writes it to standard "
             "output instead of the lines",
             ValueKind::pngFile},
            backdropOptionSpec(),
        },
        runAppear,
    };
}

} // namespace Host
