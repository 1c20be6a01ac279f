/*
 * Checks how pictures are built from bytes, saved and loaded as PNG, found by name and cached.
 * Tests that need files write them to a TempDirectory of their own, whose images folder is where
 * named lookups search once the main bundle points at its parent. The bundle's directory and the
 * screen scale are global to the process, so a test that changes them saves the old value first
 * and puts it back at the end. A picture's size in points is its pixel count divided by its scale.
 */
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/Bundle.h"
#include "platform/Screen.h"

namespace fs = std::filesystem;
using Platform::Image;
using Platform::ImagePtr;

namespace {

// A w × h picture filled with one straight RGBA colour.
ImagePtr solid(int w, int h, std::uint32_t rgba, double scale = 1.0)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = rgba >> 24;
        pixels[i + 1] = (rgba >> 16) & 0xFF;
        pixels[i + 2] = (rgba >> 8) & 0xFF;
        pixels[i + 3] = rgba & 0xFF;
    }
    return Image::imageWithRGBA8Pixels(w, h, pixels.data(), w * 4, scale, false);
}

// Owns a scratch directory for one scope. The process id keeps test programs running side by side
// apart, and the counter does the same for several instances within one process.
class TempDirectory {
public:
    TempDirectory()
    {
        _path
            = fs::temp_directory_path() / ("image-test-" + std::to_string(getpid()) + "-" + std::to_string(_counter++));
        fs::create_directories(_path / "images");
    }
    ~TempDirectory()
    {
        // The overload taking an error code reports failure without throwing, which matters
        // because an exception leaving a destructor ends the program.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    fs::path path() const { return _path; }
    fs::path images() const { return _path / "images"; }

private:
    static inline int _counter = 0;
    fs::path _path;
};

} // namespace

TEST(ImageTest, PixelsRoundTripThroughRGBAAndPNG)
{
    // Straight colours survive when opaque; half-transparent ones within the
    // rounding of premultiplication.
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
    ImagePtr image = Image::imageWithRGBA8Pixels(2, 2, rgba, 8, 2.0, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 2);
    EXPECT_EQ(image->pixelHeight(), 2);
    EXPECT_DOUBLE_EQ(image->scale(), 2.0);
    EXPECT_DOUBLE_EQ(image->size().width, 1.0);
    EXPECT_EQ(image->pixelRGBA(0, 0), 0xFF0000FFu);
    EXPECT_EQ(image->pixelRGBA(1, 0), 0x00FF0080u);
    EXPECT_EQ(image->pixelRGBA(0, 1), 0x00000000u); // fully transparent: no colour
    EXPECT_EQ(image->pixelRGBA(1, 1), 0x0A141EFFu);
    // Coordinates outside the picture read as 0, on either side.
    EXPECT_EQ(image->pixelRGBA(2, 0), 0u);
    EXPECT_EQ(image->pixelRGBA(-1, 0), 0u);

    // Bytes 4 to 7 belong to pixel (1, 0), whose straight green of 255 is scaled by its alpha of
    // 128.
    const std::vector<std::uint8_t> premultiplied = image->rgba8Pixels(true);
    EXPECT_EQ(premultiplied[4 + 1], 128); // 255 × 128 / 255
    EXPECT_EQ(premultiplied[4 + 3], 128);

    const std::vector<std::uint8_t> png = image->pngData();
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png, image->pngData()) << "the same pixels must encode the same way";
    // PNG stores straight alpha, so decoding has to premultiply again. Comparing premultiplied
    // bytes shows that this lands on the same values: green 128 at alpha 128 is written as 255 and
    // comes back as 128.
    ImagePtr decoded = Image::imageWithPNGData(png, 2.0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba8Pixels(true), premultiplied);
}

