/*
 * Draws single-pixel images onto a two-pixel canvas with four blend modes and compares the bytes
 * with the same rule worked out in doubles. Colours start as straight RGBA numbers, are
 * premultiplied for the calculation, and are read back premultiplied. The left pixel shows the
 * blend; the right one holds the destination alone and must stay as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/ImageContext.h"

using Platform::BlendMode;
using Platform::ImageContext;

namespace {

struct Premultiplied {
    double r, g, b, a; // 0 … 1
};

// 0x80402080 has alpha 128 / 255 = 0.502, so its red becomes 0.502 × 0.502 = 0.252.
Premultiplied premultiply(std::uint32_t rgba)
{
    const double a = (rgba & 0xFF) / 255.0;
    return {((rgba >> 24) & 0xFF) / 255.0 * a, ((rgba >> 16) & 0xFF) / 255.0 * a, ((rgba >> 8) & 0xFF) / 255.0 * a, a};
}

// The platform's pixel rules on premultiplied colour: S source, D destination.
Premultiplied expected(BlendMode mode, Premultiplied s, Premultiplied d)
{
    // Runs one rule over all four channels. Alpha goes through it like a colour, so in normal mode
    // it becomes s.a + d.a × (1 − s.a).
    auto each = [&](auto f) { return Premultiplied{f(s.r, d.r), f(s.g, d.g), f(s.b, d.b), f(s.a, d.a)}; };
    switch (mode) {
    case BlendMode::normal:
        return each([&](double sc, double dc) { return sc + dc * (1 - s.a); });
    case BlendMode::multiply:
        // With both sides opaque the last two terms vanish and leave the plain product: 0.8 over
        // 0.2 gives 0.16.
        return each([&](double sc, double dc) { return sc * dc + sc * (1 - d.a) + dc * (1 - s.a); });
    case BlendMode::sourceIn:
        return each([&](double sc, double) { return sc * d.a; });
    case BlendMode::plusLighter:
        return each([&](double sc, double dc) { return std::min(1.0, sc + dc); });
    }
    return d;
}

Platform::ImagePtr onePixel(std::uint32_t rgba)
{
    const std::vector<std::uint8_t> px
        = {std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8), std::uint8_t(rgba)};
    return Platform::Image::imageWithRGBA8Pixels(1, 1, px.data(), 4, 1.0, false);
}

} // namespace

// Drawing an image with each blend mode follows the platform's rule to
// within the rounding of 8-bit channels, for opaque and translucent
// sources and destinations, and leaves what lies outside the image alone.
TEST(BlendModeTest, EachModeFollowsThePlatformsRule)
{
    const std::uint32_t destinations[] = {0x3366CCFFu, 0x80402080u, 0x00000000u, 0xFFFFFF40u};
    const std::uint32_t sources[] = {0xCC8844FFu, 0x20E0A0A0u, 0xFF000010u};
    for (BlendMode mode : {BlendMode::normal, BlendMode::multiply, BlendMode::sourceIn, BlendMode::plusLighter}) {
        for (std::uint32_t dst : destinations) {
            for (std::uint32_t src : sources) {
                std::unique_ptr<ImageContext> context = ImageContext::create(Platform::Size{2, 1}, false, 1);
                ASSERT_TRUE(context);
                // The one pixel is stretched over both canvas pixels; in normal mode on an empty
                // canvas it arrives unchanged.
                context->drawImage(*onePixel(dst), Platform::makeRect(0, 0, 2, 1), BlendMode::normal, 1.0);
                context->drawImage(*onePixel(src), Platform::makeRect(0, 0, 1, 1), mode, 1.0);
                Platform::ImagePtr image = context->image();
                const std::vector<std::uint8_t> px = image->rgba8Pixels(true);
                const Premultiplied want = expected(mode, premultiply(src), premultiply(dst));
                const double got[4] = {px[0] / 255.0, px[1] / 255.0, px[2] / 255.0, px[3] / 255.0};
                const double w[4] = {want.r, want.g, want.b, want.a};
                for (int c = 0; c < 4; ++c) {
                    EXPECT_NEAR(got[c], w[c], 1.5 / 255) << "mode " << static_cast<int>(mode) << " src " << std::hex
                                                         << src << " dst " << dst << " channel " << c;
                }
                const Premultiplied untouched = premultiply(dst);
                // Byte 7 is the alpha of the right-hand pixel. The check matters most for
                // sourceIn: applied to the whole canvas, it would clear this pixel, where the
                // source is empty.
                EXPECT_NEAR(px[7] / 255.0, untouched.a, 1.0 / 255)
                    << "outside the drawn image, mode " << static_cast<int>(mode);
            }
        }
    }
}
