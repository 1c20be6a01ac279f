/*
 * Checks the Moon pictures built from phase masks: which mask a cycle fraction selects, what its
 * file is called, how it is mirrored, and how it is laid over a full Moon for a Julian date. The
 * tests go from the bare index to finished icons, so a failure in an early test usually explains
 * those in later ones. Expected pictures are rebuilt by moving pixels in memory or through a
 * second route in the library, then compared byte for byte. The main bundle's resource directory
 * and the screen scale are shared state, so a test that changes either of them puts it back.
 */
#include "imaging/CorvalaImageHelpers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "astro/MoonPhase.h"
#include "imaging/ImageHelpers.h"
#include "platform/Bundle.h"
#include "platform/Screen.h"

namespace fs = std::filesystem;
using Platform::ImagePtr;
namespace CIH = CorvalaImageHelpers;

namespace {

// Points the main bundle at a directory for one test and back again.
class ScopedResources {
public:
    // The initialiser list runs before the body, so the old directory is read before it is
    // replaced. Swapping these steps would save the new path, and the destructor would then
    // restore the wrong one.
    explicit ScopedResources(const std::string& directory) : _saved(Platform::Bundle::mainBundle().resourcesDirectory())
    {
        Platform::Bundle::mainBundle().setResourcesDirectory(directory);
    }
    // Runs on an early return too, so a failing ASSERT inside the scope cannot leave the temporary
    // directory set for later tests.
    ~ScopedResources() { Platform::Bundle::mainBundle().setResourcesDirectory(_saved); }

private:
    std::string _saved;
};

// The image turned by 180° by moving pixels, independent of any drawing.
std::vector<std::uint8_t> halfTurnedPixels(const Platform::Image& image)
{
    const std::vector<std::uint8_t> in = image.rgba8Pixels(true);
    std::vector<std::uint8_t> out(in.size());
    const std::size_t n = in.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        // Reversing the pixel order reverses both axes at once: in a 3 × 2 image pixel 0, the top
        // left, goes to place 5, the bottom right. The four bytes move as one block, so the
        // channels keep their order.
        std::copy_n(&in[i * 4], 4, &out[(n - 1 - i) * 4]);
    }
    return out;
}

// Reverses each row by itself and leaves the rows in place. With a width of 4, column 0 goes to
// column 3 and column 1 to column 2.
std::vector<std::uint8_t> mirroredPixels(const Platform::Image& image)
{
    const std::vector<std::uint8_t> in = image.rgba8Pixels(true);
    std::vector<std::uint8_t> out(in.size());
    const int w = image.pixelWidth();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < w; ++x) {
            std::copy_n(&in[(static_cast<std::size_t>(y) * w + x) * 4], 4,
                        &out[(static_cast<std::size_t>(y) * w + (w - 1 - x)) * 4]);
        }
    }
    return out;
}

// Dates (JD TD) spread over waxing and waning phases of 2024.
constexpr double kDates[] = {2460310.5, 2460316.0, 2460320.25, 2460324.5, 2460329.75, 2460334.0, 2460338.5};

} // namespace