TEST(ImageTest, RefusesBadInput)
{
    // Sixteen bytes are enough for 2 × 2 pixels, so each call below fails for the one argument
    // that differs. A row of two pixels takes 8 bytes, which makes a stride of 7 too short.
    const std::uint8_t rgba[16] = {};
    EXPECT_FALSE(Image::imageWithRGBA8Pixels(0, 2, rgba, 8, 1.0, false));
    EXPECT_FALSE(Image::imageWithRGBA8Pixels(2, 2, rgba, 7, 1.0, false));
    EXPECT_FALSE(Image::imageWithRGBA8Pixels(2, 2, rgba, 8, 0.0, false));
    EXPECT_FALSE(Image::imageWithRGBA8Pixels(2, 2, nullptr, 8, 1.0, false));
    EXPECT_FALSE(Image::imageWithPNGData({}, 1.0));
    EXPECT_FALSE(Image::imageWithPNGData({0x89, 'P', 'N', 'G', 1, 2, 3}, 1.0));
    EXPECT_FALSE(Image::imageWithContentsOfFile("/nonexistent/x.png"));

    TempDirectory dir;
    const fs::path bogus = dir.images() / "bogus.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is read.
    std::ofstream(bogus) << "not a picture";
    EXPECT_FALSE(Image::imageWithContentsOfFile(bogus.string()));
    EXPECT_FALSE(Image::imageNamedInDirectory(dir.images().string(), "bogus", 1.0));
}

TEST(ImageTest, WritesAndReadsPNGFiles)
{
    TempDirectory dir;
    ImagePtr image = solid(3, 2, 0x336699FF);
    const std::string path = (dir.path() / "out.png").string();
    ASSERT_TRUE(image->writePNG(path));
    // The scale comes from the caller here, not from the file: 2 pixels high at scale 3 is 2/3 of
    // a point.
    ImagePtr back = Image::imageWithContentsOfFile(path, 3.0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 3);
    EXPECT_DOUBLE_EQ(back->size().height, 2.0 / 3.0);
    EXPECT_EQ(back->pixelRGBA(2, 1), 0x336699FFu);
    // The parent directory does not exist, and writePNG reports failure instead of creating it.
    EXPECT_FALSE(image->writePNG((dir.path() / "missing" / "out.png").string()));
}

// Which file a named lookup takes for a screen scale, given which variants
// exist. Each variant is a 1 × 1 picture whose red channel tells its scale.
TEST(ImageTest, NamedLookupChoosesTheVariantForTheScreenScale)
{
    struct Case {
        const char* files; // the variants present: "1", "2", "3"
        double screenScale;
        int expectedScale; // 0: nothing found
    };
    // An exact match wins, then the next larger variant, then the largest smaller one. With "13"
    // at scale 2 the choice is 3, although 1 is just as near; with "12" at scale 3 nothing larger
    // exists, so 2 is taken.
    const Case cases[] = {
        {"123", 1.0, 1}, {"123", 2.0, 2}, {"123", 3.0, 3}, {"1", 2.0, 1},  {"1", 3.0, 1},
        {"3", 1.0, 3},   {"13", 2.0, 3},  {"12", 3.0, 2},  {"23", 1.0, 2}, {"", 2.0, 0},
    };
    for (const Case& c : cases) {
        // A new directory for each row keeps the variants of earlier rows out of the lookup.
        TempDirectory dir;
        for (const char* f = c.files; *f; ++f) {
            const int scale = *f - '0';
            const std::string file = scale == 1 ? "moon.png" : "moon@" + std::to_string(scale) + "x.png";
            // Variant n is n × n pixels at scale n, hence one point wide, and has n in its red
            // byte: variant 2 is filled with 0x020000FF.
            ASSERT_TRUE(solid(scale, scale, (static_cast<std::uint32_t>(scale) << 24) | 0xFF, scale)
                            ->writePNG((dir.images() / file).string()));
        }
        SCOPED_TRACE(std::string("files ") + c.files + ", screen scale " + std::to_string(c.screenScale));
        for (const char* name : {"moon", "moon.png"}) {
            ImagePtr image = Image::imageNamedInDirectory(dir.images().string(), name, c.screenScale);
            if (c.expectedScale == 0) {
                EXPECT_FALSE(image);
                continue;
            }
            ASSERT_TRUE(image);
            EXPECT_DOUBLE_EQ(image->scale(), c.expectedScale);
            EXPECT_EQ(image->pixelRGBA(0, 0) >> 24, static_cast<std::uint32_t>(c.expectedScale));
            EXPECT_DOUBLE_EQ(image->size().width, 1.0) << "one point whatever the file";
        }
    }
}

