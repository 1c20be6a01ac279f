// What the host program's widget commands (set-location, update, appear,
// events, watch) share: the extension's description for the entry point,
// the runner that drives the widget controller, the widget's appearance
// from the global options, its lines on a terminal, its picture, and the
// reason an update failed.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "host/Command.h"
#include "platform/AttributedString.h"
#include "platform/CompletionHandler.h"
#include "platform/ExtensionRunner.h"
#include "platform/Image.h"
#include "widget/DayRecords.h"

namespace Host {

// The extension as the entry point hands it to the runner: the widget's
// principal class and this program as the host's side.
Platform::ExtensionRunner::ExtensionInfo widgetExtensionInfo();

// The runner the entry point made (one of our own when there is none).
Platform::ExtensionRunner& widgetRunner();

// Installs --text-size and returns the trait collection of --style.
Platform::TraitCollection applyWidgetAppearance(const GlobalOptions& globals);

// Creates the controller as the host does, with the label's own font set
// from the user's text size, and precise records whatever the stored
// setting says when --precise is given. Throws std::runtime_error when the
// controller cannot be created.
void loadWidget(Platform::ExtensionRunner& runner, const GlobalOptions& globals);

// A reason the widget's records could not be had, as one line without the
// program name, with what the user can do about it where the host knows
// (a settings directory in the way rather than no location stored).
std::string failureText(const Widget::DayRecordsFailure& failure);

// What failureText says when no location was ever stored.
inline constexpr const char* kNoLocationMessage =
    "No location set. Store one with: corvala-widget set-location --place CITY (or --auto, or --latitude and "
    "--longitude)";

// failureText on `err`; after kNoLocationMessage a second line names the
// settings store.
void reportFailure(std::ostream& err, const Widget::DayRecordsFailure& failure);

// "update failed: " and the reason of the last update's failure on `err`,
// or, when no location was ever stored, reportFailure's two lines.
void reportUpdateFailure(std::ostream& err);

// Why the last update of the widget controller in widgetRunner() failed, as
// the controller tells it (failureText): no longitude stored, the
// coefficient file missing or invalid, or the settings store unusable.
std::string updateFailureReason();

// What the last update of the controller in widgetRunner() had to say
// about its zone (a stored zone passed over, ICU's rules), as one line.
std::optional<std::string> timeZoneNotice();

// The failure of the shared store's last write, if any, as one line.
std::optional<std::string> settingsWriteFailure();

// Why the settings directory cannot hold the stores, when something is in
// the way: it is a file, or a part of its path is ("settings directory
// X is not a directory"). None when it is a directory or can be created.
// The stores themselves would read such a place as empty.
std::optional<std::string> settingsDirectoryProblem();

// Why the widget text stored by the last update cannot be shown, when it
// is there but damaged or the store cannot be read; none when it is fine
// or was never stored.
std::optional<std::string> storedTextProblem();

// The widget's lines: with colour, each run in its colour over the style's
// background (24-bit escapes), the title dimmer than the value; plain lines
// otherwise. Control characters in the text (it comes from the store) are
// shown escaped. Nothing is printed for no text.
void printWidgetText(const std::optional<Platform::AttributedString>& text, bool dark, bool colour,
                     std::ostream& out);

// Whether the widget's lines are coloured: --color always or never, or
// for auto (the default) when standard output is a terminal, NO_COLOR is
// unset or empty and TERM is not "dumb".
bool colourWanted(const GlobalOptions& globals);

// Whether standard output is a terminal that takes cursor movement (TERM
// is not "dumb"), so that watch may clear it between updates.
bool screenControlWanted();

// What is drawn around the widget's card: the home screen's wallpaper
// (an opaque picture, as a phone shows it), or nothing (transparent, only
// the rounded card, for a window or an overlay on a real desktop).
enum class Backdrop { wallpaper, none };

// The card's margin around the widget and the radius of its corners, in points.
inline constexpr double kCardMargin = 12.0;
inline constexpr double kCardCornerRadius = 13.0;

// The value of --backdrop: wallpaper (the default) or none. Throws
// UsageError for another word.
Backdrop backdropOption(const ParsedOptions& options);
// The option's row for the tables of the commands that take --png.
OptionSpec backdropOptionSpec();

// Draws the widget as a home screen shows it: the moon picture and the
// label's text in the style's colours on the style's platter, with the
// backdrop around it, at `scale` (0 or less: the screen scale). Nothing,
// with a one-line reason (a canvas too large or too small for the scale
// among them), when it cannot be drawn.
Platform::ImagePtr drawWidgetCard(Platform::ExtensionRunner& runner, bool dark, Backdrop backdrop, double scale,
                                  std::string& reason);

// The card of drawWidgetCard at the screen scale, written as PNG to
// `path`, or to `out` for "-". False with a one-line reason.
bool writeWidgetPicture(Platform::ExtensionRunner& runner, bool dark, Backdrop backdrop, const std::string& path,
                        std::ostream& out, std::string& reason);

// One warning line on `err` when the precise path has no leap-second
// clock (`clock`'s list missing or refused) and takes ΔT from the
// polynomial.
void warnWithoutPreciseClock(const Widget::PreciseClock& clock, std::ostream& err);

// Reads an option value as degrees or metres; throws UsageError naming the
// option and the allowed range.
double parseLatitude(const std::string& option, const std::string& text);
double parseLongitude(const std::string& option, const std::string& text);
double parseElevation(const std::string& option, const std::string& text);

}  // namespace Host
