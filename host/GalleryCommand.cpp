/*
 * Draws one picture that shows the generated icons and the image effects side by side, and writes
 * it as gallery.png into a given directory. runGallery checks the option, the canvas size, the
 * source image and the directory before it opens an image context. The section functions then draw
 * into that current context from top to bottom, each taking the y where it starts and returning
 * the y where the next one may. Sheet holds the shared caption and placing code. The picture is
 * taken before the context is ended and written afterwards.
 */
#include "host/GalleryCommand.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "host/Messages.h"
#include "host/PictureOutput.h"
#include "imaging/CorvalaImageHelpers.h"
#include "imaging/ImageEffects.h"
#include "imaging/ImageHelpers.h"
#include "imaging/ImageHelpersDrawing.h"
#include "imaging/ProceduralIcons.h"
#include "platform/AttributedString.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/ImageContext.h"
#include "platform/Label.h"
#include "platform/Screen.h"
#include "toolbox/BlackbodyColors.h"

namespace Host {

namespace {

using Platform::Color;
using Platform::ImageContext;
using Platform::ImagePtr;
using Platform::makeRect;

constexpr double kSheetWidth = 1130;
constexpr double kMargin = 24;
constexpr double kCell = 150; // effect cells
// In points, and fixed: the sections do not make the sheet grow. With the present spacing the
// effects' cells start at y 572 and their second row's captions at 906, so a third row of effects
// would fall off the bottom.
constexpr double kSheetHeight = 930;
const Color kCaptionColor = Color::colorWithWhite(0.82, 1.0);

// The sheet is drawn into the current image context, top to bottom.
class Sheet {
public:
    // The scale is kept for the captions, which are rendered to images of their own and should
    // have the sheet's resolution.
    explicit Sheet(double scale) : _scale(scale) {}

    void caption(const std::string& text, double x, double y, double width, double size = 12, bool bold = false)
    {
        Platform::Label label;
        label.setFont(bold ? Platform::Font::boldSystemFontOfSize(size) : Platform::Font::systemFontOfSize(size));
        label.setTextColor(kCaptionColor);
        label.setAttributedText(Platform::AttributedString(text));
        // The label is rendered to an image first and that image is drawn with its corner at x, y.
        // If no image comes back, the caption is left out and the sheet goes on.
        if (ImagePtr image = label.imageOfText(width, _scale)) image->drawAtPoint(Platform::Point{x, y});
    }

    // Moves the caller's y down past the heading, so what is drawn next at y lies below it.
    void heading(const std::string& text, double& y)
    {
        caption(text, kMargin, y, kSheetWidth - 2 * kMargin, 17, true);
        y += 30;
    }

