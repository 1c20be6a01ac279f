/*
 * Reads the options of `watch` into one request and throws at the first value or combination it
 * rejects. The simulation is read first, so its conflicts are reported before a bad value of a
 * later option. Where one option needs another, the check looks at what the request already holds,
 * so the needed option has to be read earlier.
 */
#include "host/WatchRequest.h"

#include "host/PictureOutput.h"
#include "host/WidgetLines.h"
#include "host/SkyReminders.h"

namespace Host {

WatchRequest watchRequest(const CommandContext& context)
{
    const ParsedOptions& options = context.options;
    WatchRequest request;
    // An empty result selects the real clock, and with it the separate reading of --count below.
    request.simulation = WatchSimulation::fromOptions(context);
    if (const auto text = options.value("interval")) {
        request.intervalSeconds = parseNumber("--interval", *text);
        // The negated comparison also rejects a NaN, for which every ordering test is false; 86400
        // itself passes.
        if (!(request.intervalSeconds > 0.0) || request.intervalSeconds > 86400.0)
            throw UsageError("option --interval needs seconds above 0 and at most 86400, not '" + *text + "'");
    }
    if (const auto text = options.value("notify")) {
        request.reminderMinutes = parseNumber("--notify", *text);
        if (!(*request.reminderMinutes > 0.0) || *request.reminderMinutes > 1440.0)
            throw UsageError("option --notify needs minutes above 0 and at most 1440, not '" + *text + "'");
    }
    if (const auto text = options.value("notify-events")) {
        // The minutes were stored just above, so an unset value here means --notify was not given.
        if (!request.reminderMinutes) throw UsageError("option --notify-events goes with --notify MINUTES");
        request.reminderEvents = skyEventList("--notify-events", *text);
    }
    request.pngPath = pngPathOption(options);
    if (options.has("backdrop") && request.pngPath.empty()) throw UsageError("option --backdrop goes with --png FILE");
    request.backdrop = backdropOption(options);
    // A picture after every update would run the PNG files together.
    if (isStandardOutputPath(request.pngPath))
        throw UsageError("watch cannot write its pictures to standard output (--png -)");
    request.scale = context.globals.scale.value_or(0.0);
    request.terminal = screenControlWanted();
    request.colour = colourWanted(context.globals);
    request.dark = context.globals.darkStyle();
    // A real-clock watch may end by itself too (a script's "update five
    // times"); a simulated one counts with its own clock.
    if (!request.simulation) request.updateLimit = updateCountOption(options);
    return request;
}

} // namespace Host
