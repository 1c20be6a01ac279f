// The widget's picture as a home screen shows it: its card, with the
// backdrop of --backdrop around it, drawn and written as PNG.
#pragma once

#include <ostream>
#include <string>

#include "host/Options.h"
#include "platform/ExtensionRunner.h"
#include "platform/Image.h"

namespace Host {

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

// The card of drawWidgetCard at `scale` (0 or less: the screen scale),
// written as PNG to `path`, or to `out` for "-". False with a one-line
// reason.
bool writeWidgetPicture(Platform::ExtensionRunner& runner, bool dark, Backdrop backdrop, double scale,
                        const std::string& path, std::ostream& out, std::string& reason);

} // namespace Host
