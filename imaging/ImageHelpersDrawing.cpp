/*
 * Recolours, blurs, scales and crops pictures, partly by drawing on canvases and partly by
 * computing on pixel bytes. Tinting and replacing share one step that fills the picture's shape
 * with a colour, and the glow chains replacing, two blurs and tinting before drawing the original
 * on top. Blurring, greyscale and cropping read pixels directly and build new pictures from byte
 * arrays. A missing picture passes through as null, so the chained steps need no checks in
 * between. Only drawInRect paints into the caller's current context instead of returning a
 * picture.
 */
#include "imaging/ImageHelpersDrawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "imaging/ImageHelpers.h"
#include "platform/ImageContext.h"

namespace ImageHelpers {

using Platform::BlendMode;
using Platform::ImageContext;
using Platform::ImagePtr;

namespace {

// Indexed by distance from the centre: entry 0 is used once, each other entry twice, once for
// either side.
constexpr float kSoftBlurWeights[5] = {0.22702703f, 0.19459459f, 0.12162162f, 0.054054055f, 0.016216217f};

Platform::Rect boundsOf(const Platform::Image& image)
{
    const Platform::Size size = image.size();
    return Platform::makeRect(0, 0, size.width, size.height);
}

// May return null, so the callers test it before drawing.
std::unique_ptr<ImageContext> canvasFor(const Platform::Image& image)
{
    return ImageContext::create(image.size(), false, image.scale());
}

// Plus-lighter sums of shifted copies along one axis: out(p) = Σ w(o) ×
// in(p − o), offsets in pixels (possibly fractional, read linearly between
// pixels), nothing beyond the picture, limited to 0 … 255.
void addShiftedCopies(const std::vector<float>& in, std::vector<float>& out, int width, int height, bool horizontal,
                      const float weights[5], double pixelsPerPoint)
{
    // The sums below accumulate, and on the second pass this buffer still holds the source pixels
    // of the first.
    std::fill(out.begin(), out.end(), 0.0f);
    const int length = horizontal ? width : height;
    // Takes a position along the blur axis and one across it, so a single loop serves both
    // directions; each pixel is four floats.
    auto at = [&](int along, int across) -> const float* {
        const int x = horizontal ? along : across, y = horizontal ? across : along;
        return &in[(static_cast<std::size_t>(y) * width + x) * 4];
    };
    const int acrossCount = horizontal ? height : width;
    for (int k = -4; k <= 4; ++k) {
        const float w = weights[std::abs(k)];
        const double shift = k * pixelsPerPoint;
        // floor, not truncation, keeps the fraction from going negative for shifts to the left.
        // With k = −1 at 1.5 pixels per point the shift is −1.5, so s is −2 and f is 0.5, and the
        // samples at along + 1 and along + 2 count half each.
        const double whole = std::floor(shift);
        const float f = static_cast<float>(shift - whole);
        const int s = static_cast<int>(whole);
        for (int across = 0; across < acrossCount; ++across) {
            for (int along = 0; along < length; ++along) {
                // Source position along − shift lies between i0 = along − s − 1
                // (weight f) and i1 = along − s (weight 1 − f).
                const int i1 = along - s, i0 = i1 - 1;
                float* o = horizontal ? &out[(static_cast<std::size_t>(across) * width + along) * 4]
                                      : &out[(static_cast<std::size_t>(along) * width + across) * 4];
                // Samples beyond the picture add nothing, so edges fade out. A sample whose weight
                // would be zero is skipped, as i0 is for whole-pixel shifts.
                if (i1 >= 0 && i1 < length && f < 1.0f) {
                    const float* p = at(i1, across);
                    for (int c = 0; c < 4; ++c) o[c] += w * (1.0f - f) * p[c];
                }
                if (f > 0.0f && i0 >= 0 && i0 < length) {
                    const float* p = at(i0, across);
                    for (int c = 0; c < 4; ++c) o[c] += w * f * p[c];
                }
            }
        }
    }
    // Only the upper limit needs enforcing: the source bytes are not negative and the caller has
    // removed negative weights.
    for (float& v : out) v = std::min(v, 255.0f);
}

ImagePtr keepingCaps(const ImagePtr& result, const Platform::Image& original)
{
    // A null result passes through, and a picture without caps is returned unchanged.
    if (!result || (original.leftCapWidth() == 0 && original.topCapHeight() == 0)) return result;
    return result->stretchableImageWithLeftCapWidth(original.leftCapWidth(), original.topCapHeight());
}

// The picture drawn, then the colour filled over it in source-in mode.
std::unique_ptr<ImageContext> shapeFilledWithColor(const Platform::Image& image, const Platform::Color& color)
{
    std::unique_ptr<ImageContext> context = canvasFor(image);
    if (!context) return nullptr;
    const Platform::Rect rect = boundsOf(image);
    context->drawImage(image, rect, BlendMode::normal, 1.0);
    double r = 0, g = 0, b = 0, a = 1;
    color.getRed(&r, &g, &b, &a);
    context->saveGState();
    // Source-in replaces the picture's colour but scales the fill by the alpha already there:
    // opaque red over a half-transparent pixel gives half-transparent red, and empty areas stay
    // empty.
    context->setBlendMode(BlendMode::sourceIn);
    context->setFillColor(r, g, b, a);
    context->fillRect(rect);
    // The context goes back to the caller, which may draw more on it, so the mode and fill colour
    // are undone here.
    context->restoreGState();
    return context;
}

} // namespace

ImagePtr blurredImage(const ImagePtr& image)
{
    return blurredImageWithBrightness(image, 1.0f);
}

ImagePtr blurredImageWithBrightness(const ImagePtr& image, float brightness)
{
    if (!image) return nullptr;
    float weights[5];
    // The weights apply in both passes, so a uniform area away from the edges gains the square of
    // the brightness: 1.27 gives about 1.61, before the limit of 255.
    for (int i = 0; i < 5; ++i)
        weights[i] = brightness == 1.0f ? kSoftBlurWeights[i] : kSoftBlurWeights[i] * brightness;
    for (float& w : weights) {
        if (!(w > 0.0f)) w = 0.0f; // a negative or NaN brightness adds nothing
    }
    const int width = image->pixelWidth(), height = image->pixelHeight();
    // The sums run on premultiplied values, so transparent pixels bring no colour into their
    // neighbours.
    const std::vector<std::uint8_t> bytes = image->rgba8Pixels(true);
    std::vector<float> pixels(bytes.begin(), bytes.end());
    std::vector<float> firstPass(pixels.size());
    addShiftedCopies(pixels, firstPass, width, height, true, weights, image->scale());
    // The first buffer is reused as the destination, and its old content is no longer needed.
    // Blurring rows and then columns costs 9 copies per pass instead of 81 for the full square.
    addShiftedCopies(firstPass, pixels, width, height, false, weights, image->scale());
    std::vector<std::uint8_t> out(bytes.size());
    for (std::size_t i = 0; i < out.size(); i += 4) {
        // Rounded once; colour kept within alpha as premultiplied pixels must be.
        const float alpha = std::nearbyint(pixels[i + 3]);
        for (int c = 0; c < 3; ++c)
            out[i + c] = static_cast<std::uint8_t>(std::min(std::nearbyint(pixels[i + c]), alpha));
        out[i + 3] = static_cast<std::uint8_t>(alpha);
    }
    return Platform::Image::imageWithRGBA8Pixels(width, height, out.data(), static_cast<std::size_t>(width) * 4,
                                                 image->scale(), true);
}

ImagePtr imageGlowingWithColor(const ImagePtr& image, const Platform::Color& color, float brightness)
{
    if (!image) return nullptr;
    // White makes the glow depend on the picture's shape alone, not on its colours. The two blurs
    // together raise a uniform area by up to 1.27 to the fourth power, about 2.6, at the default
    // brightness.
    const ImagePtr white = imageReplacedWithColor(image, Platform::Color::colorWithWhite(1.0, 1.0));
    const ImagePtr glow = imageTintedWithColor(
        blurredImageWithBrightness(blurredImageWithBrightness(white, brightness), brightness), color);
    std::unique_ptr<ImageContext> context = canvasFor(*image);
    if (!context) return nullptr;
    // The glow goes down first so that the picture covers it. If the glow could not be made, the
    // result is the picture alone.
    if (glow) context->drawImage(*glow, boundsOf(*glow), BlendMode::normal, 1.0);
    context->drawImage(*image, boundsOf(*image), BlendMode::normal, 1.0);
    return context->image();
}

ImagePtr imageGlowingWithColor(const ImagePtr& image, const Platform::Color& color)
{
    return imageGlowingWithColor(image, color, 1.27f);
}

ImagePtr imageReplacedWithColor(const ImagePtr& image, const Platform::Color& color)
{
    if (!image) return nullptr;
    std::unique_ptr<ImageContext> context = shapeFilledWithColor(*image, color);
    // Drawing on a canvas yields a new image, so the caps are read from the original and set
    // again.
    return context ? keepingCaps(context->image(), *image) : nullptr;
}

ImagePtr imageTintedWithColor(const ImagePtr& image, const Platform::Color& color)
{
    if (!image) return nullptr;
    std::unique_ptr<ImageContext> context = shapeFilledWithColor(*image, color);
    if (!context) return nullptr;
    // Multiplying darkens the fill by the grey: on an opaque pixel a fill of 200 under a grey of
    // 128 gives about 100. Without a grey picture the flat fill remains.
    if (const ImagePtr grey = grayscaleImage(image)) {
        context->drawImage(*grey, boundsOf(*image), BlendMode::multiply, 1.0);
    }
    return keepingCaps(context->image(), *image);
}

ImagePtr grayscaleImage(const ImagePtr& image)
{
    if (!image) return nullptr;
    // A grey bitmap without alpha starts black, so transparency reads as
    // black there; premultiplied channels are the colour over black.
    std::unique_ptr<ImageContext> greyCanvas = ImageContext::create(image->size(), true, 1.0);
    if (!greyCanvas) return nullptr;
    greyCanvas->drawImage(*image, boundsOf(*image), BlendMode::normal, 1.0);
    const int w = greyCanvas->pixelWidth(), h = greyCanvas->pixelHeight();
    const std::uint32_t* words = greyCanvas->pixels();
    // The canvas's rows are stepped by its own row length, which need not equal the width; the
    // grey array is packed without gaps.
    const std::size_t wordsPerRow = greyCanvas->bytesPerRow() / 4;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = words[y * wordsPerRow + x];
            // The word is 0xAARRGGBB, so red sits 16 bits up. Pure opaque red gives 0.299 × 255 =
            // 76.2, stored as 76.
            const double luma = 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
            const auto v = static_cast<std::uint8_t>(std::min(255L, std::lround(luma)));
            std::uint8_t* o = &grey[(static_cast<std::size_t>(y) * w + x) * 4];
            o[0] = o[1] = o[2] = v;
            // Opaque for now; the picture's alpha comes back through the source-in drawing below.
            o[3] = 255;
        }
    }
    const ImagePtr greyImage
        = Platform::Image::imageWithRGBA8Pixels(w, h, grey.data(), static_cast<std::size_t>(w) * 4, 1.0, true);
    std::unique_ptr<ImageContext> context = canvasFor(*image);
    if (!context || !greyImage) return nullptr;
    const Platform::Rect rect = boundsOf(*image);
    context->drawImage(*image, rect, BlendMode::normal, 1.0);
    // The first drawing supplies the alpha at full resolution, and this one replaces the colour
    // within it. The grey picture has one pixel per point, so at scale 2 each of its pixels is
    // stretched over two by two.
    context->drawImage(*greyImage, rect, BlendMode::sourceIn, 1.0);
    return context->image();
}

