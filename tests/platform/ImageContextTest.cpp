/*
 * Checks drawing on bitmap canvases by painting pictures a few pixels wide and reading single
 * pixels back. The helper drawn() pushes a canvas, runs a drawing lambda on it, takes the result
 * and pops the canvas again. Pictures get no canvas as an argument: they paint on whichever one is
 * current, so the stack is shared state and a test must leave it as it found it. Colours from
 * pixelRGBA are packed as 0xRRGGBBAA with straight alpha, while canvas memory is premultiplied
 * with alpha in the top byte.
 */
#include "platform/ImageContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/Screen.h"

using Platform::Image;
using Platform::ImageContext;
using Platform::ImagePtr;
using Platform::makeRect;
using Platform::Point;
using Platform::Size;

namespace {

constexpr double kPi = std::numbers::pi;

// A w × h transparent picture with one opaque red pixel at (mx, my).
ImagePtr marked(int w, int h, int mx, int my)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0);
    // Rows are stored top to bottom without padding, four bytes a pixel: for w = 3 and (0, 2) the
    // offset is (2 × 3 + 0) × 4 = 24.
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(my) * w + mx) * 4];
    p[0] = 255;
    p[3] = 255;
    return Image::imageWithRGBA8Pixels(w, h, pixels.data(), w * 4, 1.0, false);
}

// Takes the colour as 0xRRGGBBAA. Shifting the bytes out keeps their order independent of the
// host: 0x80400CFF is stored as 80 40 0C FF.
ImagePtr solid(int w, int h, std::uint32_t rgba)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = rgba >> 24;
        pixels[i + 1] = (rgba >> 16) & 0xFF;
        pixels[i + 2] = (rgba >> 8) & 0xFF;
        pixels[i + 3] = rgba & 0xFF;
    }
    return Image::imageWithRGBA8Pixels(w, h, pixels.data(), w * 4, 1.0, false);
}

// Where the single opaque pixel of an image is; (-1, -1) when not exactly one.
std::pair<int, int> markedPixel(const Image& image)
{
    std::pair<int, int> found{-1, -1};
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // Alpha alone decides, so even a faint trace left by resampling counts as a further
            // pixel and turns the result into (-1, -1).
            if ((image.pixelRGBA(x, y) & 0xFF) != 0) {
                found = {x, y};
                ++count;
            }
        }
    }
    return count == 1 ? found : std::pair<int, int>{-1, -1};
}

// Draws with a canvas of w × h points at scale 1 and returns the result.
template<typename Draw> ImagePtr drawn(int w, int h, Draw draw)
{
    // The size must be one the context accepts: a refused size makes the current context null, and
    // the next line dereferences it.
    ImageContext::beginImageContextWithOptions(Size{double(w), double(h)}, false, 1.0);
    draw(*ImageContext::getCurrentContext());
    // The picture has to be taken before the end call, which removes this canvas from the stack.
    ImagePtr image = ImageContext::getImageFromCurrentImageContext();
    ImageContext::endImageContext();
    return image;
}

} // namespace

TEST(ImageContextTest, StackOfCurrentContexts)
{
    // Needs an empty stack, so a canvas left behind by an earlier test in the same process shows
    // up here.
    EXPECT_EQ(ImageContext::getCurrentContext(), nullptr);
    EXPECT_FALSE(ImageContext::getImageFromCurrentImageContext());
    ImageContext::endImageContext(); // harmless on an empty stack

    ImageContext::beginImageContextWithOptions(Size{10, 5}, false, 2.0);
    ImageContext* outer = ImageContext::getCurrentContext();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->pixelWidth(), 20);
    EXPECT_EQ(outer->pixelHeight(), 10);

    // A refused size still occupies a level: the outer canvas comes back
    // only after its end.
    ImageContext::beginImageContextWithOptions(Size{0, 5}, false, 2.0);
    EXPECT_EQ(ImageContext::getCurrentContext(), nullptr);
    EXPECT_FALSE(ImageContext::getImageFromCurrentImageContext());
    ImageContext::endImageContext();
    EXPECT_EQ(ImageContext::getCurrentContext(), outer);

    ImageContext::beginImageContextWithOptions(Size{3, 3}, false, 1.0);
    EXPECT_NE(ImageContext::getCurrentContext(), outer);
    ImageContext::endImageContext();
    EXPECT_EQ(ImageContext::getCurrentContext(), outer);

    // The snapshot carries the canvas scale, so 20 pixels at scale 2 report a width of 10 points.
    ImagePtr image = ImageContext::getImageFromCurrentImageContext();
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->scale(), 2.0);
    EXPECT_DOUBLE_EQ(image->size().width, 10.0);
    EXPECT_EQ(image->pixelRGBA(5, 5), 0u) << "a canvas that is not opaque starts transparent";
    ImageContext::endImageContext();
    EXPECT_EQ(ImageContext::getCurrentContext(), nullptr);
}

