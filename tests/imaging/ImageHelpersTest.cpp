#include "imaging/ImageHelpers.h"
#include "toolbox/MathConstants.h"

#include <gtest/gtest.h>

using Platform::Image;
using Platform::ImagePtr;

namespace {

using Math::kPi;

// A w × h transparent picture at the scale with an opaque pixel at (mx, my)
// of the given colour (straight RGBA).
ImagePtr marked(int w, int h, double scale, int mx, int my, std::uint32_t rgba = 0xFF0000FF)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0);
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(my) * w + mx) * 4];
    p[0] = rgba >> 24;
    p[1] = (rgba >> 16) & 0xFF;
    p[2] = (rgba >> 8) & 0xFF;
    p[3] = rgba & 0xFF;
    return Image::imageWithRGBA8Pixels(w, h, pixels.data(), w * 4, scale, false);
}

} // namespace

// The marked top-left pixel of a 5 × 3 picture, for each scale: mirroring
// sends it to the top-right corner, a half turn to the bottom-right, and
// nothing else in the picture changes.
TEST(ImageHelpersTest, MirrorAndHalfTurnMoveTheMarkedCorner)
{
    for (double scale : {1.0, 2.0, 3.0}) {
        ImagePtr picture = marked(5, 3, scale, 0, 0);
        ImagePtr mirrored = ImageHelpers::imageFlippedHorizontally(picture);
        ImagePtr turned = ImageHelpers::imageRotatedByRadians(picture, kPi);
        for (const ImagePtr& result : {mirrored, turned}) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->pixelWidth(), 5);
            EXPECT_EQ(result->pixelHeight(), 3);
            EXPECT_DOUBLE_EQ(result->scale(), scale);
        }
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const bool mirroredMark = x == 4 && y == 0, turnedMark = x == 4 && y == 2;
                EXPECT_EQ(mirrored->pixelRGBA(x, y), mirroredMark ? 0xFF0000FFu : 0u) << x << "," << y << " @" << scale;
                EXPECT_EQ(turned->pixelRGBA(x, y), turnedMark ? 0xFF0000FFu : 0u) << x << "," << y << " @" << scale;
            }
        }
    }
}

TEST(ImageHelpersTest, TwiceIsTheOriginal)
{
    ImagePtr picture = marked(4, 6, 2.0, 1, 4, 0x20C0A080);
    const auto original = picture->rgba8Pixels(true);
    EXPECT_EQ(
        ImageHelpers::imageFlippedHorizontally(ImageHelpers::imageFlippedHorizontally(picture))->rgba8Pixels(true),
        original);
    EXPECT_EQ(
        ImageHelpers::imageRotatedByRadians(ImageHelpers::imageRotatedByRadians(picture, kPi), kPi)->rgba8Pixels(true),
        original);
    EXPECT_EQ(ImageHelpers::imageRotatedByRadians(picture, 0.0)->rgba8Pixels(true), original);
}

TEST(ImageHelpersTest, QuarterTurnKeepsTheCanvasAndCutsTheCorners)
{
    // On a 4 × 2 canvas a quarter turn about the centre keeps only the
    // middle columns; the marked pixel (1, 0) lands at (2, 0).
    ImagePtr result = ImageHelpers::imageRotatedByRadians(marked(4, 2, 1.0, 1, 0), kPi / 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixelWidth(), 4);
    EXPECT_EQ(result->pixelHeight(), 2);
    EXPECT_EQ(result->pixelRGBA(2, 0), 0xFF0000FFu);
}

TEST(ImageHelpersTest, OverlayIsStretchedOverTheImage)
{
    // A 4 × 4 opaque blue picture with a 2 × 2 overlay whose top-left pixel
    // is red: the overlay covers the top-left quarter after stretching.
    std::vector<std::uint8_t> blue(4 * 4 * 4);
    for (std::size_t i = 0; i < blue.size(); i += 4) {
        blue[i + 2] = 255;
        blue[i + 3] = 255;
    }
    ImagePtr base = Image::imageWithRGBA8Pixels(4, 4, blue.data(), 16, 2.0, false);
    ImagePtr overlay = marked(2, 2, 1.0, 0, 0);
    ImagePtr result = ImageHelpers::imageWithOverlayImage(base, overlay);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->scale(), 2.0);
    EXPECT_EQ(result->pixelRGBA(0, 0), 0xFF0000FFu);
    EXPECT_EQ(result->pixelRGBA(3, 3), 0x0000FFFFu);
    EXPECT_EQ(ImageHelpers::imageWithOverlayImage(base, nullptr)->rgba8Pixels(true), base->rgba8Pixels(true));
}

TEST(ImageHelpersTest, NothingGivesNothing)
{
    EXPECT_FALSE(ImageHelpers::imageFlippedHorizontally(nullptr));
    EXPECT_FALSE(ImageHelpers::imageRotatedByRadians(nullptr, kPi));
    EXPECT_FALSE(ImageHelpers::imageWithOverlayImage(nullptr, marked(1, 1, 1.0, 0, 0)));
}