// The expected values follow i = trunc(64 × fraction + 0.5). Up to 32, i is the index itself;
// above that the index is 64 − i with the mirrored flag set, and 64 counts as 0. For 0.51 this
// gives 32.64 + 0.5 = 33.14, so i = 33 and the index is 31, mirrored.
TEST(CorvalaImageHelpersTest, MaskChoiceForACycleFraction)
{
    struct Case {
        float fraction;
        int index;
        bool mirrored;
    };
    const Case cases[] = {
        {0.0f, 0, false},                                // new moon
        {0.25f, 16, false},                              // first quarter
        {0.5f, 32, false},                               // full moon
        {0.51f, 31, true},                               // i = 33: waning gibbous
        {0.75f, 16, true},                               // a = 48: last quarter
        {0.99f, 1, true},                                // i = 63
        {0.995f, 0, false},                              // i = 64 wraps to new moon
        {0.0078f, 0, false},                             // 0.4992 + 0.5 truncates to 0
        {0.0079f, 1, false},    {0.2578125f, 17, false}, // 16.5 + 0.5 = 17 exactly
        {0.7421875f, 16, true},                          // 47.5 + 0.5 = 48
    };
    for (const Case& c : cases) {
        // Starts from the opposite of the expected value, so a call that leaves the flag unwritten
        // fails the check below.
        bool mirrored = !c.mirrored;
        EXPECT_EQ(CIH::maskIndexForMoonPhase(c.fraction, &mirrored), c.index) << c.fraction;
        EXPECT_EQ(mirrored, c.mirrored) << c.fraction;
    }
    // Nothing sensible to name: no index, and no undefined conversion.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        // Starts as true because the flag has to be cleared even when no index is found.
        bool mirrored = true;
        EXPECT_EQ(CIH::maskIndexForMoonPhase(bad, &mirrored), -1) << bad;
        EXPECT_FALSE(mirrored);
    }
    // A null flag pointer is accepted. A negative fraction has to give a negative index, which the
    // image functions turn into a null picture.
    EXPECT_LT(CIH::maskIndexForMoonPhase(-0.1f, nullptr), 0);
    EXPECT_FALSE(CIH::largeImageForMoonPhase(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(CIH::imageForMoonPhase(-0.1f));
}

TEST(CorvalaImageHelpersTest, MaskResourceNames)
{
    // Small names carry the plain number, large ones pad it to two digits: 5 becomes "5" in one
    // and "05" in the other. The names have to match the resource files exactly.
    EXPECT_EQ(CIH::smallMaskName(5), "phase_mask_5");
    EXPECT_EQ(CIH::smallMaskName(32), "phase_mask_32");
    EXPECT_EQ(CIH::largeMaskName(5), "large_phase_mask_05");
    EXPECT_EQ(CIH::largeMaskName(0), "large_phase_mask_00");
    EXPECT_EQ(CIH::largeMaskName(32), "large_phase_mask_32");
}

TEST(CorvalaImageHelpersTest, MasksComeFromTheResourcesAndMirrorForWaning)
{
    for (double scale : {1.0, 2.0, 3.0}) {
        const double saved = Platform::Screen::scale();
        Platform::Screen::setScale(scale);
        bool flipped = true;
        // Passing a flag changes the result: the mask comes back as stored and the flag tells the
        // caller to mirror it. Without the flag, as in the next call, the picture is already
        // mirrored.
        ImagePtr asLoaded = CIH::imageForMoonPhase(0.75f, &flipped);
        ImagePtr waning = CIH::imageForMoonPhase(0.75f);
        ImagePtr waxing = CIH::imageForMoonPhase(0.25f);
        ImagePtr largeWaning = CIH::largeImageForMoonPhase(0.75f);
        // Restored before the first ASSERT, which would otherwise return from the test and leave
        // the changed scale behind.
        Platform::Screen::setScale(saved);
        ASSERT_TRUE(asLoaded && waning && waxing && largeWaning);
        EXPECT_TRUE(flipped);
        // Sizes are in points, so they stay 32 and 128 at all three scales while the pixel counts
        // grow.
        EXPECT_DOUBLE_EQ(waning->size().width, 32.0);
        EXPECT_DOUBLE_EQ(largeWaning->size().width, 128.0);
        EXPECT_DOUBLE_EQ(waning->scale(), scale);
        EXPECT_EQ(asLoaded->rgba8Pixels(true), waxing->rgba8Pixels(true)) << "the same resource, unmirrored";
        EXPECT_EQ(waning->rgba8Pixels(true), mirroredPixels(*waxing)) << "mirrored pixel for pixel";
    }
    bool flipped = true;
    ASSERT_TRUE(CIH::imageForMoonPhase(0.25f, &flipped));
    EXPECT_FALSE(flipped);
}

TEST(CorvalaImageHelpersTest, MaskForADateFollowsTheMoonsCycle)
{
    for (double jd : kDates) {
        Astro::MoonPhase phase;
        bool near = false;
        // The cycle is narrowed to float because the mask functions take a float; both sides of
        // the comparison must select from the same value.
        const float fraction = static_cast<float>(phase.getDateCycle(jd, near));
        ImagePtr expected = CIH::largeImageForMoonPhase(fraction);
        ImagePtr got = CIH::largeImageForMoonPhaseOnJulianDate(jd);
        ASSERT_TRUE(expected && got) << jd;
        EXPECT_EQ(got->rgba8Pixels(true), expected->rgba8Pixels(true)) << jd;
        ImagePtr small = CIH::imageForMoonPhaseOnJulianDate(jd);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->rgba8Pixels(true), CIH::imageForMoonPhase(fraction)->rgba8Pixels(true)) << jd;
    }
}

TEST(CorvalaImageHelpersTest, PictureIsTheFullMoonUnderTheMask)
{
    const double jd = kDates[2];
    for (bool large : {false, true}) {
        ImagePtr picture
            = large ? CIH::largeIconForLunaOnJulianDateTD(jd, false) : CIH::iconForLunaOnJulianDateTD(jd, false);
        ImagePtr fullMoon = Platform::Image::imageNamed(large ? "large_full_moon" : "full_moon");
        ImagePtr mask = large ? CIH::largeImageForMoonPhaseOnJulianDate(jd) : CIH::imageForMoonPhaseOnJulianDate(jd);
        ASSERT_TRUE(picture && fullMoon && mask);
        EXPECT_EQ(picture->pixelWidth(), fullMoon->pixelWidth());
        EXPECT_DOUBLE_EQ(picture->scale(), fullMoon->scale());
        // The full Moon is the base and the mask the overlay. The picture therefore takes its
        // pixel width and scale from the full Moon.
        EXPECT_EQ(picture->rgba8Pixels(true), ImageHelpers::imageWithOverlayImage(fullMoon, mask)->rgba8Pixels(true));
    }
}

