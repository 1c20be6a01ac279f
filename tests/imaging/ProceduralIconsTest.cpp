/*
 * Checks the star, sun colour, clock and named icon helpers and the pixel buffer for image
 * processing, mostly against pixels or PNG bytes worked out here. A pixel is read as one 32-bit
 * number with red in the top byte and alpha in the lowest. Two settings belong to the whole
 * process: the screen scale, which the clock and cap tests set before asking for icons, and the
 * main bundle's resources directory, which the automatic alpha test replaces and then puts back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "imaging/ImageProcessor.h"
#include "imaging/ProceduralIcons.h"
#include "platform/Bundle.h"
#include "platform/Image.h"
#include "platform/Screen.h"
#include "toolbox/SunColors.h"
#include "toolbox/MathConstants.h"

using Platform::ImagePtr;

namespace {

using Math::kPi;

int alphaOf(std::uint32_t rgba)
{
    return static_cast<int>(rgba & 0xFF);
}

// Width and height are pixels, not points. The alpha is 255 throughout, so the bytes mean the same
// colour whether taken as premultiplied or straight.
ImagePtr solidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, double scale = 1.0)
{
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return Platform::Image::imageWithRGBA8Pixels(w, h, px.data(), w * 4u, scale, true);
}

// A resources directory of our own for artwork the tests need.
class TestResources {
public:
    // The process id in the directory name keeps test processes running side by side from
    // overwriting each other's artwork. The bundle's setting is remembered here but not changed
    // until use().
    TestResources()
        : _dir(std::filesystem::path(CORVALA_BINARY_DIR)
               / ("procedural_icons_test_resources-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(_dir / "images");
        _previous = Platform::Bundle::mainBundle().resourcesDirectory();
    }
    // Runs even when a failed ASSERT leaves the test early. Without it, later tests in the process
    // would look for artwork such as icon_planet in this directory.
    ~TestResources() { Platform::Bundle::mainBundle().setResourcesDirectory(_previous); }
    void add(const std::string& name, const ImagePtr& image)
    {
        image->writePNG((_dir / "images" / (name + ".png")).string());
    }
    void use() { Platform::Bundle::mainBundle().setResourcesDirectory(_dir.string()); }

private:
    std::filesystem::path _dir;
    std::string _previous;
};

} // namespace

// The end values are compared exactly because they are clamped: for magnitude 6 the formula below
// gives (0.0356 − 0.0895) / 0.4747, which is negative and becomes 0. For magnitude 3 it gives
// (0.1418 − 0.0895) / 0.4747, about 0.110.
TEST(ProceduralIconsTest, StarBrightnessByMagnitude)
{
    struct Case {
        float magnitude, brightness;
    };
    // Magnitude 0 gives a little more than 1 (1.0000…) and is clamped.
    const Case cases[] = {{0.0f, 1.0f}, {-1.0f, 1.0f}, {6.0f, 0.0f}, {9.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(CorvalaImageHelpers::starBrightnessForMagnitude(c.magnitude), c.brightness) << c.magnitude;
    const float k3 = CorvalaImageHelpers::starBrightnessForMagnitude(3.0f);
    EXPECT_NEAR(k3, (std::sqrt(std::pow(2.511, -3.0) / 3.1415) - 0.08948249) / 0.4747154, 1e-6);
    EXPECT_GT(k3, 0.0f);
    EXPECT_LT(k3, 1.0f);
}

TEST(ProceduralIconsTest, StarsOfBrightAndFaintMagnitudes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(CorvalaImageHelpers::starIconForMagnitude(nan, 5800, 1));
    EXPECT_FALSE(CorvalaImageHelpers::starIconForMagnitude(2, 0, 1));
    EXPECT_FALSE(CorvalaImageHelpers::starIconWithSize({40, 40}, 16, 1, 1, 1, 1, nan));

    // Magnitude 6: brightness 0, so only the ball of radius 0.2 × 16 points.
    ImagePtr faint = CorvalaImageHelpers::starIconForMagnitude(6, 5800, 2);
    ASSERT_TRUE(faint);
    EXPECT_EQ(faint->pixelWidth(), 80);
    EXPECT_DOUBLE_EQ(faint->size().width, 40);
    int outside = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            // Measures from the pixel's centre to the middle of the picture, halved for scale 2.
            // The 0.5 added to the radius below is one pixel of room for a smoothed edge: pixel
            // (47, 40) lies 3.76 points out and must be clear, while (46, 40) at 3.26 may be lit.
            const double r = std::hypot(x + 0.5 - 40, y + 0.5 - 40) / 2; // points
            if (r > 3.2 + 0.5 && alphaOf(faint->pixelRGBA(x, y)) != 0) ++outside;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels lit beyond the ball";
    EXPECT_GT(alphaOf(faint->pixelRGBA(40, 40)), 200);

    // Magnitude 0: the glows reach far out; colour from the 3000 K entry
    // (red above blue).
    ImagePtr bright = CorvalaImageHelpers::starIconForMagnitude(0, 3000, 1);
    ASSERT_TRUE(bright);
    // At scale 1 the middle is at 20, so this pixel and the next one read lie about 10 and 6
    // points out, beyond the 3.2 points that the faint star's ball reaches.
    EXPECT_GT(alphaOf(bright->pixelRGBA(20 + 10, 20)), 0);
    const std::uint32_t mid = bright->pixelRGBA(20 + 6, 20);
    EXPECT_GT((mid >> 24) & 0xFF, (mid >> 8) & 0xFF);
}

// Table entries lie 5 degrees apart, entry 0 at 0 and entry 18 at 90, with straight interpolation
// between neighbours. Past either end the colour, alpha included, fades to nothing over another 5
// degrees, so −2.5 gives half of entry 0.
TEST(ProceduralIconsTest, SunColorByAngle)
{
    const float* e0 = Toolbox::sunColors[0];
    const float* e1 = Toolbox::sunColors[1];
    const float* e18 = Toolbox::sunColors[18];
    struct Case {
        float degrees;
        double expected[4];
    };
    const Case cases[] = {
        {-10.0f, {0, 0, 0, 0}},
        {-5.0f, {0, 0, 0, 0}},
        {-2.5f, {e0[0] / 2.0, e0[1] / 2.0, e0[2] / 2.0, e0[3] / 2.0}},
        {0.0f, {e0[0], e0[1], e0[2], e0[3]}},
        {2.5f, {(e0[0] + e1[0]) / 2.0, (e0[1] + e1[1]) / 2.0, (e0[2] + e1[2]) / 2.0, (e0[3] + e1[3]) / 2.0}},
        {45.0f, {0.54f, 0.78f, 1.0f, 0.65f}},
        {92.5f, {e18[0] / 2.0, e18[1] / 2.0, e18[2] / 2.0, e18[3] / 2.0}},
        {95.0f, {0, 0, 0, 0}},
        {100.0f, {0, 0, 0, 0}},
        {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starting from −1 shows up a channel that the call leaves unwritten, also where zero is
        // expected.
        double color[4] = {-1, -1, -1, -1};
        CorvalaImageHelpers::getSunColor(color, c.degrees);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(color[i], c.expected[i], 1e-7) << c.degrees << " degrees, channel " << i;
    }
}

// The clock of "CLOCK_10_30": minute hand straight down, hour hand exactly
// on 10 (not advanced toward 11 by the half hour), returned as a template.
TEST(ProceduralIconsTest, ClockIconShowsTheTime)
{
    // clockIconForHour takes no scale, while generateIconNamed is given 2; the screen is set to
    // the same value because the two pictures are compared byte for byte.
    Platform::Screen::setScale(2);
    bool ephemeral = true;
    ImagePtr clock = CorvalaImageHelpers::generateIconNamed("CLOCK_10_30", 2, false, &ephemeral);
    ASSERT_TRUE(clock);
    EXPECT_FALSE(ephemeral);
    EXPECT_EQ(clock->renderingMode(), Platform::RenderingMode::alwaysTemplate);
    EXPECT_EQ(clock->pngData(), CorvalaImageHelpers::clockIconForHour(10, 30)->pngData());
    EXPECT_NE(clock->pngData(), CorvalaImageHelpers::clockIconForHour(10, 31)->pngData());

    const double centre = clock->pixelWidth() / 2.0, scale = clock->scale();
    auto alphaAt = [&](double clockHour, double radiusPoints) {
        // One hour is 30 degrees clockwise from 12. The cosine is subtracted from y because rows
        // count downwards, so hour 6 lands below the centre.
        const double angle = clockHour * kPi / 6;
        return alphaOf(clock->pixelRGBA(static_cast<int>(centre + std::sin(angle) * radiusPoints * scale),
                                        static_cast<int>(centre - std::cos(angle) * radiusPoints * scale)));
    };
    // Between the pivot and the hour marks only the hands are drawn.
    EXPECT_EQ(alphaAt(10, 7), 255) << "hour hand on 10";
    // A hand that moved on with the minutes would point here at half past ten.
    EXPECT_EQ(alphaAt(10.5, 9), 0) << "hour hand not advanced";
    EXPECT_EQ(alphaAt(6, 11), 255) << "minute hand on 30 minutes";
    EXPECT_EQ(alphaAt(3, 9), 0);
    EXPECT_EQ(alphaAt(0, 11), 0) << "nothing at 12";

    struct Name {
        const char* name;
        int hour;
        long minute;
    };
    // A name without minutes means minute 0, and an hour that is not a number reads as 0. The last
    // argument may be null when the caller does not need the flag.
    for (const Name& n : {Name{"CLOCK_3", 3, 0}, Name{"CLOCK_7_45", 7, 45}, Name{"CLOCK_x_5", 0, 5}}) {
        ImagePtr icon = CorvalaImageHelpers::generateIconNamed(n.name, 2, true, nullptr);
        ASSERT_TRUE(icon) << n.name;
        EXPECT_EQ(icon->pngData(), CorvalaImageHelpers::clockIconForHour(n.hour, n.minute)->pngData()) << n.name;
    }
}

TEST(ProceduralIconsTest, GeneratedIconsAreCapped)
{
    Platform::Screen::setScale(2);
    // 48 points is over the small cap of 40: scaled onto a black square.
    ImagePtr small = CorvalaImageHelpers::generateIconNamed("icon_planet", 3, false, nullptr);
    ASSERT_TRUE(small);
    EXPECT_DOUBLE_EQ(small->size().width, 40);
    EXPECT_DOUBLE_EQ(small->size().height, 40);
    EXPECT_DOUBLE_EQ(small->scale(), 3);
    EXPECT_EQ(small->pixelRGBA(0, 0), 0x000000FFu) << "black, opaque corner";
    // 80 points is not over the large cap: the artwork itself.
    ImagePtr large = CorvalaImageHelpers::generateIconNamed("icon_planet", 3, true, nullptr);
    // Compares pointers, so the call has to hand back the very image that imageNamed returns, not
    // a copy with equal pixels.
    EXPECT_EQ(large, Platform::Image::imageNamed("icon_planet_large"));
    bool ephemeral = true;
    EXPECT_FALSE(CorvalaImageHelpers::generateIconNamed("no_such_artwork", 2, false, &ephemeral));
    EXPECT_FALSE(ephemeral);
    EXPECT_FALSE(CorvalaImageHelpers::generateAutoAlphaIconNamed("no_such_artwork", 2, false, nullptr));
}

// The smallest and largest channel values of the whole picture become 0 and 255, and fractions are
// cut off. In uniform_colour green is (140 − 90) × 255 / 110 = 115.9, stored as 115 or 0x73. The
// alpha in these cases equals the pixel's largest stretched channel, so the darkest tone turns
// fully transparent.
TEST(ProceduralIconsTest, AutoAlphaIcons)
{
    TestResources resources;
    resources.add("uniform_grey", solidImage(12, 10, 128, 128, 128));
    resources.add("uniform_colour", solidImage(12, 10, 90, 140, 200));
    // Two tones: lo = 50, hi = 150 over all channels, range 100.
    std::vector<std::uint8_t> px(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        const bool left = i % 4 < 2;
        const std::uint8_t tone[3] = {std::uint8_t(left ? 50 : 150), std::uint8_t(left ? 50 : 100), 50};
        for (int c = 0; c < 3; ++c) px[i * 4 + c] = tone[c];
        px[i * 4 + 3] = 255;
    }
    resources.add("two_tone", Platform::Image::imageWithRGBA8Pixels(4, 4, px.data(), 16, 1.0, true));
    resources.use();

    struct Case {
        const char* name;
        int x, y;
        std::uint32_t expected; // straight RGBA
    };
    const Case cases[] = {
        // Every byte equal: range 255, every channel 0, fully transparent.
        {"uniform_grey", 0, 0, 0u},
        {"uniform_grey", 11, 9, 0u},
        // One colour, channels apart: lo 90, hi 200, range 110.
        {"uniform_colour", 5, 5, 0x0073FFFFu},
        {"two_tone", 0, 0, 0u},
        // (150, 100, 50) → (255, 127, 0), alpha 255.
        {"two_tone", 3, 3, 0xFF7F00FFu},
    };
    for (const Case& c : cases) {
        ImagePtr icon = CorvalaImageHelpers::generateAutoAlphaIconNamed(c.name, 1, false, nullptr);
        ASSERT_TRUE(icon) << c.name;
        EXPECT_EQ(icon->pixelRGBA(c.x, c.y), c.expected) << c.name << " at " << c.x << "," << c.y;
    }
    ImagePtr grey = CorvalaImageHelpers::generateAutoAlphaIconNamed("uniform_grey", 1, false, nullptr);
    EXPECT_EQ(grey->pixelWidth(), 12);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(alphaOf(grey->pixelRGBA(x, y)), 0) << x << "," << y;
}

TEST(ProceduralIconsTest, ImageProcessorVisitsEveryPixelInRowOrder)
{
    // 6 × 4 pixels at scale 2: 3 × 2 points, so a 3 × 2 buffer.
    ImageProcessor processor(solidImage(6, 4, 10, 20, 30, 2.0));
    ASSERT_TRUE(processor.hasPixels());
    EXPECT_EQ(processor.width(), 3);
    EXPECT_EQ(processor.height(), 2);
    std::vector<std::pair<int, int>> visits;
    processor.analyze([&](int x, int y, RGBAColor8 p) {
        visits.push_back({x, y});
        EXPECT_EQ(p, (RGBAColor8{10, 20, 30, 255}));
    });
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(visits, expected);

    ImagePtr processed = CorvalaImageHelpers::imageByProcessingImage(solidImage(6, 4, 10, 20, 30, 2.0),
                                                                     [](int x, int y, RGBAColor8& p) {
                                                                         p.red = static_cast<std::uint8_t>(x * 100);
                                                                         p.green = static_cast<std::uint8_t>(y * 100);
                                                                     });
    ASSERT_TRUE(processed);
    EXPECT_DOUBLE_EQ(processed->scale(), 1);
    // At (2, 1) red is 2 × 100 = 0xC8 and green 1 × 100 = 0x64; blue 30 and alpha 255 come through
    // unchanged.
    EXPECT_EQ(processed->pixelRGBA(2, 1), 0xC8641EFFu);

    // Less than a point: no pixels, nothing visited, no image.
    ImagePtr tiny = solidImage(1, 5, 1, 2, 3, 2.0);
    ImageProcessor empty(tiny);
    EXPECT_FALSE(empty.hasPixels());
    int calls = 0;
    empty.process([&](int, int, RGBAColor8&) { ++calls; });
    empty.analyze([&](int, int, RGBAColor8) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(empty.image());
    ImageProcessor none(nullptr);
    EXPECT_FALSE(none.hasPixels());
}
