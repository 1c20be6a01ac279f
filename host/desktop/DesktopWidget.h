// The widget as the desktop window hosts it: the controller created,
// shown and updated as the host program's update does (loadWidget,
// appear, performUpdate), and its card drawn by the same code as
// `update --png`, with no backdrop, at the window's scale. A failed update
// is drawn too: the card then says why (no location set, the store
// unusable) and how to mend it, and the next update that succeeds puts
// the lines back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Options.h"
#include "host/desktop/RedrawSchedule.h"
#include "platform/ExtensionRunner.h"
#include "platform/Image.h"

namespace Host {

struct DesktopDrawing {
    Platform::ImagePtr card;
    // Why the card could not be drawn at all (a canvas refused); none when it was.
    std::optional<std::string> drawProblem;
    // Why the update failed (the card says it); none after a good update.
    std::optional<std::string> failure;
    std::string tooltip;
    std::string accessibleName;
    std::string accessibleDescription;
    // The day's events and midnight; empty after a failed update.
    std::optional<WidgetDay> day;
};

class DesktopWidget {
public:
    // The globals as the program was given them; the style is chosen per load.
    DesktopWidget(Platform::ExtensionRunner& runner, GlobalOptions globals);

    // Creates the controller for the style and lets it appear. Throws
    // std::runtime_error when it cannot be created.
    void load(bool dark);
    bool dark() const { return _dark; }

    // Updates the widget and draws its card at `scale` pixels per point.
    DesktopDrawing update(double scale);

    // The stored settings that change the lines (location, zone, precise
    // event times, hour cycle), as one text: another process changed them
    // when it differs from the last.
    static std::string settingsFingerprint();

    // The day's listing as `events --twilight --golden-blue` prints it, or
    // why it cannot be had.
    std::string dayListing() const;

    // The day's chart (as `chart day --png` draws it) at `scale` in the
    // widget's style, as PNG; empty with the reason in `reason` when it
    // cannot be drawn.
    std::vector<std::uint8_t> dayChart(double scale, std::string& reason) const;

private:
    Platform::ExtensionRunner& _runner;
    GlobalOptions _globals;
    bool _dark = false;
};

} // namespace Host
