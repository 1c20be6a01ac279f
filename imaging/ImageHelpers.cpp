/*
 * Draws a picture through a transform or together with another picture on a temporary canvas. Each
 * function supplies only the drawing steps as a lambda; redraw makes the canvas current, runs them
 * and collects the result. The pictures draw themselves into whichever context is current, so the
 * lambdas work only between redraw's begin and end calls.
 */
#include "imaging/ImageHelpers.h"

#include "platform/ImageContext.h"

namespace ImageHelpers {

using Platform::ImageContext;
using Platform::ImagePtr;

namespace {

// Runs draw on a new transparent canvas of the image's size and scale and
// returns the canvas.
template<typename Draw> ImagePtr redraw(const ImagePtr& image, Draw draw)
{
    const Platform::Size size = image->size();
    ImageContext::beginImageContextWithOptions(size, false, image->scale());
    ImagePtr result;
    if (ImageContext* context = ImageContext::getCurrentContext()) {
        draw(*context, size);
        // Taken while the canvas is still current; the end call below closes it.
        result = ImageContext::getImageFromCurrentImageContext();
    }
    ImageContext::endImageContext();
    return result;
}

} // namespace

ImagePtr imageFlippedHorizontally(const ImagePtr& image)
{
    if (!image) return nullptr;
    return redraw(image, [&](ImageContext& context, Platform::Size size) {
        // The scale maps x to −x, so a 100-point picture drawn from −100 to 0 lands on 0 to 100,
        // mirrored.
        context.scaleCTM(-1.0, 1.0);
        image->drawInRect(Platform::makeRect(-size.width, 0.0, size.width, size.height));
    });
}

ImagePtr imageWithOverlayImage(const ImagePtr& image, const ImagePtr& overlay)
{
    if (!image) return nullptr;
    return redraw(image, [&](ImageContext&, Platform::Size size) {
        const Platform::Rect rect = Platform::makeRect(0.0, 0.0, size.width, size.height);
        image->drawInRect(rect);
        if (overlay) overlay->drawInRect(rect);
    });
}

ImagePtr imageRotatedByRadians(const ImagePtr& image, double radians)
{
    if (!image) return nullptr;
    return redraw(image, [&](ImageContext& context, Platform::Size size) {
        // The picture is drawn centred on the origin, turned there, then moved to the canvas
        // centre. At angle 0 the corner (−50, −30) of a 100 by 60 picture returns to (0, 0).
        context.translateCTM(size.width / 2.0, size.height / 2.0);
        context.rotateCTM(radians);
        image->drawAtPoint(Platform::Point{-size.width / 2.0, -size.height / 2.0});
    });
}

} // namespace ImageHelpers
