// The frosted-glass effect: a picture blurred, its saturation changed, laid
// over the original, optionally through a mask, with a tint over all, and
// its four presets. For the wider application; the widget uses none.
//
// Each effect is drawn at the main screen's scale (Platform::Screen).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Color.h"
#include "platform/Image.h"

namespace ImageEffects {

// The effect of a blur radius (points), a tint laid over everything (none
// for no tint), a saturation factor (1 leaves colours as they are, 0 makes
// grey, −1 inverts) and a mask limiting where the blurred picture shows
// (none for everywhere).
//
// Errors, each written as one line to standard error (the platform log's
// stand-in) and giving nothing:
//   "*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %@"
//       for a picture less than a point wide or high;
//   "*** error: image must be backed by a CGImage: %@" for a picture without
//       pixels; "*** error: maskImage must be backed by a CGImage: %@" for
//       such a mask,
// %@ standing for the picture's description (describeImage). A missing
// picture gives nothing without a message.
//
// A radius of 0 (or less) and a factor of 1 give the picture with only the
// tint over it. With a radius of 0 and another factor, the saturated
// picture is computed but, as only a blurred effect is ever laid over the
// original, not shown.
Platform::ImagePtr applyBlurWithRadius(const Platform::ImagePtr& image, double blurRadius,
                                       const std::optional<Platform::Color>& tintColor, double saturationDeltaFactor,
                                       const Platform::ImagePtr& maskImage);

// Presets: radius (points), tint, saturation factor.
//   light        1, white 1.0 alpha 0.3,  1.8
//   extra light  1, white 0.97 alpha 0.82, 1.8
//   dark         5, white 0.11 alpha 0.73, 1.8
//   tint        10, the colour with alpha 0.6 (a grey stays grey), −1
Platform::ImagePtr applyLightEffect(const Platform::ImagePtr& image);
Platform::ImagePtr applyExtraLightEffect(const Platform::ImagePtr& image);
Platform::ImagePtr applyDarkEffect(const Platform::ImagePtr& image);
Platform::ImagePtr applyTintEffectWithColor(const Platform::ImagePtr& image, const Platform::Color& tintColor);

// The side of the box kernel for a radius at a screen scale:
// floor(radius × scale × 3 × sqrt(2π) / 4 + 0.5) with its lowest bit set,
// so always odd (radius 1 at scale 2 gives 5); at most 4095.
int blurKernelSize(double blurRadius, double screenScale);

// The saturation matrix for the factor as the matrix filter takes it
// (Platform::PixelFilters::matrixMultiplyARGB8888, divisor 256): rows and
// columns in the memory order of the drawing layer's pixel bytes, each
// weight × 256 rounded half away from zero. On a little-endian machine the
// bytes are blue, green, red, alpha and the rows read
//   0.0722 + 0.9278s  0.0722 − 0.0722s  0.0722 − 0.0722s  0
//   0.7152 − 0.7152s  0.7152 + 0.2848s  0.7152 − 0.7152s  0
//   0.2126 − 0.2126s  0.2126 − 0.2126s  0.2126 + 0.7873s  0
//   0                 0                 0                 1
std::array<std::int16_t, 16> saturationMatrix(double saturationDeltaFactor);
inline constexpr std::int32_t kSaturationMatrixDivisor = 256;

// A short text naming a picture for messages: "<Image {W, H} @Sx>" with
// the size in points.
std::string describeImage(const Platform::Image& image);

} // namespace ImageEffects