TEST(ImageContextTest, SizesScalesAndOpacity)
{
    struct Case {
        Size size;
        double scale;
        int pixelWidth, pixelHeight;
    };
    const Case cases[] = {
        {{32, 32}, 3.0, 96, 96},
        {{0.5, 1.5}, 2.0, 1, 3},
        {{10.2, 1}, 1.0, 11, 1},    // partial pixels round up
        {{0.1 * 30, 1}, 1.0, 3, 1}, // but not for a rounding error
    };
    for (const Case& c : cases) {
        auto context = ImageContext::create(c.size, false, c.scale);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->pixelWidth(), c.pixelWidth) << c.size.width;
        EXPECT_EQ(context->pixelHeight(), c.pixelHeight) << c.size.height;
    }
    // NaN has its own entry because a comparison such as width <= 0 is false for it; 1e9 points is
    // positive but too large. create() answers each with null.
    for (Size bad : {Size{0, 1}, Size{1, -1}, Size{NAN, 1}, Size{1e9, 1}}) {
        EXPECT_FALSE(ImageContext::create(bad, false, 1.0));
    }

    // The screen scale is global. It is put back straight after create() and before the ASSERT,
    // which would leave the test early on failure.
    const double savedScale = Platform::Screen::scale();
    Platform::Screen::setScale(3.0);
    auto screenScaled = ImageContext::create(Size{2, 2}, false, 0.0);
    Platform::Screen::setScale(savedScale);
    ASSERT_TRUE(screenScaled);
    EXPECT_DOUBLE_EQ(screenScaled->scale(), 3.0) << "scale 0 is the screen's";

    auto opaque = ImageContext::create(Size{2, 2}, true, 1.0);
    ASSERT_TRUE(opaque);
    // Clearing an opaque canvas gives black with full alpha, not transparency; pixel (1, 1),
    // outside the cleared area, shows that the canvas also starts that way.
    opaque->clearRect(makeRect(0, 0, 1, 1));
    EXPECT_EQ(opaque->image()->pixelRGBA(0, 0), 0x000000FFu);
    EXPECT_EQ(opaque->image()->pixelRGBA(1, 1), 0x000000FFu);
}

// A marked pixel of a 4 × 3 image, drawn through transforms that map the
// picture onto itself, lands where the platform's coordinates put it.
TEST(ImageContextTest, TransformsMoveAMarkedPixel)
{
    // Of several transform calls the last one made acts first on a point. Mirror: x becomes x − 4,
    // then 4 − x, so column 0, spanning 0 to 1, lands on 3 to 4. Flip turns y into 3 − y and puts
    // row 0 on row 2; the half turn about (2, 1.5) does both.
    struct Case {
        const char* name;
        void (*setUp)(ImageContext&);
        std::pair<int, int> expected; // where pixel (0, 0) lands
    };
    const Case cases[] = {
        {"identity", [](ImageContext&) {}, {0, 0}},
        {"translate", [](ImageContext& c) { c.translateCTM(2, 1); }, {2, 1}},
        {"mirror",
         [](ImageContext& c) {
             c.scaleCTM(-1, 1);
             c.translateCTM(-4, 0);
         },
         {3, 0}},
        {"flip",
         [](ImageContext& c) {
             c.translateCTM(0, 3);
             c.scaleCTM(1, -1);
         },
         {0, 2}},
        {"half turn",
         [](ImageContext& c) {
             c.translateCTM(2, 1.5);
             c.rotateCTM(kPi);
             c.translateCTM(-2, -1.5);
         },
         {3, 2}},
    };
    ImagePtr picture = marked(4, 3, 0, 0);
    for (const Case& c : cases) {
        ImagePtr result = drawn(4, 3, [&](ImageContext& context) {
            c.setUp(context);
            picture->drawInRect(makeRect(0, 0, 4, 3));
        });
        EXPECT_EQ(markedPixel(*result), c.expected) << c.name;
    }

    // A quarter turn (clockwise on the screen) about the top-left corner of a
    // 3 × 3 canvas: the pixel right of the corner goes below it.
    ImagePtr quarter = drawn(3, 3, [&](ImageContext& context) {
        // The rotation sends (x, y) to (−y, x) and the translation adds 3 to x. The marked pixel
        // spans x 0 to 1 and y 2 to 3, so it lands on x 0 to 1 and y 0 to 1; without the shift it
        // would fall left of the canvas.
        context.translateCTM(3, 0);
        context.rotateCTM(kPi / 2);
        marked(3, 3, 0, 2)->drawAtPoint(Point{0, 0});
    });
    EXPECT_EQ(markedPixel(*quarter), (std::pair<int, int>{0, 0}));
}

