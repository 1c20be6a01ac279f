/*
 * Carries the work the widget commands share, from creating the controller to printing, drawing or
 * explaining its result. loadWidget fixes appearance and options on a runner; after an update the
 * text can go to printWidgetText and the laid-out views to drawWidgetCard, both of which take
 * their colours from styleColours. The functions that explain an update look at the controller
 * held by widgetRunner(), so they speak only of an update done through that same runner. The state
 * shared between calls lies in that runner, the preferred font's size category and the shared
 * settings store.
 */
#include "host/WidgetHost.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "format/FontHelpers.h"
#include "host/LocationTimeZone.h"
#include "host/Messages.h"
#include "host/PictureOutput.h"
#include "host/StandardOutput.h"
#include "platform/ImageContext.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PreferredFont.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "toolbox/MathConstants.h"
#include "widget/PreciseClock.h"
#include "widget/TodayViewController.h"

namespace Host {

namespace {

using Math::kPi;

// The style's colours as grey levels: the widget's platter and the home
// screen around it.
struct StyleColours {
  // Components run from 0 to 1. styleColours fills the members by position, so a change of their
  // order here has to be made in its braces too.
  double platterWhite;
  double platterAlpha;
  double wallpaper[3];
  double glow[3];
};

StyleColours styleColours(bool dark) {
  if (dark) return StyleColours{0.12, 0.94, {0.04, 0.05, 0.09}, {0.16, 0.18, 0.30}};
  return StyleColours{0.97, 0.94, {0.72, 0.78, 0.88}, {0.93, 0.90, 0.84}};
}

int channel(double component) { return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0)); }

void roundedRectPath(Platform::ImageContext& context, const Platform::Rect& rect, double radius) {
  const double x = rect.minX(), y = rect.minY(), w = rect.size.width, h = rect.size.height;
  // Cut to half the shorter side so that neighbouring corners cannot overlap: a radius of 13 on a
  // rectangle of 40 by 20 becomes 10.
  const double r = std::min({radius, w / 2.0, h / 2.0});
  context.beginPath();
  // Each arc starts where the line before it ends, and the last one comes back to this point. At
  // the first corner the angle -π/2 lies at (x + w - r, y) and 0 at (x + w, y + r), so centres,
  // angles and line ends have to change together.
  context.moveToPoint(x + r, y);
  context.addLineToPoint(x + w - r, y);
  context.addArc(x + w - r, y + r, r, -kPi / 2.0, 0.0, false);
  context.addLineToPoint(x + w, y + h - r);
  context.addArc(x + w - r, y + h - r, r, 0.0, kPi / 2.0, false);
  context.addLineToPoint(x + r, y + h);
  context.addArc(x + r, y + h - r, r, kPi / 2.0, kPi, false);
  context.addLineToPoint(x, y + r);
  context.addArc(x + r, y + r, r, kPi, 1.5 * kPi, false);
  context.closePath();
}

Platform::Rect offsetRect(const Platform::Rect& rect, double dx, double dy) {
  return Platform::Rect{Platform::Point{rect.origin.x + dx, rect.origin.y + dy}, rect.size};
}

// The widget's own bounds: a location these options take is one that the
// widget takes when it is stored.
double parseInRange(const std::string& option, const std::string& text, Widget::ValueRange range) {
  // The text is parsed before its range is checked. The range error quotes the text as typed, not
  // the parsed number.
  const double value = parseNumber(option, text);
  if (!range.contains(value))
    throw UsageError("option " + option + " needs " + range.text + ", not '" + text + "'");
  return value;
}

}  // namespace

Platform::ExtensionRunner::ExtensionInfo widgetExtensionInfo() {
  return Platform::ExtensionRunner::ExtensionInfo{
      "MainInterface",
      [] { return std::make_unique<TodayViewController>(Widget::systemPreciseClock().get()); },
      [](Platform::ExtensionRunner&, const std::vector<std::string>& arguments) {
        // The buffer is declared before the stream that writes to it, so it is destroyed after the
        // stream.
        StandardOutput standardOutput;
        std::ostream out(&standardOutput);
        return runProgram(arguments, out, std::cerr);
      },
  };
}

Platform::ExtensionRunner& widgetRunner() {
  // A current runner wins on each call. The static one is built only when a call first finds none,
  // and then lives until the program ends, so references to it stay valid.
  if (Platform::ExtensionRunner* runner = Platform::ExtensionRunner::current()) return *runner;
  static Platform::ExtensionRunner own(widgetExtensionInfo());
  return own;
}

Platform::TraitCollection applyWidgetAppearance(const GlobalOptions& globals) {
  // Without a text size the category already in force stays. It is set on PreferredFont itself,
  // not on the returned traits, so it reaches fonts made later as well.
  if (globals.textSize) {
    Platform::PreferredFont::setSizeCategory(Platform::PreferredFont::sizeCategoryNamed(*globals.textSize));
  }
  return Platform::TraitCollection::traitCollectionWithUserInterfaceStyle(
      globals.darkStyle() ? Platform::UIUserInterfaceStyleDark : Platform::UIUserInterfaceStyleLight);
}