void drawInRect(const ImagePtr& image, const Platform::Rect& rect, const Platform::Color& tint)
{
    ImageContext* context = ImageContext::getCurrentContext();
    if (context == nullptr || !image) return;
    // The platform flips the coordinates within the rectangle because its
    // mask is read bottom up; the drawing layer's masks are upright.
    double r = 0, g = 0, b = 0, a = 1;
    tint.getRed(&r, &g, &b, &a);
    // The clip and fill colour end at the restore, so the caller's context keeps its earlier
    // state.
    context->saveGState();
    context->clipToMask(rect, *image);
    context->setFillColor(r, g, b, a);
    context->fillRect(rect);
    context->restoreGState();
}

ImagePtr imageScaledToSize(const ImagePtr& image, Platform::Size size)
{
    if (!image) return nullptr;
    // The size is in points: 50 by 20 at scale 2 makes 100 by 40 pixels. Width and height stretch
    // independently, so the proportions may change.
    std::unique_ptr<ImageContext> context = ImageContext::create(size, false, image->scale());
    if (!context) return nullptr;
    context->drawImage(*image, Platform::makeRect(0, 0, size.width, size.height), BlendMode::normal, 1.0);
    return context->image();
}

ImagePtr imageWithSubImageRect(const ImagePtr& image, const Platform::Rect& rect)
{
    if (!image) return nullptr;
    // Edges widen outwards before being cut to the picture: a span from 2.3 to 6.7 becomes 2 to 7,
    // five pixels, and a start at −3 becomes 0.
    const double x0 = std::max(std::floor(rect.minX()), 0.0);
    const double y0 = std::max(std::floor(rect.minY()), 0.0);
    const double x1 = std::min(std::ceil(rect.maxX()), static_cast<double>(image->pixelWidth()));
    const double y1 = std::min(std::ceil(rect.maxY()), static_cast<double>(image->pixelHeight()));
    // The negated test also turns away NaN edges. Past it the values lie within the picture, so
    // the casts to int cannot overflow.
    if (!(x1 > x0 && y1 > y0)) return nullptr;
    const int left = static_cast<int>(x0), top = static_cast<int>(y0);
    const int w = static_cast<int>(x1) - left, h = static_cast<int>(y1) - top;
    const std::vector<std::uint8_t> all = image->rgba8Pixels(true);
    const std::size_t stride = static_cast<std::size_t>(image->pixelWidth()) * 4;
    // Points at the first wanted pixel and keeps the full picture's stride, so each row skips what
    // lies outside the crop. In a picture 10 pixels wide, left 2 and top 1 start at byte 40 + 8 =
    // 48.
    return Platform::Image::imageWithRGBA8Pixels(w, h, all.data() + top * stride + static_cast<std::size_t>(left) * 4,
                                                 stride, 1.0, true);
}

ImagePtr imageWithOverlayImage(const ImagePtr& image, const ImagePtr& overlay, const Platform::Color&)
{
    // Two arguments select the overload from imaging/ImageHelpers.h, so this does not call itself.
    return imageWithOverlayImage(image, overlay);
}

ImagePtr emptyImageWithSize(Platform::Size size)
{
    // Nothing is drawn before the image is taken, so it shows the canvas in its initial state.
    std::unique_ptr<ImageContext> context = ImageContext::create(size, false, 1.0);
    return context ? context->image() : nullptr;
}

} // namespace ImageHelpers