TEST(ImageContextTest, SaveAndRestoreState)
{
    ImagePtr picture = marked(1, 1, 0, 0);
    ImagePtr result = drawn(4, 1, [&](ImageContext& c) {
        // Each change would show if the restore missed it: a leftover translation moves the pixel
        // to column 3, a leftover alpha of 0 leaves none to find, and the blend mode is asked for
        // directly.
        c.saveGState();
        c.translateCTM(3, 0);
        c.setAlpha(0.0);
        c.setBlendMode(Platform::BlendMode::plusLighter);
        c.restoreGState();
        c.restoreGState(); // unbalanced: ignored
        EXPECT_EQ(c.blendMode(), Platform::BlendMode::normal);
        EXPECT_DOUBLE_EQ(c.alpha(), 1.0);
        picture->drawAtPoint(Point{0, 0});
    });
    EXPECT_EQ(markedPixel(*result), (std::pair<int, int>{0, 0}));
}

TEST(ImageContextTest, DrawingWithoutAContextDoesNothing)
{
    // Passes by returning from both drawing calls, as there is no canvas to inspect.
    ImagePtr picture = marked(2, 2, 0, 0);
    picture->drawInRect(makeRect(0, 0, 2, 2));
    picture->drawAtPoint(Point{0, 0}, Platform::BlendMode::multiply, 0.5);
    SUCCEED();
}

// Each blend mode on one destination pixel, as the platform defines them
// (premultiplied colour): normal S + D(1 − Sa); multiply S·D + S(1 − Da) +
// D(1 − Sa); source-in S·Da; plus-lighter min(1, S + D).
TEST(ImageContextTest, BlendModes)
{
    struct Case {
        Platform::BlendMode mode;
        std::uint32_t destination, source, expected; // straight RGBA
    };
    // Normal: premultiplied red is 128 and blue keeps 255 × 127 / 255 = 127. Multiply: green is
    // 128 × 128 / 255, about 64. Source-in: opaque red takes the destination's alpha of 128.
    // Plus-lighter: 0x80 + 0x80 is capped at 0xFF, while 0x0C + 0x0C gives 0x18.
    const Case cases[] = {
        {Platform::BlendMode::normal, 0x0000FFFF, 0xFF000080, 0x80007FFF},
        {Platform::BlendMode::multiply, 0x8080FFFF, 0xFF8000FF, 0x804000FF},
        {Platform::BlendMode::sourceIn, 0x0000FF80, 0xFF0000FF, 0xFF000080},
        {Platform::BlendMode::plusLighter, 0x80400CFF, 0x80C00CFF, 0xFFFF18FF},
    };
    for (const Case& c : cases) {
        ImagePtr result = drawn(1, 1, [&](ImageContext&) {
            solid(1, 1, c.destination)->drawAtPoint(Point{0, 0});
            solid(1, 1, c.source)->drawAtPoint(Point{0, 0}, c.mode, 1.0);
        });
        const std::uint32_t got = result->pixelRGBA(0, 0);
        // Compared channel by channel, from alpha up to red, so that each may be off by two steps
        // of rounding.
        for (int shift = 0; shift < 32; shift += 8) {
            const int want = (c.expected >> shift) & 0xFF, have = (got >> shift) & 0xFF;
            EXPECT_NEAR(have, want, 2) << "mode " << static_cast<int>(c.mode) << std::hex << " got " << got;
        }
    }

    // Source-in touches only the shape drawn: the rest of the canvas keeps
    // what it had.
    ImagePtr bounded = drawn(2, 1, [&](ImageContext& context) {
        solid(2, 1, 0x00FF00FF)->drawAtPoint(Point{0, 0});
        // Outside the filled rectangle the source alpha is 0, so applying S·Da to the whole canvas
        // would wipe the green at (1, 0).
        context.setBlendMode(Platform::BlendMode::sourceIn);
        context.setFillColor(1, 0, 0, 1);
        context.fillRect(makeRect(0, 0, 1, 1));
    });
    EXPECT_EQ(bounded->pixelRGBA(0, 0), 0xFF0000FFu);
    EXPECT_EQ(bounded->pixelRGBA(1, 0), 0x00FF00FFu);
}