void loadWidget(Platform::ExtensionRunner& runner, const GlobalOptions& globals) {
  // Has to come before the controller is created and the label's font is chosen, because both
  // depend on it: the traits are passed to the load, and the font at the end is taken for the size
  // category set here.
  const Platform::TraitCollection traits = applyWidgetAppearance(globals);
  if (!runner.loadPrincipalController(traits))
    throw std::runtime_error("the widget controller could not be created");
  if (auto* controller = dynamic_cast<TodayViewController*>(runner.controller())) {
    controller->setAlwaysPreciseEventTimes(globals.precise);
    // 0 tells the controller that no hour cycle was given.
    controller->setHourCycle(globals.hourCycle.value_or(0));
    controller->setHostTimeZone(hostTimeZone(globals));
  }
  runner.label()->setFont(FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody));
}

namespace {

// Neither the longitude nor the latitude stored: no location was ever set
// (rather than a value another writer damaged).
bool noLocationStored() {
  const Platform::UserDefaults& store = Application::sharedDefaults();
  return store.objectForKey(Widget::kLongitudeKey).isAbsent() && store.objectForKey(Widget::kLatitudeKey).isAbsent();
}

}  // namespace

std::string failureText(const Widget::DayRecordsFailure& failure) {
  if (failure.reason == Widget::DayRecordsFailure::Reason::noLocation) {
    // A store that cannot be where it should reads as empty; the location
    // is then not missing, the directory is wrong.
    if (const auto problem = settingsDirectoryProblem()) return *problem;
    if (noLocationStored()) return kNoLocationMessage;
    // Reached when at least one coordinate is stored, for example a longitude without a latitude.
    // Saying that no location was ever set would then be untrue, so the failure's own message
    // stays.
    return failure.message + " (store a location with set-location)";
  }
  return failure.message;
}

void reportFailure(std::ostream& err, const Widget::DayRecordsFailure& failure) {
  const std::string text = failureText(failure);
  reportError(err, text);
  if (text == kNoLocationMessage) reportError(err, "settings store: " + Application::sharedDefaults().path());
}

void reportUpdateFailure(std::ostream& err) {
  const auto* controller = dynamic_cast<const TodayViewController*>(widgetRunner().controller());
  // The failure is tested before it is dereferenced. reportFailure works out the text again from
  // the same failure, so the store is consulted a second time.
  if (controller && controller->lastUpdateFailure() && failureText(*controller->lastUpdateFailure()) == kNoLocationMessage)
    reportFailure(err, *controller->lastUpdateFailure());
  else
    reportError(err, "update failed: " + updateFailureReason());
}

std::optional<std::string> timeZoneNotice() {
  const auto* controller = dynamic_cast<const TodayViewController*>(widgetRunner().controller());
  // The cast also gives null when no controller is loaded, which then reads as no notice.
  return controller ? controller->timeZoneNotice() : std::nullopt;
}

std::string updateFailureReason() {
  const auto* controller = dynamic_cast<const TodayViewController*>(widgetRunner().controller());
  if (controller && controller->lastUpdateFailure()) return failureText(*controller->lastUpdateFailure());
  // Used when there is no controller of this type or it recorded no failure, so that callers get a
  // non-empty reason.
  return "the update failed";
}

std::optional<std::string> settingsWriteFailure() {
  if (const auto error = Application::sharedDefaults().error())
    return "cannot store the widget text: " + error->text();
  return std::nullopt;
}

std::optional<std::string> settingsDirectoryProblem() {
  const std::string directory = Platform::UserDefaults::settingsDirectory();
  if (const auto problem = Platform::UserDefaults::settingsDirectoryProblem(directory))
    return "settings directory " + directory + " " + *problem;
  return std::nullopt;
}

std::optional<std::string> storedTextProblem() {
  Platform::UserDefaults& store = Application::sharedDefaults();
  const Platform::Value stored = store.objectForKey(TodayViewController::kWidgetTextKey);
  // Asked after the read and before the test for absence, so that a store that could not be read
  // is not taken for one where no text was ever stored.
  if (const auto error = store.error()) return "cannot read the stored widget text: " + error->text();
  if (stored.isAbsent()) return std::nullopt;
  const std::string where = std::string("the widget text stored in ") + store.path() + " under \"" +
                            TodayViewController::kWidgetTextKey + "\"";
  const Platform::Data* data = stored.dataIfPresent();
  if (!data) return where + " is not data but " + stored.debugDescription() + "; the next update replaces it";
  if (!Platform::KeyedUnarchiver::unarchiveObjectWithData(*data))
    return where + " is damaged and cannot be shown; the next update replaces it";
  return std::nullopt;
}

