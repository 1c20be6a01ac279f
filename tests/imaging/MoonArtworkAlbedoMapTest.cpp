#include "imaging/MoonArtworkAlbedoMap.h"
#include "toolbox/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

using MoonArtwork::AlbedoMap;
using MoonArtwork::LinearRGB;
using MoonArtwork::srgbToLinear;

namespace {

using Math::kPi;

// A map from grey levels given texel by texel (row by row).
std::shared_ptr<const AlbedoMap> greyMap(int width, int height, const std::vector<std::uint8_t>& levels,
                                         std::string* error = nullptr)
{
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t level : levels) rgba.insert(rgba.end(), {level, level, level, 255});
    Platform::ImagePtr image = Platform::Image::imageWithRGBA8Pixels(width, height, rgba.data(),
                                                                     static_cast<std::size_t>(width) * 4, 1.0, false);
    if (!image) return nullptr;
    return AlbedoMap::fromImage(*image, error);
}

// Latitude and longitude (radians) of the centre of texel (i, j).
double longitudeOf(int i, int width)
{
    return -kPi + (i + 0.5) * 2 * kPi / width;
}
double latitudeOf(int j, int height)
{
    return kPi / 2 - (j + 0.5) * kPi / height;
}

} // namespace

TEST(MoonArtworkAlbedoMapTest, SRGBCurve)
{
    // Published points of the sRGB curve (IEC 61966-2-1).
    EXPECT_DOUBLE_EQ(srgbToLinear(0.0), 0.0);
    EXPECT_DOUBLE_EQ(srgbToLinear(1.0), 1.0);
    EXPECT_NEAR(srgbToLinear(0.5), 0.214041, 1e-6);
    EXPECT_NEAR(srgbToLinear(0.04045), 0.0031308, 1e-7) << "where the straight segment meets the power";
    for (int i = 0; i <= 255; ++i) {
        EXPECT_NEAR(MoonArtwork::linearToSRGB(srgbToLinear(i / 255.0)), i / 255.0, 1e-12) << i;
    }
}

TEST(MoonArtworkAlbedoMapTest, RefusesWhatIsNotAnEquirectangularMap)
{
    struct Case {
        const char* what;
        int width, height;
    };
    const Case cases[] = {{"square", 8, 8}, {"twice as high as wide", 4, 8}, {"height not a power of two", 12, 6}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(greyMap(c.width, c.height, std::vector<std::uint8_t>(c.width * c.height, 100), &error)) << c.what;
        EXPECT_NE(error.find(std::to_string(c.width) + " × " + std::to_string(c.height)), std::string::npos) << error;
    }

    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "MoonArtworkAlbedoMapTest.png";
    std::ofstream(scratch) << "not a picture";
    for (const std::string& path : {scratch.string(), std::string("/nonexistent/moon_albedo.png")}) {
        std::string error;
        EXPECT_FALSE(AlbedoMap::load(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << "the message names the file: " << error;
    }
    std::filesystem::remove(scratch);
    EXPECT_FALSE(AlbedoMap::load("/nonexistent/moon_albedo.png", nullptr)) << "no message wanted";
}

// Below a texel's footprint the map is interpolated between texel centres,
// in light: halfway from black to white is half the light, which encodes
// as 188 of 255, not 128.
TEST(MoonArtworkAlbedoMapTest, BilinearInLinearLight)
{
    const int w = 8, h = 4;
    std::vector<std::uint8_t> levels(w * h);
    for (int i = 0; i < w * h; ++i) levels[i] = static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 255);
    levels[1 * w + 2] = 90;
    const auto map = greyMap(w, h, levels);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width(), w);
    EXPECT_EQ(map->height(), h);

    EXPECT_NEAR(map->sample(latitudeOf(1, h), longitudeOf(2, w), 0.0)[0], srgbToLinear(90 / 255.0), 1e-6)
        << "a texel's centre gives that texel";
    const double between = (longitudeOf(4, w) + longitudeOf(5, w)) / 2;
    EXPECT_NEAR(map->sample(latitudeOf(2, h), between, 0.0)[1], 0.5, 1e-7);
    const double quarter = longitudeOf(4, w) + 0.25 * (2 * kPi / w);
    EXPECT_NEAR(map->sample(latitudeOf(2, h), quarter, 0.0)[2], 0.75 * 0.0 + 0.25 * 1.0, 1e-7);

    // Longitude wraps: ±180° lies between the last column (white) and the
    // first (black), and a turn more is the same place.
    for (double lon : {kPi, -kPi, 3 * kPi, -5 * kPi}) {
        EXPECT_NEAR(map->sample(latitudeOf(0, h), lon, 0.0)[0], 0.5, 1e-7) << lon;
    }
    // Latitude stops at the poles: beyond the first row's centre the first
    // row holds.
    EXPECT_NEAR(map->sample(kPi / 2, longitudeOf(3, w), 0.0)[0], 1.0, 1e-7);
    EXPECT_NEAR(map->sample(-kPi / 2, longitudeOf(6, w), 0.0)[0], 0.0, 1e-7);
    EXPECT_NEAR(map->sample(1e300, longitudeOf(3, w), 0.0)[0], 1.0, 1e-7) << "far past the pole";
}

// Over a footprint of many texels the map gives their average light, the
// same wherever it is taken: a fine checkerboard of black and white is
// half the light everywhere, not one texel or the other.
TEST(MoonArtworkAlbedoMapTest, AveragesOverTheFootprint)
{
    const int w = 64, h = 32;
    std::vector<std::uint8_t> levels(w * h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) levels[j * w + i] = static_cast<std::uint8_t>((i + j) % 2 == 0 ? 0 : 255);
    }
    const auto map = greyMap(w, h, levels);
    ASSERT_TRUE(map);
    const double texel = kPi / h;
    for (double footprint : {4 * texel, 6 * texel, 16 * texel, 1000 * texel}) {
        for (double lat : {-1.2, -0.3, 0.0, 0.77}) {
            for (double lon : {-3.0, -0.5, 0.1, 2.9}) {
                const LinearRGB light = map->sample(lat, lon, footprint);
                EXPECT_NEAR(light[0], 0.5, 1e-6)
                    << "footprint " << footprint / texel << " texels at " << lat << ", " << lon;
            }
        }
    }
    // At one texel's footprint there is no averaging yet.
    EXPECT_NEAR(map->sample(latitudeOf(3, h), longitudeOf(4, w), texel)[0], 1.0, 1e-6);
}

TEST(MoonArtworkAlbedoMapTest, PlacesThatAreNotNumbersGiveBlack)
{
    const auto map = greyMap(4, 2, std::vector<std::uint8_t>(8, 200));
    ASSERT_TRUE(map);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const auto& [lat, lon] :
         {std::pair{nan, 0.0}, std::pair{0.0, nan}, std::pair{inf, 0.0}, std::pair{0.0, -inf}}) {
        const LinearRGB light = map->sample(lat, lon, 0.0);
        EXPECT_EQ(light[0] + light[1] + light[2], 0.0);
    }
    EXPECT_NEAR(map->sample(0.0, 0.0, nan)[0], srgbToLinear(200 / 255.0), 1e-6) << "an unknown footprint averages all";
}
