/*
 * Draws the widget into an off-screen canvas and writes the result as PNG. The canvas is the
 * laid-out widget plus a margin on each side, painted from back to front: the optional wallpaper,
 * the rounded platter, the picture fitted into its view, then the text. Frames are in the widget's
 * own coordinates, so they are shifted by the margin before use. A failure returns no picture and
 * leaves one line in `reason`.
 */
#include "host/WidgetCard.h"

#include <algorithm>

#include "host/PictureOutput.h"
#include "host/WidgetStyleColours.h"
#include "platform/ImageContext.h"
#include "toolbox/MathConstants.h"

namespace Host {

namespace {

using Math::kPi;

// Traces the outline from the top edge through the right, bottom and left sides, each arc starting
// where the line before it ends. It only builds the path; the caller fills it.
void roundedRectPath(Platform::ImageContext& context, const Platform::Rect& rect, double radius)
{
    const double x = rect.minX(), y = rect.minY(), w = rect.size.width, h = rect.size.height;
    // Half of each side caps the radius so that opposite corners cannot overlap: a rectangle 20
    // wide and 100 high with radius 13 gets 10.
    const double r = std::min({radius, w / 2.0, h / 2.0});
    context.beginPath();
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

Platform::Rect offsetRect(const Platform::Rect& rect, double dx, double dy)
{
    return Platform::Rect{Platform::Point{rect.origin.x + dx, rect.origin.y + dy}, rect.size};
}

} // namespace

Backdrop backdropOption(const ParsedOptions& options)
{
    const std::optional<std::string> word = options.value("backdrop");
    if (!word || *word == "wallpaper") return Backdrop::wallpaper;
    if (*word == "none") return Backdrop::none;
    throw UsageError("unknown backdrop for --backdrop: '" + *word + "' (wallpaper or none)");
}

OptionSpec backdropOptionSpec()
{
    return {"backdrop", "wallpaper|none",
            "with --png: what is drawn around the card, a wallpaper (the default) or nothing "
            "(a transparent picture of the rounded card alone)",
            ValueKind::choice};
}

Platform::ImagePtr drawWidgetCard(Platform::ExtensionRunner& runner, bool dark, Backdrop backdrop, double scale,
                                  std::string& reason)
{
    if (!runner.view()) {
        reason = "no widget to draw";
        return nullptr;
    }
    // The layout comes before the frames are read below, and its size sets the canvas: a widget of
    // 320 by 100 gets 344 by 124.
    const Platform::Size widget = runner.layoutViews();
    const Platform::Size canvas{widget.width + 2.0 * kCardMargin, widget.height + 2.0 * kCardMargin};
    const StyleColours style = styleColours(dark);
    if (const auto problem = canvasProblem("the widget's picture", canvas, scale)) {
        reason = *problem;
        return nullptr;
    }

    const bool wallpaper = backdrop == Backdrop::wallpaper;
    Platform::ImageContext::beginImageContextWithOptions(canvas, wallpaper, scale);
    Platform::ImageContext* context = Platform::ImageContext::getCurrentContext();
    if (!context) {
        // The context was begun even though none is current, so it is ended on this path too,
        // keeping the calls paired.
        Platform::ImageContext::endImageContext();
        reason = "cannot make a canvas for the picture";
        return nullptr;
    }
    if (wallpaper) {
        // The home screen behind the widget: its wallpaper with a soft glow.
        context->setFillColor(style.wallpaper[0], style.wallpaper[1], style.wallpaper[2], 1.0);
        context->fillRect(Platform::Rect{Platform::Point{0, 0}, canvas});
        // The glow is centred on the top edge at four fifths of the width. Its outer stop has the
        // colour of the fill beneath, so it fades out without a visible edge.
        context->drawRadialGradient({{0.0, style.glow[0], style.glow[1], style.glow[2], 1.0},
                                     {1.0, style.wallpaper[0], style.wallpaper[1], style.wallpaper[2], 1.0}},
                                    Platform::Point{canvas.width * 0.8, 0.0}, 0.0,
                                    Platform::Point{canvas.width * 0.8, 0.0}, canvas.width, false, true);
    }
    // The widget's platter.
    context->setFillColor(style.platterWhite, style.platterWhite, style.platterWhite, style.platterAlpha);
    roundedRectPath(*context, Platform::Rect{Platform::Point{kCardMargin, kCardMargin}, widget}, kCardCornerRadius);
    context->fillPath();

    // Without an image the platter stays empty here and the text is still drawn.
    if (const auto& imageView = runner.imageView(); imageView && imageView->image()) {
        const Platform::Rect frame = offsetRect(imageView->frame(), kCardMargin, kCardMargin);
        const Platform::Size size = imageView->image()->size();
        // Aspect fit in the image view.
        const double fit = std::min(frame.size.width / size.width, frame.size.height / size.height);
        // The smaller ratio keeps the whole image visible and its proportions intact. An image of
        // 100 by 100 in a frame of 80 by 60 gets a fit of 0.6, is shown at 60 by 60, and is
        // centred with 10 left free on either side.
        const Platform::Size shown{size.width * fit, size.height * fit};
        imageView->image()->drawInRect(
            Platform::Rect{Platform::Point{frame.origin.x + (frame.size.width - shown.width) / 2.0,
                                           frame.origin.y + (frame.size.height - shown.height) / 2.0},
                           shown});
    }
    if (const auto& label = runner.label()) {
        const Platform::Rect frame = offsetRect(label->frame(), kCardMargin, kCardMargin);
        // The text is rendered at the canvas's scale and drawn at its own size from the frame's
        // origin, so it is not stretched to the frame's height.
        if (Platform::ImagePtr text = label->imageOfText(frame.size.width, context->scale()))
            text->drawInRect(Platform::Rect{frame.origin, text->size()});
    }
    // The picture has to be taken while the context is still current, hence before the call that
    // ends it.
    Platform::ImagePtr picture = Platform::ImageContext::getImageFromCurrentImageContext();
    Platform::ImageContext::endImageContext();
    if (!picture) reason = "cannot take the widget's picture from its canvas";
    return picture;
}

bool writeWidgetPicture(Platform::ExtensionRunner& runner, bool dark, Backdrop backdrop, double scale,
                        const std::string& path, std::ostream& out, std::string& reason)
{
    const Platform::ImagePtr picture = drawWidgetCard(runner, dark, backdrop, scale, reason);
    // When drawing fails, writePicture is not called, so the reason set by drawWidgetCard is the
    // one the caller sees.
    return picture && writePicture(*picture, path, out, reason);
}

} // namespace Host