TEST(ImageTest, NamedLookupUsesTheBundleAndStaysInsideIt)
{
    TempDirectory dir;
    ASSERT_TRUE(solid(2, 2, 0x808080FF, 2)->writePNG((dir.images() / "dot@2x.png").string()));
    // This picture really exists one level above images, so the refusal of "../outside" below
    // cannot be put down to a missing file.
    ASSERT_TRUE(solid(1, 1, 0x808080FF, 1)->writePNG((dir.path() / "outside.png").string()));

    Platform::Bundle& bundle = Platform::Bundle::mainBundle();
    const std::string saved = bundle.resourcesDirectory();
    bundle.setResourcesDirectory(dir.path().string());
    const double savedScale = Platform::Screen::scale();
    Platform::Screen::setScale(2.0);

    ImagePtr dot = Image::imageNamed("dot");
    ASSERT_TRUE(dot);
    EXPECT_DOUBLE_EQ(dot->scale(), 2.0);
    // Compares pointers: the second request returns the same object, not an equal copy.
    EXPECT_EQ(Image::imageNamed("dot"), dot) << "named images are cached";
    EXPECT_FALSE(Image::imageNamed("missing"));
    for (const char* name : {"../outside", "", "..", "/etc/passwd", "a\\b"}) {
        EXPECT_FALSE(Image::imageNamed(name)) << name;
    }

    bundle.setResourcesDirectory(saved);
    Platform::Screen::setScale(savedScale);
}

// A long-running widget asks for every one of the 33 phase masks over a
// lunar cycle; the cache keeps the recent pictures, not all of them.
TEST(ImageTest, NamedImageCacheKeepsOnlyRecentPictures)
{
    TempDirectory dir;
    constexpr int kNames = 33;
    for (int i = 0; i < kNames; ++i)
        ASSERT_TRUE(solid(2, 2, 0x10203040u + i, 1)
                        ->writePNG((dir.images() / ("mask_" + std::to_string(i) + ".png")).string()));
    Platform::Bundle& bundle = Platform::Bundle::mainBundle();
    const std::string saved = bundle.resourcesDirectory();
    bundle.setResourcesDirectory(dir.path().string());

    // A weak pointer does not keep the picture alive. The returned pointer is gone after this
    // statement, so whatever still owns the picture is the cache.
    std::weak_ptr<const Image> first = Image::imageNamed("mask_0");
    ASSERT_FALSE(first.expired()) << "the cache holds a picture nobody else holds";
    // Starts at 0, so mask_0 is requested once more and then followed by the 32 others, 1 to 32. A
    // cache holding 33 pictures would still have it at the end. The local pointer dies with each
    // pass and does not distort the result.
    for (int i = 0; i < kNames; ++i) {
        const ImagePtr image = Image::imageNamed("mask_" + std::to_string(i));
        ASSERT_TRUE(image) << i;
        EXPECT_EQ(Image::imageNamed("mask_" + std::to_string(i)), image) << "asked again at once: the cached picture";
    }
    EXPECT_TRUE(first.expired()) << "a picture not asked for since 32 others is no longer kept";
    const ImagePtr again = Image::imageNamed("mask_0");
    ASSERT_TRUE(again) << "a dropped picture loads again";
    // The file has no scale suffix, so its 2 pixels count as 2 points whatever the screen scale
    // is.
    EXPECT_DOUBLE_EQ(again->size().width, 2.0);

    bundle.setResourcesDirectory(saved);
}

TEST(ImageTest, ScreenScaleIgnoresNonsense)
{
    const double saved = Platform::Screen::scale();
    // Sets a known value first, so that a refused scale shows as no change at all.
    Platform::Screen::setScale(3.0);
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        Platform::Screen::setScale(bad);
        EXPECT_DOUBLE_EQ(Platform::Screen::scale(), 3.0);
    }
    Platform::Screen::setScale(saved);
}