TEST(ImageContextTest, AlphaFillPathsAndClips)
{
    ImagePtr result = drawn(4, 4, [&](ImageContext& c) {
        // The context alpha multiplies the fill's own: 0.5 × 1 × 255 = 127.5, stored as 128.
        c.setAlpha(0.5);
        c.setFillColor(1, 1, 1, 1);
        c.fillRect(makeRect(0, 0, 1, 1));
        c.setAlpha(1.0);
        c.beginPath();
        c.moveToPoint(2, 0);
        c.addLineToPoint(4, 0);
        c.addLineToPoint(4, 1);
        c.addLineToPoint(2, 1);
        c.closePath();
        c.fillPath();
        // The clip comes last because it stays in force for later drawing. The fill covers the two
        // bottom rows, but only pixel (0, 3) lies inside both.
        c.clipToRect(makeRect(0, 3, 1, 1));
        c.fillRect(makeRect(0, 2, 4, 2));
    });
    EXPECT_EQ(result->pixelRGBA(0, 0) & 0xFF, 128u);
    EXPECT_EQ(result->pixelRGBA(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(result->pixelRGBA(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(result->pixelRGBA(1, 0), 0u);
    EXPECT_EQ(result->pixelRGBA(0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(result->pixelRGBA(1, 3), 0u) << "clipped away";
    EXPECT_EQ(result->pixelRGBA(0, 2), 0u) << "clipped away";
}

TEST(ImageContextTest, ClipToMaskFollowsTheMaskAlpha)
{
    // Mask: left pixel opaque, right pixel half transparent.
    const std::uint8_t maskPixels[] = {0, 0, 0, 255, 0, 0, 0, 128};
    ImagePtr mask = Image::imageWithRGBA8Pixels(2, 1, maskPixels, 8, 1.0, false);
    ImagePtr result = drawn(3, 1, [&](ImageContext& c) {
        c.clipToMask(makeRect(0, 0, 2, 1), *mask);
        c.setFillColor(1, 1, 1, 1);
        c.fillRect(makeRect(0, 0, 3, 1));
    });
    EXPECT_EQ(result->pixelRGBA(0, 0), 0xFFFFFFFFu);
    EXPECT_NEAR(static_cast<int>(result->pixelRGBA(1, 0) & 0xFF), 128, 1);
    EXPECT_EQ(result->pixelRGBA(2, 0), 0u) << "outside the mask's rectangle";
}

TEST(ImageContextTest, RadialGradientAndItsExtension)
{
    const std::vector<ImageContext::GradientStop> stops{{0.0, 1, 1, 1, 1}, {1.0, 1, 1, 1, 0}};
    // Reads along row 5, the middle of 11, whose pixel centres lie at y = 5.5 like the gradient's
    // centre.
    auto alphaAt = [](const ImagePtr& image, int x) { return static_cast<int>(image->pixelRGBA(x, 5) & 0xFF); };
    for (bool extendAfter : {false, true}) {
        ImagePtr result = drawn(11, 11, [&](ImageContext& c) {
            // Reversed colours so that extending past the end shows: opaque at
            // the rim.
            const std::vector<ImageContext::GradientStop> outward{{0.0, 1, 1, 1, 0}, {1.0, 1, 1, 1, 1}};
            // Pixel 8 is centred at x = 8.5, 3 from the centre with a radius of 4, so its alpha is
            // near 255 × 3 / 4 = 191. Pixel 0 is 5 away, beyond the rim, and stays 0 unless the
            // end colour is extended.
            c.drawRadialGradient(outward, Point{5.5, 5.5}, 0, Point{5.5, 5.5}, 4, false, extendAfter);
        });
        EXPECT_LT(alphaAt(result, 5), 40) << "transparent at the centre";
        EXPECT_GT(alphaAt(result, 8), 150);
        EXPECT_EQ(alphaAt(result, 0), extendAfter ? 255 : 0);
    }
    ImagePtr glow = drawn(11, 11, [&](ImageContext& c) {
        c.drawRadialGradient(stops, Point{5.5, 5.5}, 0, Point{5.5, 5.5}, 5.5, false, false);
    });
    EXPECT_GT(alphaAt(glow, 5), 200);
    EXPECT_LT(alphaAt(glow, 1), alphaAt(glow, 3));
}

TEST(ImageContextTest, DirectPixelAccess)
{
    auto context = ImageContext::create(Size{2, 2}, false, 1.0);
    ASSERT_TRUE(context);
    std::uint32_t* pixels = context->pixels();
    ASSERT_NE(pixels, nullptr);
    ASSERT_GE(context->bytesPerRow(), 8u);
    // Rows may be longer than 2 × 4 = 8 bytes, so the step to the next one is made in bytes.
    auto* secondRow
        = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + context->bytesPerRow());
    secondRow[1] = 0x80800000; // half-transparent red, premultiplied
    // Direct writes are announced before the canvas is read or drawn on again.
    context->pixelsChanged();
    EXPECT_EQ(context->image()->pixelRGBA(1, 1), 0xFF000080u);

    // Drawing after the change sees it.
    context->setFillColor(0, 0, 1, 1);
    context->fillRect(makeRect(0, 0, 1, 1));
    // In canvas memory this value is opaque blue; from pixelRGBA the same digits would mean red.
    EXPECT_EQ(context->pixels()[0], 0xFF0000FFu);
    // Read through the pointer taken before the fill: the pixel written by hand is still there and
    // the memory has not moved.
    EXPECT_EQ(secondRow[1], 0x80800000u);
}