    // An image centred in a box, made smaller to fit it when it is larger
    // (an image's size in points follows the scale it was made at), so that
    // no column reaches into the next or past the sheet's edge. Black drawn
    // additively is the sheet's own background.
    static void place(const ImagePtr& image, double x, double y, double boxWidth, double boxHeight,
                      Platform::BlendMode mode = Platform::BlendMode::normal)
    {
        // An icon or effect that yielded no image leaves its box blank; its caption is still drawn
        // by the caller.
        if (!image) return;
        const Platform::Size s = image->size();
        // Written as negated comparisons so that a NaN size is turned away too; a zero size would
        // be a division by zero below.
        if (!(s.width > 0.0) || !(s.height > 0.0)) return;
        // The 1.0 keeps small images at their own size. A 300 × 150 image in a 150 × 150 box gets
        // min(1, 0.5, 1) = 0.5, is drawn at 150 × 75 and starts 37.5 below the top of the box.
        const double fit = std::min({1.0, boxWidth / s.width, boxHeight / s.height});
        const double width = s.width * fit, height = s.height * fit;
        image->drawInRect(makeRect(x + (boxWidth - width) / 2, y + (boxHeight - height) / 2, width, height), mode, 1.0);
    }

private:
    double _scale;
};

double drawStars(Sheet& sheet, double y)
{
    sheet.heading("Stars by magnitude and temperature", y);
    const float temperatures[] = {3000.0f, 5800.0f, 20000.0f};
    // The 90 points before the first column hold the temperature labels.
    const double column = 64, left = kMargin + 90;
    for (int m = -1; m <= 6; ++m) {
        // m + 1 is the column number, since the magnitudes start at -1; the icons below use the
        // same sum and have to stay in step with it.
        sheet.caption("mag " + std::to_string(m), left + (m + 1) * column + 12, y, column);
    }
    y += 20;
    for (float t : temperatures) {
        sheet.caption(std::to_string(static_cast<int>(t)) + " K", kMargin, y + 22, 90);
        for (int m = -1; m <= 6; ++m) {
            Sheet::place(CorvalaImageHelpers::starIconForMagnitude(static_cast<float>(m), t, Platform::Screen::scale()),
                         left + (m + 1) * column, y, column, 60);
        }
        y += 64;
    }
    return y + 12;
}

double drawColourStrips(Sheet& sheet, double y)
{
    // The strips are filled directly on the context and the pointer is not tested here: runGallery
    // draws the sections only when there is a current context.
    ImageContext* context = ImageContext::getCurrentContext();
    sheet.heading("Black-body colours (1000 K … 29800 K) and sun colours (−10° … 100°)", y);
    const double width = kSheetWidth - 2 * kMargin - 110, left = kMargin + 110;
    sheet.caption("black body", kMargin, y + 4, 110);
    for (int i = 0; i < Toolbox::numBlackbodyColors; ++i) {
        const RGBAColor8& c = Toolbox::blackbodyColors[i];
        context->setFillColor(c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1.0);
        const double x0 = left + width * i / Toolbox::numBlackbodyColors;
        // Half a point wider than its share, so that neighbours overlap and no line of background
        // shows between them where an edge falls within a pixel. The next fill covers the surplus.
        context->fillRect(makeRect(x0, y, width / Toolbox::numBlackbodyColors + 0.5, 24));
    }
    y += 32;
    sheet.caption("sun", kMargin, y + 4, 110);
    // 221 samples in half-degree steps: i = 0 is −10°, i = 20 is 0° and i = 220 is 100°.
    for (int i = 0; i <= 220; ++i) {
        double c[4];
        CorvalaImageHelpers::getSunColor(c, static_cast<float>(-10.0 + i * 0.5));
        context->setFillColor(c[0], c[1], c[2], c[3]);
        context->fillRect(makeRect(left + width * i / 221.0, y, width / 221.0 + 0.5, 24));
    }
    y += 30;
    for (int degrees = 0; degrees <= 90; degrees += 30) {
        // Puts the label at its sample's left edge: 221 samples of half a degree span 110.5, and
        // degrees + 10 is the distance from the strip's start. 30° lies at 40 / 110.5 of the
        // width. The 6 points move the text back so that it sits roughly over that edge.
        sheet.caption(std::to_string(degrees) + "°", left + width * (degrees + 10) / 110.5 - 6, y, 40, 10);
    }
    return y + 26;
}

double drawIcons(Sheet& sheet, double y)
{
    sheet.heading("Clocks (template, tinted) and generated icons", y);
    struct Named {
        const char* name;
        const char* label;
    };
    const Named clocks[] = {{"CLOCK_10_30", "10:30"}, {"CLOCK_3_0", "3:00"}, {"CLOCK_7_45", "7:45"}};
    const Color tints[] = {Color::colorWithWhite(1.0, 1.0), Color::colorWithRed(1.0, 0.75, 0.3, 1.0),
                           Color::colorWithRed(0.45, 0.75, 1.0, 1.0)};
    double x = kMargin;
    // The index picks from clocks and tints alike, so a clock added to one needs a partner in the
    // other and a new count here.
    for (int i = 0; i < 3; ++i) {
        ImagePtr clock = CorvalaImageHelpers::generateIconNamed(clocks[i].name, 0, false, nullptr);
        if (clock) {
            const Platform::Size s = clock->size();
            // Centred in a 100 × 84 box like Sheet::place, but at the image's own size and with a
            // tint, which place does not offer.
            ImageHelpers::drawInRect(
                clock, makeRect(x + (100 - s.width) / 2, y + (84 - s.height) / 2, s.width, s.height), tints[i]);
        }
        sheet.caption(clocks[i].label, x + 34, y + 86, 100);
        x += 100;
    }
    struct Icon {
        ImagePtr image;
        const char* label;
        // The capped icon comes on an opaque black square: added to the
        // sheet, the square is the sheet's background and the artwork shows.
        Platform::BlendMode mode = Platform::BlendMode::normal;
    };
    const Icon icons[] = {
        {CorvalaImageHelpers::generateIconNamed("icon_planet", 0, false, nullptr), "small (capped)",
         Platform::BlendMode::plusLighter},
        {CorvalaImageHelpers::generateIconNamed("icon_planet", 0, true, nullptr), "large"},
        {CorvalaImageHelpers::generateAutoAlphaIconNamed("icon_planet", 0, false, nullptr), "auto-alpha"},
        {CorvalaImageHelpers::generateAutoAlphaIconNamed("icon_planet", 0, true, nullptr), "auto-alpha large"},
    };
    // x carries on from the clocks: 24 + 3 × 100 + 30 = 354 is where the first icon's box starts,
    // in the same row.
    x += 30;
    for (const Icon& icon : icons) {
        Sheet::place(icon.image, x, y, 120, 84, icon.mode);
        sheet.caption(icon.label, x + 10, y + 86, 120);
        x += 130;
    }
    return y + 116;
}

double drawEffects(Sheet& sheet, const ImagePtr& moon, double y)
{
    sheet.heading("Effects on the large full Moon", y);
    const Color blue = Color::colorWithRed(0.2, 0.45, 1.0, 1.0);
    const Color orange = Color::colorWithRed(1.0, 0.55, 0.1, 1.0);
    // The rectangle is in pixels, not points: from a quarter to three quarters of each side, the
    // middle half. The moon is dereferenced here, so it must not be null; runGallery has returned
    // by then if it is.
    ImagePtr disc = ImageHelpers::imageWithSubImageRect(moon,
                                                        makeRect(moon->pixelWidth() * 0.25, moon->pixelHeight() * 0.25,
                                                                 moon->pixelWidth() * 0.5, moon->pixelHeight() * 0.5));
    ImagePtr overlayMask = CorvalaImageHelpers::largeImageForMoonPhase(0.2f);
    struct Effect {
        ImagePtr image;
        const char* label;
    };
    // Building the table runs all the effects before the first cell is drawn. The order here is
    // the order on the sheet, left to right and then down.
    const Effect effects[] = {
        {moon, "original"},
        {ImageEffects::applyLightEffect(moon), "light effect"},
        {ImageEffects::applyExtraLightEffect(moon), "extra light effect"},
        {ImageEffects::applyDarkEffect(moon), "dark effect"},
        {ImageEffects::applyTintEffectWithColor(moon, blue), "tint effect (blue)"},
        {ImageEffects::applyBlurWithRadius(moon, 4, std::nullopt, 0.0, overlayMask), "blur 4, grey, masked"},
        {ImageHelpers::blurredImage(moon), "soft blur"},
        {ImageHelpers::imageGlowingWithColor(moon, orange), "glow (orange)"},
        {ImageHelpers::imageReplacedWithColor(moon, blue), "recoloured (blue)"},
        {ImageHelpers::imageTintedWithColor(moon, orange), "tinted (orange)"},
        {ImageHelpers::grayscaleImage(moon), "greyscale"},
        {ImageHelpers::imageScaledToSize(moon, Platform::Size{128, 64}), "scaled to 128 × 64"},
        {disc, "cropped (middle)"},
        {ImageHelpers::imageWithOverlayImage(moon, overlayMask, blue), "with overlay"},
    };
    // Seven cells of 150 with gaps of 8 end at 24 + 6 × 158 + 150 = 1122, just inside the sheet's
    // 1130; an eighth would not fit.
    const int perRow = 7;
    int n = 0;
    for (const Effect& effect : effects) {
        // Effect 8, for instance, is column 1 of row 1: x = 24 + 158 = 182, and its top is 180
        // below the first row's.
        const double x = kMargin + (n % perRow) * (kCell + 8);
        const double top = y + (n / perRow) * (kCell + 30);
        Sheet::place(effect.image, x, top, kCell, kCell);
        sheet.caption(effect.label, x + 4, top + kCell + 4, kCell);
        ++n;
    }
    // The division rounds up to whole rows: 14 effects give 20 / 7 = 2 rows, 15 would give 3.
    return y + ((n + perRow - 1) / perRow) * (kCell + 30) + 8;
}

int runGallery(const CommandContext& context)
{
    const std::optional<std::string> out = context.options.value("out");
    if (!out || out->empty()) throw UsageError("option --out needs a directory");
    // The scale decides what the sheet costs: refuse it before any work.
    if (const auto problem = canvasProblem("the gallery", Platform::Size{kSheetWidth, kSheetHeight}))
        throw UsageError(*problem);

    const ImagePtr moon = Platform::Image::imageNamed("large_full_moon");
    if (!moon) {
        reportError(context.err, "no image \"large_full_moon\" among the resources");
        return kExitFailure;
    }
    std::error_code error;
    // The overload with an error code reports failure without throwing. A directory that already
    // exists is not an error.
    std::filesystem::create_directories(*out, error);
    if (error) {
        reportError(context.err, "cannot create " + *out + ": " + error.message());
        return kExitFailure;
    }

    const double scale = Platform::Screen::scale();
    const double height = kSheetHeight;
    ImageContext::beginImageContextWithOptions(Platform::Size{kSheetWidth, height}, true, scale);
    ImageContext* sheetContext = ImageContext::getCurrentContext();
    ImagePtr sheetImage;
    if (sheetContext != nullptr) {
        sheetContext->setFillColor(0.1, 0.1, 0.12, 1.0);
        sheetContext->fillRect(makeRect(0, 0, kSheetWidth, height));
        Sheet sheet(scale);
        double y = kMargin;
        y = drawStars(sheet, y);
        y = drawColourStrips(sheet, y);
        y = drawIcons(sheet, y);
        drawEffects(sheet, moon, y);
        // Has to be taken while the context is still current, before endImageContext.
        sheetImage = ImageContext::getImageFromCurrentImageContext();
    }
    ImageContext::endImageContext();

    const std::string path = (std::filesystem::path(*out) / "gallery.png").string();
    // Tested after the context has been ended, so that this failure does not leave it open. It
    // covers both a missing context and a missing picture.
    if (!sheetImage) {
        reportError(context.err, "cannot draw the gallery");
        return kExitFailure;
    }
    std::string reason;
    if (!writePicture(*sheetImage, path, context.out, reason)) {
        reportError(context.err, reason);
        return kExitFailure;
    }
    // The path is printed only once the picture has been written, so a path on the output stands
    // for a finished file.
    context.out << printableText(path) << "\n";
    return kExitSuccess;
}

} // namespace

Command galleryCommand()
{
    // The help text spells out the magnitudes, temperatures and sheet size as literals; they have
    // to be changed together with the constants and loops above.
    return Command{
        "gallery",
        "gallery --out DIR [--scale N]",
        "a contact sheet of the procedural icons and the image effects",
        "Draws stars of magnitudes -1 to 6 at 3000 K, 5800 K and 20000 K, the black-body and sun\n"
        "colour tables, clocks at three times, the generated sample icons, and the blur presets and\n"
        "other image effects applied to the large full Moon, into DIR/gallery.png (the directory\n"
        "is created when missing). Prints the file's path. The sheet is 1130 × 930 points; a\n"
        "--scale that would make it larger than a picture may be is refused.",
        {
            {"out", "DIR", "the directory to write gallery.png into", ValueKind::directory},
        },
        runGallery,
    };
}

} // namespace Host