TEST(CorvalaImageHelpersTest, SouthernPictureIsTheNorthernTurnedHalfway)
{
    for (double jd : kDates) {
        for (bool large : {false, true}) {
            ImagePtr north
                = large ? CIH::largeIconForLunaOnJulianDateTD(jd, false) : CIH::iconForLunaOnJulianDateTD(jd, false);
            ImagePtr south
                = large ? CIH::largeIconForLunaOnJulianDateTD(jd, true) : CIH::iconForLunaOnJulianDateTD(jd, true);
            ASSERT_TRUE(north && south);
            ASSERT_EQ(south->pixelWidth(), north->pixelWidth());
            // Exact equality leaves no room for resampling: the half turn has to map whole pixels
            // onto whole pixels.
            EXPECT_EQ(south->rgba8Pixels(true), halfTurnedPixels(*north)) << jd << (large ? " large" : " small");
        }
    }
}

TEST(CorvalaImageHelpersTest, MaskIconOverlaysInPlace)
{
    const double jd = kDates[4];
    ImagePtr fullMoon = Platform::Image::imageNamed("full_moon");
    ImagePtr largeFullMoon = Platform::Image::imageNamed("large_full_moon");
    ASSERT_TRUE(fullMoon && largeFullMoon);

    // The copied pointers start out sharing the loaded images. The call has to put new images into
    // these variables and leave the shared ones alone, or the comparisons with largeFullMoon below
    // would mean nothing.
    ImagePtr icon = fullMoon;
    ImagePtr highlighted = largeFullMoon;
    CIH::maskIcon(icon, &highlighted, jd, false);
    EXPECT_EQ(icon->rgba8Pixels(true), CIH::iconForLunaOnJulianDateTD(jd, false)->rgba8Pixels(true));
    EXPECT_EQ(highlighted->pixelWidth(), largeFullMoon->pixelWidth()) << "the small mask stretched over it";
    EXPECT_NE(highlighted->rgba8Pixels(true), largeFullMoon->rgba8Pixels(true));

    ImagePtr large = largeFullMoon;
    // The last argument selects the large mask, and a null highlight pointer is allowed.
    CIH::maskIcon(large, nullptr, jd, true);
    EXPECT_EQ(large->rgba8Pixels(true), CIH::largeIconForLunaOnJulianDateTD(jd, false)->rgba8Pixels(true));

    // Null icons stay null: there is nothing to lay the mask over, and no picture may be made up.
    ImagePtr absent;
    ImagePtr absentHighlight;
    CIH::maskIcon(absent, &absentHighlight, jd, true);
    EXPECT_FALSE(absent);
    EXPECT_FALSE(absentHighlight);
}

TEST(CorvalaImageHelpersTest, MissingResourcesGiveNoPicture)
{
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path empty = fs::temp_directory_path() / ("moon-images-" + std::to_string(getpid()));
    fs::create_directories(empty / "images");
    {
        // The inner block ends before the directory is removed, so the bundle points at its former
        // resources again by then.
        ScopedResources resources(empty.string());
        const double jd = kDates[0];
        bool flipped = true;
        EXPECT_FALSE(CIH::imageForMoonPhase(0.75f, &flipped));
        EXPECT_TRUE(flipped) << "the flag is still reported";
        EXPECT_FALSE(CIH::imageForMoonPhase(0.3f));
        EXPECT_FALSE(CIH::largeImageForMoonPhase(0.3f));
        EXPECT_FALSE(CIH::imageForMoonPhaseOnJulianDate(jd));
        EXPECT_FALSE(CIH::largeImageForMoonPhaseOnJulianDate(jd));
        EXPECT_FALSE(CIH::iconForLunaOnJulianDateTD(jd, false));
        EXPECT_FALSE(CIH::largeIconForLunaOnJulianDateTD(jd, true));

        // The full Moon alone is not enough: without its mask it would show
        // the wrong phase.
        fs::copy_file(fs::path(CORVALA_SOURCE_RESOURCES_DIR) / "images" / "large_full_moon@2x.png",
                      empty / "images" / "large_full_moon@2x.png");
        EXPECT_FALSE(CIH::largeIconForLunaOnJulianDateTD(jd, false));

        ImagePtr icon = Platform::Image::imageNamed("large_full_moon");
        ASSERT_TRUE(icon);
        // Keeps the pixel values from before the call, since maskIcon may replace what icon points
        // to.
        const auto before = icon->rgba8Pixels(true);
        CIH::maskIcon(icon, nullptr, jd, true);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->rgba8Pixels(true), before) << "no mask: the icon stays as it was";
    }
    // With an error code, remove_all reports a failed clean-up through it instead of throwing a
    // filesystem error, which would fail the test.
    std::error_code ignored;
    fs::remove_all(empty, ignored);
}