void printWidgetText(const std::optional<Platform::AttributedString>& text, bool dark, bool colour,
                     std::ostream& out) {
  // Missing and empty text are treated alike: not even a line end or an escape is written.
  if (!text || text->empty()) return;
  if (!colour) {
    out << printableText(text->string(), ShownText::widgetLines) << "\n";
    return;
  }
  const StyleColours style = styleColours(dark);
  const int background = channel(style.platterWhite);
  const std::string backgroundEscape = "\x1b[48;2;" + std::to_string(background) + ";" +
                                       std::to_string(background) + ";" + std::to_string(background) + "m";
  out << backgroundEscape;
  for (const Platform::AttributedString::Run& run : text->runs()) {
    // A run without a colour of its own is drawn in opaque white on the dark style and opaque
    // black on the light one. getRed overwrites all four values.
    double red = dark ? 1.0 : 0.0, green = red, blue = red, alpha = 1.0;
    if (run.attributes.foregroundColor) run.attributes.foregroundColor->getRed(&red, &green, &blue, &alpha);
    // The colour as it looks over the platter.
    auto over = [&](double c) { return channel(c * alpha + style.platterWhite * (1.0 - alpha)); };
    // The escape has no alpha, so the mix with the platter is worked out beforehand. White at
    // alpha 0.5 on the dark platter gives 0.5 + 0.12 * 0.5 = 0.56, which becomes 143.
    const std::string foreground = "\x1b[38;2;" + std::to_string(over(red)) + ";" + std::to_string(over(green)) +
                                   ";" + std::to_string(over(blue)) + "m";
    std::size_t start = 0;
    // Splits the run at its line ends. For "a\nb" the first pass writes "a" and ends the line,
    // start becomes 2, and the second pass writes "b" and leaves the loop. A run ending in a
    // newline gets one more pass with an empty piece, which writes nothing.
    while (start <= run.text.size()) {
      const std::size_t newline = run.text.find('\n', start);
      const std::string piece = run.text.substr(start, newline == std::string::npos ? std::string::npos
                                                                                    : newline - start);
      if (!piece.empty()) out << foreground << printableText(piece, ShownText::widgetLines);
      if (newline == std::string::npos) break;
      // The reset comes before the newline so that the background does not run on past the text.
      // It also drops both colours, which is why the background is set again here and the
      // foreground before each piece.
      out << "\x1b[0m\n" << backgroundEscape;
      start = newline + 1;
    }
  }
  out << "\x1b[0m\n";
}

namespace {

bool environmentSays(const char* name, const char* value) {
  const char* set = std::getenv(name);
  // A null value asks whether the variable is set and not empty; otherwise the content has to
  // match exactly. An unset variable gives false in both cases.
  return set && (value ? std::string(set) == value : *set != '\0');
}

}  // namespace

bool colourWanted(const GlobalOptions& globals) {
  if (globals.color == "always") return true;
  if (globals.color == "never") return false;
  // Any word other than always and never ends up here. The test looks at the process's standard
  // output, not at the stream the text is later written to.
  return isatty(STDOUT_FILENO) == 1 && !environmentSays("NO_COLOR", nullptr) && !environmentSays("TERM", "dumb");
}

bool screenControlWanted() { return isatty(STDOUT_FILENO) == 1 && !environmentSays("TERM", "dumb"); }

Backdrop backdropOption(const ParsedOptions& options) {
  const std::optional<std::string> word = options.value("backdrop");
  // A missing option and the word wallpaper give the same result. The help text in
  // backdropOptionSpec names this default and both words, so the two have to be kept in step.
  if (!word || *word == "wallpaper") return Backdrop::wallpaper;
  if (*word == "none") return Backdrop::none;
  throw UsageError("unknown backdrop for --backdrop: '" + *word + "' (wallpaper or none)");
}

OptionSpec backdropOptionSpec() {
  return {"backdrop", "wallpaper|none",
          "with --png: what is drawn around the card, a wallpaper (the default) or nothing "
          "(a transparent picture of the rounded card alone)",
          ValueKind::choice};
}

