/*
 * Builds a blurred and recoloured copy of a picture and composes it over the original in a
 * separate output context. The presets all go through applyBlurWithRadius, which validates its
 * input, filters raw pixels between two scratch contexts, then draws original, effect and tint in
 * that order. The scratch contexts swap the roles of source and destination with each filter step,
 * so the code tracks which one holds the final result. Kernel size and colour matrix come from
 * separate functions that depend only on their arguments and the machine's byte order.
 */
#include "imaging/ImageEffects.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/ImageContext.h"
#include "platform/PixelFilters.h"
#include "platform/Screen.h"

namespace ImageEffects {

using Platform::ImageContext;
using Platform::ImagePtr;

namespace {

// The float epsilon, 2 to the power −23: a radius, or a distance of the saturation factor from 1,
// not above this counts as no change.
constexpr double kFloatEpsilon = 1.1920928955078125e-7;
// Odd, so that it agrees with the forced low bit in blurKernelSize: the largest value below it,
// 4094, also becomes 4095.
constexpr int kMaxKernel = 4095;

void logMessage(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

std::string formatted(const char* format, double a, double b)
{
    char buffer[128];
    // snprintf cuts longer text to the buffer and still terminates it.
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

bool hasBitmap(const Platform::Image& image)
{
    return image.pixelWidth() > 0 && image.pixelHeight() > 0;
}

// Describes the context's own pixel memory for the filters, so the context must outlive the
// buffer.
Platform::PixelBuffer bufferOf(ImageContext& context)
{
    return Platform::PixelBuffer{context.pixels(), context.pixelWidth(), context.pixelHeight(), context.bytesPerRow()};
}

} // namespace

std::string describeImage(const Platform::Image& image)
{
    char buffer[128];
    const Platform::Size size = image.size();
    std::snprintf(buffer, sizeof buffer, "<Image {%g, %g} @%gx>", size.width, size.height, image.scale());
    return buffer;
}

int blurKernelSize(double blurRadius, double screenScale)
{
    // Radius 10 at scale 2 gives 37.6 + 0.5, floored to 38, and the low bit set below makes it 39.
    const double d = std::floor(blurRadius * screenScale * 3.0 * 2.5066282746310002 / 4.0 + 0.5);
    // Written as a negated comparison so that NaN ends here too, along with zero and negative
    // radii.
    if (!(d >= 1.0)) return 1;
    // The upper limit is applied before the cast, since converting a double that does not fit an
    // int is undefined.
    if (!(d < kMaxKernel)) return kMaxKernel;
    return static_cast<int>(d) | 1;
}

std::array<std::int16_t, 16> saturationMatrix(double s)
{
    // Rows and columns: blue, green, red, alpha (the byte order of a
    // little-endian canvas word 0xAARRGGBB). The red-to-red weight keeps
    // 0.7873, as the effect has always used.
    const double weights[4][4] = {
        {0.0722 + 0.9278 * s, 0.0722 - 0.0722 * s, 0.0722 - 0.0722 * s, 0},
        {0.7152 - 0.7152 * s, 0.7152 + 0.2848 * s, 0.7152 - 0.7152 * s, 0},
        {0.2126 - 0.2126 * s, 0.2126 - 0.2126 * s, 0.2126 + 0.7873 * s, 0},
        {0, 0, 0, 1},
    };
    // Where each of those channels lies among the bytes of a pixel.
    static constexpr int kLittle[4] = {0, 1, 2, 3};
    // A big-endian machine stores the same word with alpha first, so blue moves from byte 0 to
    // byte 3.
    static constexpr int kBig[4] = {3, 2, 1, 0};
    const int* place = std::endian::native == std::endian::little ? kLittle : kBig;
    std::array<std::int16_t, 16> matrix{};
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            // Held to the 16-bit range before the cast, as a large factor would not fit. For a
            // factor of 1.8 the blue-to-blue weight is 1.74224, which times 256 rounds to 446.
            const double v = std::clamp(weights[from][to] * kSaturationMatrixDivisor, -32768.0, 32767.0);
            // Rows are source channels and columns are results; both indices are mapped, so the
            // matrix stays consistent in either byte order.
            matrix[place[from] * 4 + place[to]] = static_cast<std::int16_t>(std::lround(v));
        }
    }
    return matrix;
}

ImagePtr applyBlurWithRadius(const ImagePtr& image, double blurRadius, const std::optional<Platform::Color>& tintColor,
                             double saturationDeltaFactor, const ImagePtr& maskImage)
{
    if (!image) return nullptr;
    const Platform::Size size = image->size();
    // The size is checked before the pixels, so a picture failing both tests reports only its
    // size.
    if (size.width < 1 || size.height < 1) {
        logMessage(
            formatted("*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: ", size.width, size.height)
            + describeImage(*image));
        return nullptr;
    }
    if (!hasBitmap(*image)) {
        logMessage("*** error: image must be backed by a CGImage: " + describeImage(*image));
        return nullptr;
    }
    if (maskImage && !hasBitmap(*maskImage)) {
        logMessage("*** error: maskImage must be backed by a CGImage: " + describeImage(*maskImage));
        return nullptr;
    }

    const double screenScale = Platform::Screen::scale();
    const Platform::Rect imageRect = Platform::makeRect(0, 0, size.width, size.height);
    const bool hasBlur = blurRadius > kFloatEpsilon;
    const bool hasSaturationChange = std::fabs(saturationDeltaFactor - 1.0) > kFloatEpsilon;
    ImagePtr effectImage = image;

    if (hasBlur || hasSaturationChange) {
        // The platform flips these bitmap contexts to draw upright; drawing
        // here is upright already.
        std::unique_ptr<ImageContext> effectIn = ImageContext::create(size, false, screenScale);
        std::unique_ptr<ImageContext> effectOut = ImageContext::create(size, false, screenScale);
        if (!effectIn || !effectOut) return nullptr;
        effectIn->drawImage(*image, imageRect, Platform::BlendMode::normal, 1.0);
        // The filters read and write the two contexts through these buffers, without drawing
        // calls.
        const Platform::PixelBuffer in = bufferOf(*effectIn);
        const Platform::PixelBuffer out = bufferOf(*effectOut);
        if (hasBlur) {
            // Three box passes approximate a Gaussian of the radius.
            const int d = blurKernelSize(blurRadius, screenScale);
            // The passes go in to out, out to in, in to out, so the blurred picture ends in out.
            // Another number of passes would change which buffer the matrix step must read.
            Platform::PixelFilters::boxConvolveARGB8888(in, out, d, d);
            Platform::PixelFilters::boxConvolveARGB8888(out, in, d, d);
            Platform::PixelFilters::boxConvolveARGB8888(in, out, d, d);
        }
        bool effectInHoldsResult = false;
        if (hasSaturationChange) {
            const std::array<std::int16_t, 16> matrix = saturationMatrix(saturationDeltaFactor);
            if (hasBlur) {
                // After a blur the source is out, so the result goes back into in and the flag
                // records it. Without a blur the drawn picture is still in in, and the result goes
                // to out.
                Platform::PixelFilters::matrixMultiplyARGB8888(out, in, matrix.data(), kSaturationMatrixDivisor);
                effectInHoldsResult = true;
            } else {
                Platform::PixelFilters::matrixMultiplyARGB8888(in, out, matrix.data(), kSaturationMatrixDivisor);
            }
        }
        // The pixels were changed behind the contexts' drawing calls, so both are told before
        // either is asked for its image.
        effectIn->pixelsChanged();
        effectOut->pixelsChanged();
        effectImage = effectInHoldsResult ? effectIn->image() : effectOut->image();
        if (!effectImage) return nullptr;
    }

    std::unique_ptr<ImageContext> output = ImageContext::create(size, false, screenScale);
    if (!output) return nullptr;
    // The original lies underneath so that it shows wherever the mask holds back the blurred
    // picture.
    output->drawImage(*image, imageRect, Platform::BlendMode::normal, 1.0);
    if (hasBlur) {
        // The mask's clip must end with this block; otherwise the tint below would be confined to
        // the masked area as well.
        output->saveGState();
        if (maskImage) output->clipToMask(imageRect, *maskImage);
        output->drawImage(*effectImage, imageRect, Platform::BlendMode::normal, 1.0);
        output->restoreGState();
    }
    if (tintColor) {
        double r = 0, g = 0, b = 0, a = 1;
        tintColor->getRed(&r, &g, &b, &a);
        output->saveGState();
        output->setFillColor(r, g, b, a);
        output->fillRect(imageRect);
        output->restoreGState();
    }
    return output->image();
}

ImagePtr applyLightEffect(const ImagePtr& image)
{
    return applyBlurWithRadius(image, 1, Platform::Color::colorWithWhite(1.0, 0.3), 1.8, nullptr);
}

ImagePtr applyExtraLightEffect(const ImagePtr& image)
{
    return applyBlurWithRadius(image, 1, Platform::Color::colorWithWhite(0.97, 0.82), 1.8, nullptr);
}

ImagePtr applyDarkEffect(const ImagePtr& image)
{
    return applyBlurWithRadius(image, 5, Platform::Color::colorWithWhite(0.11, 0.73), 1.8, nullptr);
}

ImagePtr applyTintEffectWithColor(const ImagePtr& image, const Platform::Color& tintColor)
{
    constexpr double kEffectColorAlpha = 0.6;
    Platform::Color effectColor = tintColor;
    double white = 0, alpha = 0, r = 0, g = 0, b = 0;
    // White-space colours are read as white and alpha so that they stay in that space. The
    // incoming alpha is replaced in both branches: 0.2 becomes 0.6. If neither reading succeeds,
    // the colour is passed on with its own alpha.
    if (tintColor.space() == Platform::Color::Space::white && tintColor.getWhite(&white, &alpha)) {
        effectColor = Platform::Color::colorWithWhite(white, kEffectColorAlpha);
    } else if (tintColor.getRed(&r, &g, &b, &alpha)) {
        effectColor = Platform::Color::colorWithRed(r, g, b, kEffectColorAlpha);
    }
    // With −1 each colour channel becomes about twice the luma minus itself. The blue-to-blue
    // weight is then −0.8556, or −219 in the matrix, which is why its entries are signed.
    return applyBlurWithRadius(image, 10, effectColor, -1, nullptr);
}

} // namespace ImageEffects
