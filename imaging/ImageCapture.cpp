/*
 * Renders a view tree into an opaque bitmap by walking it recursively, each parent before its
 * children, with the context's origin moved to each subview on the way down. Both capture
 * functions create a context at the screen's scale, pass it to the same recursive drawer and
 * return its image, or null when no context can be made. They differ in the canvas size and the
 * starting translation. The rectangle variant first converts its rectangle by searching the tree
 * downwards and summing frame origins.
 */
#include "imaging/ImageCapture.h"

#include <memory>

#include "platform/ImageContext.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Screen.h"

namespace ImageCapture {

using Platform::ImageContext;
using Platform::ImagePtr;

namespace {

// Draws the view's content with its top left at the context's origin,
// then its subviews.
void renderHierarchy(const Platform::View& view, ImageContext& context, double scale)
{
    // Only the frame's size is used: the caller has already moved the context to the view's
    // origin.
    const Platform::Size size = view.frame().size;
    if (const auto* imageView = dynamic_cast<const Platform::ImageView*>(&view)) {
        if (imageView->image()) {
            context.drawImage(*imageView->image(), Platform::makeRect(0, 0, size.width, size.height),
                              Platform::BlendMode::normal, 1.0);
        }
    } else if (const auto* label = dynamic_cast<const Platform::Label*>(&view)) {
        if (const ImagePtr text = label->imageOfText(size.width, scale)) {
            const Platform::Size textSize = text->size();
            // A 20-point text in a 40-point frame is drawn at y 10; a taller text gets a negative
            // y and overhangs equally above and below.
            context.drawImage(
                *text, Platform::makeRect(0, (size.height - textSize.height) / 2, textSize.width, textSize.height),
                Platform::BlendMode::normal, 1.0);
        }
    }
    for (const std::shared_ptr<Platform::View>& subview : view.subviews()) {
        if (!subview) continue;
        // Saved for each subview so that offsets do not add up among siblings: without it, views
        // at x 10 and 30 would be drawn at 10 and 40.
        context.saveGState();
        context.translateCTM(subview->frame().origin.x, subview->frame().origin.y);
        renderHierarchy(*subview, context, scale);
        context.restoreGState();
    }
}

// The origin of descendant in ancestor's coordinates, when it lies inside.
bool originWithin(const Platform::View& ancestor, const Platform::View& descendant, Platform::Point& origin)
{
    // Views are matched by address, and a view counts as lying in itself at offset 0, which ends
    // the recursion.
    if (&ancestor == &descendant) {
        origin = Platform::Point{0, 0};
        return true;
    }
    for (const std::shared_ptr<Platform::View>& subview : ancestor.subviews()) {
        if (!subview) continue;
        Platform::Point inner;
        if (originWithin(*subview, descendant, inner)) {
            // A view at (5, 5) in a subview at (10, 20) gives (15, 25). The output is written only
            // on success.
            origin = Platform::Point{subview->frame().origin.x + inner.x, subview->frame().origin.y + inner.y};
            return true;
        }
    }
    return false;
}

} // namespace

Platform::Rect convertRect(const Platform::View& receiver, const Platform::Rect& rect, const Platform::View* fromView)
{
    if (fromView == nullptr) return rect;
    Platform::Point origin;
    if (originWithin(receiver, *fromView, origin)) {
        return Platform::makeRect(rect.origin.x + origin.x, rect.origin.y + origin.y, rect.size.width,
                                  rect.size.height);
    }
    // The opposite nesting subtracts: with the receiver at (10, 20) in fromView, a rectangle at
    // (15, 25) becomes one at (5, 5).
    if (originWithin(*fromView, receiver, origin)) {
        return Platform::makeRect(rect.origin.x - origin.x, rect.origin.y - origin.y, rect.size.width,
                                  rect.size.height);
    }
    return rect;
}

ImagePtr captureImage(const Platform::View& view)
{
    const double scale = Platform::Screen::scale();
    std::unique_ptr<ImageContext> context = ImageContext::create(view.frame().size, true, scale);
    if (!context) return nullptr;
    renderHierarchy(view, *context, scale);
    return context->image();
}

ImagePtr captureImageUsingRect(const Platform::View& receiver, const Platform::Rect& rect,
                               const Platform::View* fromView)
{
    const Platform::Rect r = convertRect(receiver, rect, fromView);
    const double scale = Platform::Screen::scale();
    std::unique_ptr<ImageContext> context = ImageContext::create(r.size, true, scale);
    if (!context) return nullptr;
    context->translateCTM(-r.origin.x, -r.origin.y);
    renderHierarchy(receiver, *context, scale);
    return context->image();
}

} // namespace ImageCapture
