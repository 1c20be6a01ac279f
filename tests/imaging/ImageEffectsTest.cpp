/*
 * Tests the blur, saturation and tint effects from their numbers up to whole pictures. Kernel
 * sizes and matrix entries come first, then the matrix filter against a plain formula, then
 * complete effects on pictures simple enough to predict. Effects draw at the global screen scale,
 * so the tests that depend on it set it before they call. Tolerances appear where blending or
 * rounding may shift a channel, and exact comparison is used where nothing may change.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "imaging/ImageEffects.h"
#include "imaging/ImageHelpersDrawing.h"
#include "platform/Image.h"
#include "platform/ImageContext.h"
#include "platform/PixelFilters.h"
#include "platform/Screen.h"

using Platform::Color;
using Platform::ImagePtr;

namespace {

// The callback is a plain function pointer, so a lambda passed here cannot capture anything. Its
// colours are straight, not multiplied by alpha.
ImagePtr filledImage(int w, int h, double scale, std::uint32_t (*pixel)(int x, int y))
{
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixel(x, y); // straight 0xRRGGBBAA
            // Shifts of 24, 16, 8 and 0 write red, green, blue and alpha in that order, whatever
            // the byte order of the machine.
            for (int c = 0; c < 4; ++c) px[(y * w + x) * 4 + c] = static_cast<std::uint8_t>(p >> (24 - 8 * c));
        }
    }
    return Platform::Image::imageWithRGBA8Pixels(w, h, px.data(), w * 4u, scale, false);
}

ImagePtr solid(int w, int h, double scale, std::uint32_t rgba)
{
    // A lambda without captures can still read a static variable, which is how the colour reaches
    // the callback. It is set anew on each call and read before filledImage returns, so earlier
    // pictures keep their colour.
    static std::uint32_t colour;
    colour = rgba;
    return filledImage(w, h, scale, [](int, int) { return colour; });
}

// Channel 0 is red, 1 green, 2 blue and 3 alpha. The saturation tests index raw bytes in another
// order, with blue first.
int channel(std::uint32_t rgba, int c)
{
    return static_cast<int>((rgba >> (24 - 8 * c)) & 0xFF);
}

} // namespace

TEST(ImageEffectsTest, KernelSizes)
{
    // The radius is in points and is multiplied by the scale first. The size has to be odd so that
    // the kernel has a centre pixel: radius 0 gives floor(0.5) = 0, made 1, which means no blur.
    // The huge radius shows the upper limit of 4095.
    struct Case {
        double radius, scale;
        int size;
    };
    const Case cases[] = {
        {1, 2, 5},   // floor(2 × 3 × 2.5066 / 4 + 0.5) = 4, made odd
        {1, 1, 3},   // 2 → 3
        {1, 3, 7},   // 6 → 7
        {5, 2, 19},  // 19
        {10, 2, 39}, // 38 → 39
        {0, 2, 1},   {1e9, 2, 4095},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageEffects::blurKernelSize(c.radius, c.scale), c.size) << c.radius << " at " << c.scale;
}

TEST(ImageEffectsTest, SaturationMatrixEntries)
{
    // An ASSERT, because on another byte order the rows and columns would stand for other channels
    // and the comparisons below would say nothing.
    ASSERT_EQ(std::endian::native, std::endian::little) << "the rows below are in little-endian byte order";
    struct Case {
        double s;
        std::array<std::int16_t, 16> matrix;
    };
    // Entries are fixed point with 256 for 1. Each row holds what one source channel, in the order
    // blue, green, red, alpha, gives to the four results. The last row is the same for each
    // factor, so alpha is left alone.
    const Case cases[] = {
        {1.0, {256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256}},
        // 0.2126 + 0.7873 keeps red a hair short of 1.
        {0.0, {18, 18, 18, 0, 183, 183, 183, 0, 54, 54, 54, 0, 0, 0, 0, 256}},
        // s = 1.8: 0.0722 + 0.9278 × 1.8 = 1.74224 → 446.01; 0.0722 − 0.0722 × 1.8 → −14.79 → −15;
        // 0.7152 − 0.7152 × 1.8 → −146.47 → −146; 0.7152 + 0.2848 × 1.8 → 314.33 → 314;
        // 0.2126 − 0.2126 × 1.8 → −43.54 → −44; 0.2126 + 0.7873 × 1.8 → 417.2 → 417.
        {1.8, {446, -15, -15, 0, -146, 314, -146, 0, -44, -44, 417, 0, 0, 0, 0, 256}},
        // s = −1: 0.0722 − 0.9278 → −219.03 → −219; 0.1444 → 36.97 → 37; 1.4304 → 366.18 → 366;
        // 0.4304 → 110.18 → 110; 0.4252 → 108.85 → 109; −0.5747 → −147.12 → −147.
        {-1.0, {-219, 37, 37, 0, 366, 110, 366, 0, 109, 109, -147, 0, 0, 0, 0, 256}},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageEffects::saturationMatrix(c.s), c.matrix) << "s = " << c.s;
}

// The filter with the saturation matrix against the formula written out
// directly on random pixels (bytes blue, green, red, alpha).
TEST(ImageEffectsTest, SaturationEqualsTheDirectFormula)
{
    // A fixed seed repeats the same pixels on each run, so a reported failure can be reproduced.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (double s : {1.8, -1.0, 0.0, 0.5}) {
        const std::array<std::int16_t, 16> m = ImageEffects::saturationMatrix(s);
        std::vector<std::uint8_t> in(31 * 17 * 4), out(in.size());
        for (auto& b : in) b = static_cast<std::uint8_t>(byte(random));
        const Platform::PixelBuffer src{in.data(), 31, 17, 31 * 4}, dst{out.data(), 31, 17, 31 * 4};
        // The divisor 256 takes the fixed-point factor out of the products again.
        ASSERT_TRUE(Platform::PixelFilters::matrixMultiplyARGB8888(src, dst, m.data(), 256));
        const double weight[3] = {0.0722, 0.7152, 0.2126}; // blue, green, red
        // What a channel adds to its own result on top of its luma weight, scaled by the factor s.
        const double own[3] = {0.9278, 0.2848, 0.7873};
        for (std::size_t p = 0; p < in.size(); p += 4) {
            for (int to = 0; to < 3; ++to) {
                long sum = 0;
                for (int from = 0; from < 3; ++from) {
                    // At s = 0 just the luma weights remain, which is grey; at s = 1 the foreign
                    // shares cancel. For s = 0.5, blue gives itself 0.0722 + 0.4639 = 0.5361 and
                    // the other two 0.0361 each.
                    const double w = from == to ? weight[from] + own[from] * s : weight[from] - weight[from] * s;
                    // Each weight is rounded before it is multiplied, as in the matrix. Rounding
                    // the finished sum instead would differ in some pixels.
                    sum += in[p + from] * std::lround(w * 256);
                }
                // Integer division drops the fraction towards zero, and the clamp comes after it.
                // Pure blue at s = −1 gives 255 × −219 / 256 = −218, which becomes 0.
                ASSERT_EQ(out[p + to], std::clamp(sum / 256, 0L, 255L))
                    << "s " << s << " pixel " << p / 4 << " channel " << to;
            }
            ASSERT_EQ(out[p + 3], in[p + 3]);
        }
    }
}

TEST(ImageEffectsTest, BlurErrorsAreLogged)
{
    Platform::Screen::setScale(2);
    struct Case {
        int pixelWidth, pixelHeight;
        double scale;
        std::string message;
    };
    // The limit applies to points, using the picture's own scale: 1 pixel at @2x is 0.5, and 1
    // pixel at @3x is 0.33 although the screen is at 2. One side below 1 is enough to refuse.
    const Case cases[] = {
        {1, 20, 2, "*** error: invalid size: (0.50 x 10.00). Both dimensions must be >= 1: <Image {0.5, 10} @2x>\n"},
        {6, 1, 3, "*** error: invalid size: (2.00 x 0.33). Both dimensions must be >= 1: <Image {2, 0.333333} @3x>\n"},
    };
    for (const Case& c : cases) {
        // Capturing starts just before the call, so the whole captured text can be compared with
        // the one expected message.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ImageEffects::applyLightEffect(solid(c.pixelWidth, c.pixelHeight, c.scale, 0x808080FF)));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ImageEffects::applyDarkEffect(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no picture, no message";
}

// No blur and a factor of 1: the picture with only the tint over it.
TEST(ImageEffectsTest, NoBlurAndNoSaturationLeavesOnlyTheTint)
{
    Platform::Screen::setScale(1);
    // Three areas: an opaque left half, an opaque upper right and a transparent lower right, so
    // the tint is seen over colour and over nothing.
    ImagePtr image
        = filledImage(8, 6, 1, [](int x, int y) { return x < 4 ? 0x204080FFu : (y < 3 ? 0xC08040FFu : 0u); });
    ImagePtr plain = ImageEffects::applyBlurWithRadius(image, 0, std::nullopt, 1.0, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rgba8Pixels(true), image->rgba8Pixels(true));
    ImagePtr tinted = ImageEffects::applyBlurWithRadius(image, 0, Color::colorWithRed(1, 0, 0, 0.5), 1.0, nullptr);
    ASSERT_TRUE(tinted);
    // Half red over (0x20, 0x40, 0x80): (0x20 + 255) / 2 ≈ 0x8F, 0x20, 0x40; over nothing: half red.
    const std::uint32_t over = tinted->pixelRGBA(0, 0);
    EXPECT_NEAR(channel(over, 0), (0x20 + 255) / 2, 1);
    EXPECT_NEAR(channel(over, 1), 0x40 / 2, 1);
    EXPECT_NEAR(channel(over, 2), 0x80 / 2, 1);
    EXPECT_EQ(channel(over, 3), 255);
    // Pixel (6, 5) was transparent, so it takes the tint's alpha of about 128. Its red reads 255
    // and not 128 because colours are reported straight.
    EXPECT_NEAR(channel(tinted->pixelRGBA(6, 5), 3), 128, 1);
    EXPECT_EQ(channel(tinted->pixelRGBA(6, 5), 0), 255);
}

// A uniform opaque picture stays the same under any blur (away from the
// transparent margin there is none here: the edges are extended), a
// factor of 0 makes it grey, −1 pushes colours away from grey.
TEST(ImageEffectsTest, BlurAndSaturationOfAUniformPicture)
{
    Platform::Screen::setScale(2);
    ImagePtr image = solid(40, 40, 2, 0x3070B0FF);
    ImagePtr blurred = ImageEffects::applyBlurWithRadius(image, 3, std::nullopt, 1.0, nullptr);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->pixelWidth(), 40);
    EXPECT_EQ(blurred->pixelRGBA(20, 20), 0x3070B0FFu);
    // A corner pixel would turn darker or partly transparent if the blur took in empty space
    // beyond the edge.
    EXPECT_EQ(blurred->pixelRGBA(0, 39), 0x3070B0FFu);

    ImagePtr grey = ImageEffects::applyBlurWithRadius(image, 2, std::nullopt, 0.0, nullptr);
    ASSERT_TRUE(grey);
    const std::uint32_t g = grey->pixelRGBA(20, 20);
    EXPECT_NEAR(channel(g, 0), channel(g, 2), 1);
    EXPECT_NEAR(channel(g, 1), channel(g, 2), 1);
    // Luma of (0x30, 0x70, 0xB0) with the weights 0.2126, 0.7152, 0.0722.
    EXPECT_NEAR(channel(g, 1), 0.2126 * 0x30 + 0.7152 * 0x70 + 0.0722 * 0xB0, 2);

    ImagePtr inverted = ImageEffects::applyTintEffectWithColor(image, Color::colorWithWhite(0.5, 1.0));
    ASSERT_TRUE(inverted);
    // Colour under a 60 % grey tint: only check that red and blue swapped sides.
    const std::uint32_t v = inverted->pixelRGBA(20, 20);
    // The luma is about 103, and a factor of −1 reflects each channel about it: red goes from 48
    // to about 158, blue from 176 to about 30. The grey tint moves both towards the same value and
    // cannot change which is larger.
    EXPECT_GT(channel(v, 0), channel(v, 2));

    // Presets keep the size; the effect is drawn at the screen's scale.
    for (ImagePtr preset : {ImageEffects::applyLightEffect(image), ImageEffects::applyExtraLightEffect(image),
                            ImageEffects::applyDarkEffect(image)}) {
        ASSERT_TRUE(preset);
        EXPECT_DOUBLE_EQ(preset->size().width, 20);
        EXPECT_DOUBLE_EQ(preset->scale(), 2);
    }
    Platform::Screen::setScale(3);
    ImagePtr atThree = ImageEffects::applyLightEffect(image);
    ASSERT_TRUE(atThree);
    // The picture measures 40 / 2 = 20 points, drawn at the new screen scale of 3, hence 60
    // pixels.
    EXPECT_EQ(atThree->pixelWidth(), 60);
    Platform::Screen::setScale(2);
}

// The mask limits where the blurred picture shows.
TEST(ImageEffectsTest, MaskLimitsTheBlur)
{
    Platform::Screen::setScale(1);
    // Stripes two pixels wide, black first: columns 0 and 1 are black, 2 and 3 white. Their
    // average is about 128, which a strong enough blur approaches.
    ImagePtr stripes = filledImage(32, 32, 1, [](int x, int) { return (x / 2) % 2 ? 0xFFFFFFFFu : 0x000000FFu; });
    // The mask works by its alpha: both halves have black colour values, and the left one alone is
    // opaque.
    ImagePtr leftHalf = filledImage(32, 32, 1, [](int x, int) { return x < 16 ? 0x000000FFu : 0u; });
    ImagePtr result = ImageEffects::applyBlurWithRadius(stripes, 2, std::nullopt, 1.0, leftHalf);
    ASSERT_TRUE(result);
    // Column 8 is well inside the mask's half. The wide tolerance allows for stripes that are
    // still faintly visible.
    EXPECT_NEAR(channel(result->pixelRGBA(8, 16), 0), 128, 20) << "blurred where the mask is";
    // Column 25 is black (25 / 2 = 12, even) and column 26 white (13, odd), so a remainder of blur
    // would show in either.
    EXPECT_EQ(result->pixelRGBA(25, 16), stripes->pixelRGBA(25, 16)) << "sharp elsewhere";
    EXPECT_EQ(result->pixelRGBA(26, 16), stripes->pixelRGBA(26, 16));
}

TEST(ImageEffectsTest, SoftBlurKeepsAUniformAreaAndSpreadsAnEdge)
{
    for (double scale : {1.0, 2.0}) {
        for (std::uint32_t colour : {0x808080FFu, 0xFFFFFFFFu, 0x1F9E43FFu}) {
            ImagePtr image = solid(static_cast<int>(40 * scale), static_cast<int>(40 * scale), scale, colour);
            ImagePtr blurred = ImageHelpers::blurredImage(image);
            ASSERT_TRUE(blurred);
            EXPECT_DOUBLE_EQ(blurred->scale(), scale);
            // Stays five points inside the border, where the blur meets nothing but the one colour
            // and must give it back exactly.
            for (int y = static_cast<int>(5 * scale); y < 35 * scale; ++y) {
                for (int x = static_cast<int>(5 * scale); x < 35 * scale; ++x) {
                    ASSERT_EQ(blurred->pixelRGBA(x, y), colour) << "scale " << scale << " at " << x << "," << y;
                }
            }
            // The border fades: the corner keeps about (0.227 + 0.387)² of the alpha.
            EXPECT_NEAR(channel(blurred->pixelRGBA(0, 0), 3), 255 * 0.6135 * 0.6135, 3);
        }
    }
    // Brightness 2 doubles each of the two passes, limited at 255.
    ImagePtr dim = solid(20, 20, 1, 0x202020FF);
    // 0x20 is 32, doubled to 64 by the first pass and to 128, or 0x80, by the second. In the next
    // check 0xA0 reaches the limit in the first pass and stays there.
    EXPECT_EQ(ImageHelpers::blurredImageWithBrightness(dim, 2.0f)->pixelRGBA(10, 10), 0x808080FFu);
    EXPECT_EQ(ImageHelpers::blurredImageWithBrightness(solid(20, 20, 1, 0xA0A0A0FF), 2.0f)->pixelRGBA(10, 10),
              0xFFFFFFFFu);
}
