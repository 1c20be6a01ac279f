/*
 * Exercises the drawing helpers that recolour, tint, grey, glow, mask, scale, crop and overlay
 * images. Most inputs are half opaque and half transparent, so one probe on each side shows both
 * the colour and whether the shape survived. Some helpers return a new image, while the masked
 * drawing paints into the current image context, which has to be open at that moment. Null or
 * empty input is expected to give a null image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/ImageHelpersDrawing.h"
#include "platform/Image.h"
#include "platform/ImageContext.h"

using Platform::Color;
using Platform::ImagePtr;

namespace {

// Left half opaque (the colour), right half transparent; 8 × 4 pixels.
ImagePtr halfImage(std::uint32_t rgba, double scale = 1.0)
{
    // All bytes start at zero and the loops fill columns 0 to 3, so the right half stays fully
    // transparent.
    std::vector<std::uint8_t> px(8 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int c = 0; c < 4; ++c) px[(y * 8 + x) * 4 + c] = static_cast<std::uint8_t>(rgba >> (24 - 8 * c));
        }
    }
    return Platform::Image::imageWithRGBA8Pixels(8, 4, px.data(), 32, scale, false);
}

// Picks one byte of 0xRRGGBBAA: channel 0 is red, 3 is alpha.
int channel(std::uint32_t rgba, int c)
{
    return static_cast<int>((rgba >> (24 - 8 * c)) & 0xFF);
}

} // namespace

TEST(ImageHelpersDrawingTest, RecolourTintAndGreyscaleKeepTheShape)
{
    ImagePtr image = halfImage(0x3070B0FF, 2.0);
    const Color orange = Color::colorWithRed(1.0, 0.5, 0.0, 1.0);

    ImagePtr recoloured = ImageHelpers::imageReplacedWithColor(image, orange);
    ASSERT_TRUE(recoloured);
    EXPECT_DOUBLE_EQ(recoloured->scale(), 2);
    // The source colour is gone: 0.5 for green becomes 0x80, and just the shape is taken from the
    // picture.
    EXPECT_EQ(recoloured->pixelRGBA(1, 1), 0xFF8000FFu);
    EXPECT_EQ(recoloured->pixelRGBA(6, 1), 0u);

    // Luma of (0x30, 0x70, 0xB0): 0.299 × 48 + 0.587 × 112 + 0.114 × 176 = 100.2.
    ImagePtr grey = ImageHelpers::grayscaleImage(image);
    ASSERT_TRUE(grey);
    const std::uint32_t g = grey->pixelRGBA(1, 1);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(channel(g, c), 100, 1) << c;
    EXPECT_EQ(channel(g, 3), 255);
    EXPECT_EQ(channel(grey->pixelRGBA(6, 1), 3), 0) << "the receiver's alpha";

    // Tinted: the colour times the grey shading.
    ImagePtr tinted = ImageHelpers::imageTintedWithColor(image, orange);
    ASSERT_TRUE(tinted);
    const std::uint32_t t = tinted->pixelRGBA(1, 1);
    // The grey level of about 100 is multiplied by orange: 100 × 1.0 = 100 for red, 100 × 0.5 = 50
    // for green and 0 for blue.
    EXPECT_NEAR(channel(t, 0), 100, 2);
    EXPECT_NEAR(channel(t, 1), 50, 2);
    EXPECT_EQ(channel(t, 2), 0);
    EXPECT_EQ(channel(t, 3), 255);
    EXPECT_EQ(tinted->pixelRGBA(6, 1), 0u);

    // Caps of a stretchable picture survive; a plain one stays plain.
    ImagePtr capped = image->stretchableImageWithLeftCapWidth(1, 2);
    // The caps tell a stretchable picture which borders to keep unstretched, so a helper that
    // redraws it has to pass them on to its result.
    for (ImagePtr result :
         {ImageHelpers::imageReplacedWithColor(capped, orange), ImageHelpers::imageTintedWithColor(capped, orange)}) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->leftCapWidth(), 1);
        EXPECT_EQ(result->topCapHeight(), 2);
    }
    EXPECT_EQ(recoloured->leftCapWidth(), 0);
    EXPECT_FALSE(ImageHelpers::imageReplacedWithColor(nullptr, orange));
    EXPECT_FALSE(ImageHelpers::grayscaleImage(nullptr));
}

TEST(ImageHelpersDrawingTest, GlowLiesBehindThePicture)
{
    // A small opaque square in the middle of a transparent 40 × 40 canvas.
    std::vector<std::uint8_t> px(40 * 40 * 4, 0);
    for (int y = 16; y < 24; ++y)
        for (int x = 16; x < 24; ++x) {
            std::uint8_t* p = &px[(y * 40 + x) * 4];
            // Nearly black, so the red of the glow can be told from the square's own colour.
            p[0] = 20, p[1] = 20, p[2] = 20, p[3] = 255;
        }
    ImagePtr square = Platform::Image::imageWithRGBA8Pixels(40, 40, px.data(), 160, 1.0, false);
    ImagePtr glowing = ImageHelpers::imageGlowingWithColor(square, Color::colorWithRed(1, 0, 0, 1));
    ASSERT_TRUE(glowing);
    EXPECT_EQ(glowing->pixelRGBA(20, 20), square->pixelRGBA(20, 20)) << "the picture on top";
    // Three pixels above the square, whose top row is 16: anything visible here comes from the
    // glow.
    const std::uint32_t halo = glowing->pixelRGBA(20, 13);
    EXPECT_GT(channel(halo, 3), 0) << "a glow around it";
    EXPECT_GT(channel(halo, 0), channel(halo, 1)) << "in the colour";
    EXPECT_EQ(channel(glowing->pixelRGBA(2, 2), 3), 0) << "fading out";
}

TEST(ImageHelpersDrawingTest, MaskedDrawingFillsTheShape)
{
    ImagePtr shape = halfImage(0x000000FF);
    // Not opaque, so pixels that are never drawn stay at zero and can be told from painted ones.
    Platform::ImageContext::beginImageContextWithOptions(Platform::Size{16, 8}, false, 1);
    // The rectangle has the shape's own size, so canvas pixel (9, 5) is shape pixel (1, 1) and
    // (14, 5) is (6, 1). The shape is black and the result green, which shows that its alpha alone
    // is used.
    ImageHelpers::drawInRect(shape, Platform::makeRect(8, 4, 8, 4), Color::colorWithRed(0, 1, 0, 1));
    // The image has to be taken while the context is still current, before the call that ends it.
    ImagePtr canvas = Platform::ImageContext::getImageFromCurrentImageContext();
    Platform::ImageContext::endImageContext();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->pixelRGBA(9, 5), 0x00FF00FFu) << "inside the shape";
    EXPECT_EQ(canvas->pixelRGBA(14, 5), 0u) << "the shape's transparent half";
    EXPECT_EQ(canvas->pixelRGBA(2, 2), 0u) << "outside the rectangle";
    ImageHelpers::drawInRect(shape, Platform::makeRect(0, 0, 8, 4), Color()); // no context: nothing
}

TEST(ImageHelpersDrawingTest, ScalingCroppingOverlayAndEmpty)
{
    ImagePtr image = halfImage(0xFF0000FF, 2.0);
    // The size is in points and the picture's scale of 2 is kept, so 8 × 4 points become 16 × 8
    // pixels, with the edge between the halves near column 8.
    ImagePtr scaled = ImageHelpers::imageScaledToSize(image, Platform::Size{8, 4});
    ASSERT_TRUE(scaled);
    EXPECT_DOUBLE_EQ(scaled->scale(), 2);
    EXPECT_EQ(scaled->pixelWidth(), 16);
    EXPECT_EQ(scaled->pixelRGBA(2, 4), 0xFF0000FFu);
    EXPECT_EQ(scaled->pixelRGBA(13, 4), 0u);

    struct Crop {
        Platform::Rect rect;
        int width, height;
        std::uint32_t firstPixel;
    };
    // Crop rectangles count pixels although the picture is at scale 2, and the result has scale 1.
    // The second covers columns 5.5 to 15.5, widened to 5 to 16 and cut at 8, which leaves 3. The
    // third runs from −3 to 2 and keeps 2 each way.
    const Crop crops[] = {
        {Platform::makeRect(2, 1, 4, 2), 4, 2, 0xFF0000FFu},
        {Platform::makeRect(5.5, 0, 10, 10), 3, 4, 0u}, // widened to whole pixels, cut to the picture
        {Platform::makeRect(-3, -3, 5, 5), 2, 2, 0xFF0000FFu},
    };
    for (const Crop& c : crops) {
        ImagePtr cropped = ImageHelpers::imageWithSubImageRect(image, c.rect);
        ASSERT_TRUE(cropped);
        EXPECT_EQ(cropped->pixelWidth(), c.width);
        EXPECT_EQ(cropped->pixelHeight(), c.height);
        EXPECT_DOUBLE_EQ(cropped->scale(), 1);
        EXPECT_EQ(cropped->pixelRGBA(0, 0), c.firstPixel);
    }
    // Nothing is left after cutting a rectangle that lies outside the picture, and one without
    // width starts out empty; both give null.
    EXPECT_FALSE(ImageHelpers::imageWithSubImageRect(image, Platform::makeRect(20, 0, 4, 4)));
    EXPECT_FALSE(ImageHelpers::imageWithSubImageRect(image, Platform::makeRect(1, 1, 0, 3)));

    // The temporary vector lives until the end of the full expression, so its data stays valid
    // throughout the call.
    ImagePtr overlay
        = Platform::Image::imageWithRGBA8Pixels(1, 1, std::vector<std::uint8_t>{0, 0, 255, 255}.data(), 4, 1, false);
    ImagePtr combined = ImageHelpers::imageWithOverlayImage(image, overlay, Color::colorWithRed(0, 1, 0, 1));
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->pixelRGBA(7, 3), 0x0000FFFFu) << "overlay stretched over all; the colour unused";

    ImagePtr empty = ImageHelpers::emptyImageWithSize(Platform::Size{5, 3});
    ASSERT_TRUE(empty);
    EXPECT_DOUBLE_EQ(empty->scale(), 1);
    EXPECT_EQ(empty->pixelWidth(), 5);
    EXPECT_EQ(empty->pixelRGBA(2, 1), 0u);
    // One zero side is enough to give no image.
    EXPECT_FALSE(ImageHelpers::emptyImageWithSize(Platform::Size{0, 3}));
}
