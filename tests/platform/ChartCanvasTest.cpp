// The chart canvas: the three documents it makes (the PNG's pixels at the
// scale, the SVG with its texts escaped as XML, the PDF), drawing onto a
// Cairo context someone else owns, and the sizes it refuses.
#include "platform/ChartCanvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Image.h"

namespace {

using Platform::ChartCanvas;
using Platform::ChartColor;

const ChartColor kRed{1.0, 0.0, 0.0};
const ChartColor kWhite{1.0, 1.0, 1.0};

// Built from the byte range, not from a C string, so zero bytes inside a PDF do not cut the text
// short.
std::string textOf(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(ChartCanvasTest, PngHasThePixelsOfTheScale)
{
    // Sizes and positions are in points and the scale turns them into pixels: 100 by 50 points at
    // 2.5 gives 250 by 125.
    const auto canvas = ChartCanvas::create(ChartCanvas::Format::png, {100.0, 50.0}, 2.5);
    ASSERT_TRUE(canvas);
    canvas->fillRect({{0.0, 0.0}, {100.0, 50.0}}, kWhite);
    // Drawn after the white background, since later shapes cover earlier ones.
    canvas->fillRect({{10.0, 10.0}, {20.0, 10.0}}, kRed);
    canvas->drawText("Sunrise 04:43", {50.0, 30.0}, Platform::TextAnchor::start, {11.0}, {0.0, 0.0, 0.0});
    std::string reason;
    const Platform::ImagePtr image = Platform::Image::imageWithPNGData(canvas->finish(reason));
    ASSERT_TRUE(image) << reason;
    EXPECT_EQ(image->pixelWidth(), 250);
    EXPECT_EQ(image->pixelHeight(), 125);
    EXPECT_EQ(image->pixelRGBA(50, 37), 0xFF0000FFu); // inside the red rectangle: (20, 15) points
    // Pixel 90 is 36 points across, past the rectangle's right edge at 10 + 20 = 30, so the
    // background shows.
    EXPECT_EQ(image->pixelRGBA(90, 37), 0xFFFFFFFFu);
    int dark = 0;
    // The window starts at the text's position, (50, 30) points times 2.5 = (125, 75). pixelRGBA
    // has red in its top byte, so the shift picks out red, and black text on white counts where it
    // falls below half.
    for (int y = 75; y < 110; ++y)
        for (int x = 125; x < 250; ++x) dark += (image->pixelRGBA(x, y) >> 24) < 128;
    EXPECT_GT(dark, 50) << "the text left no mark";

    // Once finished, it gives nothing more.
    EXPECT_TRUE(canvas->finish(reason).empty());
    EXPECT_FALSE(reason.empty());
}

TEST(ChartCanvasTest, SvgHoldsItsTextsAsEscapedText)
{
    // In an SVG the scale changes only the outer size: 200 by 100 points at 2 gives 400pt by
    // 200pt, while the viewBox keeps the drawing's own units.
    const auto canvas = ChartCanvas::create(ChartCanvas::Format::svg, {200.0, 100.0}, 2.0);
    ASSERT_TRUE(canvas);
    // Each part times 255 gives the hexadecimal colour: 0.2 is 51 or 33, 0.4 is 102 or 66, 0.6 is
    // 153 or 99. The alpha is written separately as fill-opacity.
    canvas->fillRect({{0.0, 0.0}, {200.0, 100.0}}, {0.2, 0.4, 0.6, 0.5});
    canvas->strokePolyline({{0.0, 0.0}, {10.0, 5.0}, {20.0, 0.0}}, kRed, 1.5, true);
    // The text holds the characters that XML must escape, and the control character U+0001, which
    // XML 1.0 cannot hold even as a reference and which therefore has to be dropped.
    canvas->drawText("a<b & \"c\" \x01日の出", {100.0, 20.0}, Platform::TextAnchor::middle, {12.0, true}, kRed);
    std::string reason;
    const std::string svg = textOf(canvas->finish(reason));
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << svg;
    EXPECT_NE(svg.find("width=\"400pt\" height=\"200pt\" viewBox=\"0 0 200 100\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot; 日の出</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("text-anchor=\"middle\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#336699\" fill-opacity=\"0.5\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("stroke-dasharray=\"4 3\""), std::string::npos);
    EXPECT_EQ(svg.find('\x01'), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(ChartCanvasTest, PdfIsAPdfDocument)
{
    const auto canvas = ChartCanvas::create(ChartCanvas::Format::pdf, {200.0, 100.0}, 1.0);
    ASSERT_TRUE(canvas);
    canvas->fillCircle({50.0, 50.0}, 10.0, kRed);
    canvas->drawText("Sunset", {10.0, 10.0}, Platform::TextAnchor::start, {10.0}, kRed);
    std::string reason;
    const std::string pdf = textOf(canvas->finish(reason));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u) << reason;
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

TEST(ChartCanvasTest, DrawsOntoAContextItDoesNotOwn)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
    cairo_t* context = cairo_create(surface);
    {
        // The canvas lives in its own block, so it is destroyed before the context is used again
        // below; a canvas that released the context would show there.
        const auto canvas = ChartCanvas::onCairoContext(context, {40.0, 20.0});
        ASSERT_TRUE(canvas);
        canvas->fillRect({{0.0, 0.0}, {40.0, 20.0}}, kRed);
        std::string reason;
        // There is no document to hand over, as the drawing went straight to the caller's surface;
        // finish returns no bytes and says why.
        EXPECT_TRUE(canvas->finish(reason).empty());
        EXPECT_FALSE(reason.empty());
    }
    // The context is still the caller's, and the drawing is on its surface.
    EXPECT_EQ(cairo_status(context), CAIRO_STATUS_SUCCESS);
    // Cairo requires a flush before a surface's memory is read directly, or pending drawing may be
    // missing from it.
    cairo_surface_flush(surface);
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    // ARGB32 keeps alpha in the top byte of a native 32-bit word, so opaque red is 0xFFFF0000
    // here, but 0xFF0000FF from pixelRGBA.
    EXPECT_EQ(pixel[0], 0xFFFF0000u);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    EXPECT_FALSE(ChartCanvas::onCairoContext(nullptr, {40.0, 20.0}));
}

TEST(ChartCanvasTest, RefusesSizesThatMakeNoDocument)
{
    for (const auto format : {ChartCanvas::Format::png, ChartCanvas::Format::svg, ChartCanvas::Format::pdf}) {
        EXPECT_FALSE(ChartCanvas::create(format, {0.0, 10.0}, 1.0));
        // NaN compares false with everything, so a plain "scale <= 0" test would let it through.
        EXPECT_FALSE(ChartCanvas::create(format, {10.0, 10.0}, NAN));
        EXPECT_FALSE(ChartCanvas::create(format, {10.0, INFINITY}, 1.0));
        EXPECT_FALSE(ChartCanvas::create(format, {10.0, 10.0}, -1.0));
    }
    // A PNG past the canvases' pixel limit; the vector documents have none.
    EXPECT_FALSE(ChartCanvas::create(ChartCanvas::Format::png, {760.0, 456.0}, 40.0));
    // At scale 40 the PNG would need 30400 by 18240 pixels, over 554 million, while an SVG of that
    // size takes no pixel memory.
    EXPECT_TRUE(ChartCanvas::create(ChartCanvas::Format::svg, {760.0, 456.0}, 40.0));
}

TEST(ChartCanvasTest, TextSizeGrowsWithTheTextAndTheFont)
{
    const Platform::Size small = ChartCanvas::textSize("Sunrise", {10.0});
    const Platform::Size large = ChartCanvas::textSize("Sunrise", {20.0});
    const Platform::Size longer = ChartCanvas::textSize("Sunrise 04:43", {10.0});
    EXPECT_GT(small.width, 10.0);
    // Twice the font size should give about twice the width; the margin allows for glyph widths
    // that do not scale exactly.
    EXPECT_NEAR(large.width / small.width, 2.0, 0.2);
    EXPECT_GT(longer.width, small.width);
    EXPECT_EQ(ChartCanvas::textSize("", {10.0}).width, 0.0);
}

} // namespace