Platform::ImagePtr drawWidgetCard(Platform::ExtensionRunner& runner, bool dark, Backdrop backdrop, double scale,
                                  std::string& reason) {
  // The checks up to canvasProblem return before an image context is begun, so they have none to
  // end. Each return after that point has to end it first.
  if (!runner.view()) {
    reason = "no widget to draw";
    return nullptr;
  }
  const Platform::Size widget = runner.layoutViews();
  // The margin counts on both sides: a widget of 320 by 110 points needs a canvas of 344 by 134.
  const Platform::Size canvas{widget.width + 2.0 * kCardMargin, widget.height + 2.0 * kCardMargin};
  const StyleColours style = styleColours(dark);
  if (const auto problem = canvasProblem("the widget's picture", canvas, scale)) {
    reason = *problem;
    return nullptr;
  }

  const bool wallpaper = backdrop == Backdrop::wallpaper;
  // The second argument makes the canvas opaque. It is true only with the wallpaper, which covers
  // every point; without it the area around the card has to stay transparent.
  Platform::ImageContext::beginImageContextWithOptions(canvas, wallpaper, scale);
  Platform::ImageContext* context = Platform::ImageContext::getCurrentContext();
  if (!context) {
    Platform::ImageContext::endImageContext();
    reason = "cannot make a canvas for the picture";
    return nullptr;
  }
  if (wallpaper) {
    // The home screen behind the widget: its wallpaper with a soft glow.
    context->setFillColor(style.wallpaper[0], style.wallpaper[1], style.wallpaper[2], 1.0);
    context->fillRect(Platform::Rect{Platform::Point{0, 0}, canvas});
    // The glow is centred on the upper edge at four fifths of the width and fades over one canvas
    // width. Its outer colour equals the fill beneath, so no rim shows where it ends.
    context->drawRadialGradient({{0.0, style.glow[0], style.glow[1], style.glow[2], 1.0},
                                 {1.0, style.wallpaper[0], style.wallpaper[1], style.wallpaper[2], 1.0}},
                                Platform::Point{canvas.width * 0.8, 0.0}, 0.0,
                                Platform::Point{canvas.width * 0.8, 0.0}, canvas.width, false, true);
  }
  // The widget's platter.
  context->setFillColor(style.platterWhite, style.platterWhite, style.platterWhite, style.platterAlpha);
  // With an alpha of 0.94 a little of the backdrop shows through the card, so the wallpaper has to
  // be painted before it.
  roundedRectPath(*context, Platform::Rect{Platform::Point{kCardMargin, kCardMargin}, widget}, kCardCornerRadius);
  context->fillPath();

  if (const auto& imageView = runner.imageView(); imageView && imageView->image()) {
    // View frames count from the widget's own corner; adding the margin turns them into canvas
    // positions.
    const Platform::Rect frame = offsetRect(imageView->frame(), kCardMargin, kCardMargin);
    const Platform::Size size = imageView->image()->size();
    // Aspect fit in the image view.
    const double fit = std::min(frame.size.width / size.width, frame.size.height / size.height);
    // The smaller ratio keeps the whole picture inside the frame, and the rest is shared equally
    // on both sides. A picture of 200 by 200 in a frame of 100 by 50 has the ratios 0.5 and 0.25,
    // is shown at 50 by 50 and starts 25 points in from the left.
    const Platform::Size shown{size.width * fit, size.height * fit};
    imageView->image()->drawInRect(Platform::Rect{
        Platform::Point{frame.origin.x + (frame.size.width - shown.width) / 2.0,
                        frame.origin.y + (frame.size.height - shown.height) / 2.0},
        shown});
  }
  if (const auto& label = runner.label()) {
    const Platform::Rect frame = offsetRect(label->frame(), kCardMargin, kCardMargin);
    // The text is rendered at the context's scale and drawn at its own size, not stretched to the
    // label's frame, which keeps the letters sharp.
    if (Platform::ImagePtr text = label->imageOfText(frame.size.width, context->scale()))
      text->drawInRect(Platform::Rect{frame.origin, text->size()});
  }
  // The picture has to be taken while the context is still current, so this comes before the end
  // call.
  Platform::ImagePtr picture = Platform::ImageContext::getImageFromCurrentImageContext();
  Platform::ImageContext::endImageContext();
  if (!picture) reason = "cannot take the widget's picture from its canvas";
  return picture;
}

bool writeWidgetPicture(Platform::ExtensionRunner& runner, bool dark, Backdrop backdrop, const std::string& path,
                        std::ostream& out, std::string& reason) {
  const Platform::ImagePtr picture = drawWidgetCard(runner, dark, backdrop, 0.0, reason);
  // When drawing fails nothing is written, and the reason set by the failing step is left for the
  // caller.
  return picture && writePicture(*picture, path, out, reason);
}

void warnWithoutPreciseClock(const Widget::PreciseClock& clock, std::ostream& err) {
  if (!clock.problem.empty()) reportWarning(err, clock.problem);
}

// This and the two parsers below differ only in the range; the option's name serves the error
// messages.
double parseLatitude(const std::string& option, const std::string& text) {
  return parseInRange(option, text, Widget::kLatitudeRange);
}

double parseLongitude(const std::string& option, const std::string& text) {
  return parseInRange(option, text, Widget::kLongitudeRange);
}

double parseElevation(const std::string& option, const std::string& text) {
  return parseInRange(option, text, Widget::kElevationRange);
}

}  // namespace Host
