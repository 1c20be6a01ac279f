/*
 * Renders small view trees into images and reads pixels back to check position, stacking and
 * scale. A shared three-level tree serves the full capture, the partial capture and the rectangle
 * conversion, while a label in its own tree covers text. The screen scale is global, so each test
 * sets the one it needs before it captures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imaging/ImageCapture.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Screen.h"

using Platform::ImagePtr;

namespace {

// One opaque pixel is enough, because the image view stretches it over its frame.
ImagePtr solid(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const std::vector<std::uint8_t> px = {r, g, b, 255};
    return Platform::Image::imageWithRGBA8Pixels(1, 1, px.data(), 4, 1.0, false);
}

// A 40 × 30 view holding a red image view at (10, 5) of 8 × 6, which holds
// a blue one at (2, 2) of 2 × 2.
struct Hierarchy {
    std::shared_ptr<Platform::View> root = std::make_shared<Platform::View>();
    std::shared_ptr<Platform::ImageView> red = std::make_shared<Platform::ImageView>();
    std::shared_ptr<Platform::ImageView> blue = std::make_shared<Platform::ImageView>();
    Hierarchy()
    {
        // The root lies away from the origin on purpose: a capture or conversion that added its
        // (100, 100) would miss the expected places.
        root->setFrame(Platform::makeRect(100, 100, 40, 30));
        red->setFrame(Platform::makeRect(10, 5, 8, 6));
        red->setImage(solid(255, 0, 0));
        blue->setFrame(Platform::makeRect(2, 2, 2, 2));
        blue->setImage(solid(0, 0, 255));
        // Offsets add up along the tree. Blue starts at (10 + 2, 5 + 2) = (12, 7) in the root and
        // ends at (14, 9).
        red->addSubview(blue);
        root->addSubview(red);
    }
};

} // namespace

TEST(ImageCaptureTest, CaptureDrawsTheHierarchyOnBlack)
{
    Platform::Screen::setScale(2);
    Hierarchy h;
    ImagePtr image = ImageCapture::captureImage(*h.root);
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->size().width, 40);
    EXPECT_DOUBLE_EQ(image->scale(), 2);
    struct Probe {
        double x, y; // points
        std::uint32_t rgba;
    };
    // The probes hit the background, red, blue, red again near its far corner, and the background
    // beyond it.
    for (const Probe& p : {Probe{1, 1, 0x000000FFu}, Probe{11, 6, 0xFF0000FFu}, Probe{13, 8, 0x0000FFFFu},
                           Probe{17.5, 10.5, 0xFF0000FFu}, Probe{19, 12, 0x000000FFu}}) {
        // Points become pixels by the scale of 2. The probe (17.5, 10.5) reads pixel (35, 21), the
        // last one of the red view, which ends at (36, 22).
        EXPECT_EQ(image->pixelRGBA(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2)), p.rgba) << p.x << "," << p.y;
    }
}

TEST(ImageCaptureTest, CaptureOfARectangle)
{
    Platform::Screen::setScale(1);
    Hierarchy h;
    // The red view's own rectangle (0, 0, 8, 6), given in its coordinates.
    ImagePtr part = ImageCapture::captureImageUsingRect(*h.root, Platform::makeRect(0, 0, 8, 6), h.red.get());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 8);
    EXPECT_EQ(part->pixelHeight(), 6);
    EXPECT_EQ(part->pixelRGBA(0, 0), 0xFF0000FFu);
    // The part's origin is the red view's corner, so blue appears at its own offset of (2, 2).
    EXPECT_EQ(part->pixelRGBA(2, 2), 0x0000FFFFu);
    EXPECT_EQ(part->pixelRGBA(7, 5), 0xFF0000FFu);

    struct Conversion {
        const Platform::View* from;
        Platform::Rect rect, expected;
    };
    // From blue, (1, 1) becomes (1 + 2 + 10, 1 + 2 + 5) = (13, 8). A rectangle given by the root
    // itself, or with no source view, comes back unchanged.
    const Conversion conversions[] = {
        {h.blue.get(), Platform::makeRect(1, 1, 3, 3), Platform::makeRect(13, 8, 3, 3)},
        {h.root.get(), Platform::makeRect(1, 1, 3, 3), Platform::makeRect(1, 1, 3, 3)},
        {nullptr, Platform::makeRect(4, 4, 1, 1), Platform::makeRect(4, 4, 1, 1)},
    };
    for (const Conversion& c : conversions) {
        const Platform::Rect r = ImageCapture::convertRect(*h.root, c.rect, c.from);
        EXPECT_DOUBLE_EQ(r.origin.x, c.expected.origin.x);
        EXPECT_DOUBLE_EQ(r.origin.y, c.expected.origin.y);
        EXPECT_DOUBLE_EQ(r.size.width, c.expected.size.width);
    }
    // From the inner view's side: the root's rectangle in the blue view's coordinates.
    const Platform::Rect inner = ImageCapture::convertRect(*h.blue, Platform::makeRect(13, 8, 1, 1), h.root.get());
    // The same offsets are subtracted on the way down: 13 − 10 − 2 = 1 and 8 − 5 − 2 = 1.
    EXPECT_DOUBLE_EQ(inner.origin.x, 1);
    EXPECT_DOUBLE_EQ(inner.origin.y, 1);
    // A rectangle without width has no pixels, so the result is null and not an empty image.
    EXPECT_FALSE(ImageCapture::captureImageUsingRect(*h.root, Platform::makeRect(0, 0, 0, 5), nullptr));
}

TEST(ImageCaptureTest, LabelsShowTheirText)
{
    Platform::Screen::setScale(2);
    auto root = std::make_shared<Platform::View>();
    root->setFrame(Platform::makeRect(0, 0, 120, 40));
    auto label = std::make_shared<Platform::Label>();
    label->setFrame(Platform::makeRect(10, 0, 100, 40));
    // The text has to be white: the capture's background is black, and the count below finds text
    // by its brightness.
    label->setTextColor(Platform::Color::colorWithWhite(1, 1));
    label->setAttributedText(Platform::AttributedString("Moonrise"));
    root->addSubview(label);
    ImagePtr image = ImageCapture::captureImage(*root);
    ASSERT_TRUE(image);
    int lit = 0, litLeftOfLabel = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            // The top byte is red, which stands for brightness in white text. The label starts at
            // 10 points, pixel 20 at scale 2, so lit pixels before that column are counted apart.
            if ((image->pixelRGBA(x, y) >> 24) > 128) (x < 20 ? litLeftOfLabel : lit)++;
        }
    }
    EXPECT_GT(lit, 50) << "the text is drawn";
    EXPECT_EQ(litLeftOfLabel, 0) << "at the label's place";
}
