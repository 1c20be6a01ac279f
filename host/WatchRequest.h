// What `watch` is asked for: its options read into one request, checked
// before the widget is created or anything is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/WatchSimulation.h"
#include "host/WidgetCard.h"
#include "sky/SkyEvents.h"

namespace Host {

struct WatchRequest {
    // --simulate: a simulated clock instead of the real one.
    std::optional<WatchSimulation> simulation;
    double intervalSeconds = 60.0; // --interval, above 0 and at most a day
    // --count on the real clock (a simulation counts with its own).
    std::optional<long> updateLimit;
    std::optional<double> reminderMinutes; // --notify, above 0 and at most 1440
    // --notify-events: the named events to remind of instead of the rises
    // and sets; empty without it.
    std::vector<SkyEvent> reminderEvents;
    std::string pngPath; // --png; empty without it
    Backdrop backdrop = Backdrop::wallpaper;
    double scale = 0.0;    // the picture's: --scale, or 0 for the screen's
    bool terminal = false; // standard output takes cursor movement: cleared before each update
    bool colour = false;   // the lines in colour
    bool dark = false;     // the dark style
};

// The request of the command's options. Throws UsageError for a bad value
// or options that go together or exclude each other; writes nothing.
WatchRequest watchRequest(const CommandContext& context);

} // namespace Host
