#include <gtest/gtest.h>

#include <cmath>

#include "imaging/MoonArtwork.h"
#include "tests/imaging/CommittedArtwork.h"
#include "toolbox/MathConstants.h"

using Platform::ImagePtr;

namespace {

using Math::kPi;

// The map the generator draws from, kept beside it in the source tree.
const MoonArtwork::AlbedoMap* albedoMap()
{
    static const std::shared_ptr<const MoonArtwork::AlbedoMap> map = MoonArtwork::AlbedoMap::load(
        std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/../tools/data/moon_albedo.png", nullptr);
    return map.get();
}

double brightness(std::uint32_t rgba)
{
    return (((rgba >> 24) & 0xFF) + ((rgba >> 16) & 0xFF) + ((rgba >> 8) & 0xFF)) / 3.0;
}

int alphaOf(std::uint32_t rgba)
{
    return static_cast<int>(rgba & 0xFF);
}

// The pixel of a full-moon picture showing a selenographic place.
struct Projection {
    double centre, radius; // pixels
    std::pair<int, int> pixel(double latDeg, double lonDeg) const
    {
        const double lat = latDeg * kPi / 180, lon = lonDeg * kPi / 180;
        const double u = std::cos(lat) * std::sin(lon), v = std::sin(lat);
        return {static_cast<int>(std::floor(centre + u * radius)), static_cast<int>(std::floor(centre - v * radius))};
    }
};

// Average brightness of the 3 × 3 pixels around a place.
double brightnessAt(const Platform::Image& image, const Projection& p, double lat, double lon)
{
    const auto [x, y] = p.pixel(lat, lon);
    double sum = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) sum += brightness(image.pixelRGBA(x + dx, y + dy));
    }
    return sum / 9;
}

} // namespace

// The committed artwork holds the pixels the generator draws: a change to
// the drawing or the map must come with regenerated files (target
// regenerate_artwork).
TEST(GenerateArtworkTest, CommittedArtworkHoldsWhatTheGeneratorDraws)
{
    ASSERT_TRUE(albedoMap()) << "tools/data/moon_albedo.png is missing or unreadable";
    const std::string directory = std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/images/";
    const std::vector<std::string> names = MoonArtwork::artworkFileNames();
    ASSERT_EQ(names.size(), 2u * 3u * (1u + 33u));
    for (const std::string& name : names) {
        ImagePtr image = MoonArtwork::renderArtworkFile(name, *albedoMap());
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(CommittedArtwork::matchesFile(*image, directory + name));
    }
    EXPECT_FALSE(MoonArtwork::renderArtworkFile("phase_mask_33.png", *albedoMap()));
    EXPECT_FALSE(MoonArtwork::renderArtworkFile("large_phase_mask_5.png", *albedoMap()));
    // The comparison is not blind: the neighbouring mask, whose terminator
    // lies a few pixels over, does not pass for this one.
    ImagePtr other = MoonArtwork::phaseMaskImage(15, MoonArtwork::kLargeSizePoints, 1);
    ASSERT_TRUE(other);
    EXPECT_FALSE(CommittedArtwork::matchesFile(*other, directory + "large_phase_mask_16.png"));
}

TEST(GenerateArtworkTest, SizesAndScales)
{
    ASSERT_TRUE(albedoMap());
    struct Case {
        const char* name;
        int pixels;
    };
    const Case cases[]
        = {{"full_moon.png", 32},       {"full_moon@3x.png", 96},         {"large_full_moon@2x.png", 256},
           {"phase_mask_0@2x.png", 64}, {"large_phase_mask_07.png", 128}, {"large_phase_mask_32@3x.png", 384}};
    for (const Case& c : cases) {
        ImagePtr image = MoonArtwork::renderArtworkFile(c.name, *albedoMap());
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->pixelWidth(), c.pixels) << c.name;
        EXPECT_EQ(image->pixelHeight(), c.pixels) << c.name;
    }
}

// Along the middle row of the large mask at 2x (disc radius 127 px): the
// shadow covers the disc from its left limb to the terminator at
// x = cos(2π i / 64) in disc units, with a soft edge of about a pixel.
TEST(GenerateArtworkTest, MasksShadeTheUnlitPartOfTheWaxingMoon)
{
    const double sizePoints = MoonArtwork::kLargeSizePoints;
    const int scale = 2;
    const double centre = sizePoints * scale / 2, radius = MoonArtwork::discRadiusPoints(sizePoints) * scale;
    for (int index = 0; index < MoonArtwork::kMaskCount; ++index) {
        ImagePtr mask = MoonArtwork::phaseMaskImage(index, sizePoints, scale);
        ASSERT_TRUE(mask);
        const int row = static_cast<int>(centre);
        const double terminator = centre + std::cos(2 * kPi * index / 64) * radius;
        int partial = 0;
        for (int x = 0; x < mask->pixelWidth(); ++x) {
            const double px = x + 0.5;
            const int alpha = alphaOf(mask->pixelRGBA(x, row));
            const bool insideDisc = std::fabs(px - centre) < radius - 1;
            const bool outsideDisc = std::fabs(px - centre) > radius + 1;
            if (outsideDisc || (insideDisc && px > terminator + 1)) {
                EXPECT_EQ(alpha, 0) << "mask " << index << " x " << x << ": should be clear";
            } else if (insideDisc && px < terminator - 1) {
                EXPECT_EQ(alpha, MoonArtwork::kShadowAlpha) << "mask " << index << " x " << x << ": should be shadow";
            }
            if (alpha > 0 && alpha < MoonArtwork::kShadowAlpha) ++partial;
        }
        EXPECT_LE(partial, 4) << "mask " << index << ": edges soft over about a pixel";
        // The shadow is dark.
        const std::uint32_t shadow = mask->pixelRGBA(static_cast<int>(centre - radius / 2), row);
        if (alphaOf(shadow) > 0) {
            EXPECT_LT(brightness(shadow), 20) << index;
        }
    }

    auto coveredFraction = [&](int index) {
        ImagePtr mask = MoonArtwork::phaseMaskImage(index, sizePoints, scale);
        double covered = 0;
        for (int y = 0; y < mask->pixelHeight(); ++y) {
            for (int x = 0; x < mask->pixelWidth(); ++x) covered += alphaOf(mask->pixelRGBA(x, y));
        }
        return covered / MoonArtwork::kShadowAlpha / (kPi * radius * radius);
    };
    EXPECT_NEAR(coveredFraction(0), 1.0, 0.01) << "new moon: the whole disc";
    EXPECT_NEAR(coveredFraction(16), 0.5, 0.01) << "first quarter: the left half";
    EXPECT_NEAR(coveredFraction(8), (1 + std::cos(kPi / 4)) / 2, 0.01) << "crescent";
    EXPECT_EQ(coveredFraction(32), 0.0) << "full moon: nothing";
    // Mask 16 covers exactly the left half: top and bottom of the terminator.
    ImagePtr quarter = MoonArtwork::phaseMaskImage(16, sizePoints, scale);
    EXPECT_EQ(alphaOf(quarter->pixelRGBA(static_cast<int>(centre) - 2, static_cast<int>(centre - radius * 0.9))),
              MoonArtwork::kShadowAlpha);
    EXPECT_EQ(alphaOf(quarter->pixelRGBA(static_cast<int>(centre) + 1, static_cast<int>(centre + radius * 0.9))), 0);
}

// Where the picture puts the Moon's places, checked against the lunar
// nomenclature rather than against the map: this holds the map's longitude
// 0 to the sub-Earth point, north up and east to the right. A map taken
// mirrored, upside down or half a turn round in longitude puts maria on
// highlands and fails the table.
TEST(GenerateArtworkTest, FullMoonShowsTheNearSide)
{
    ASSERT_TRUE(albedoMap());
    const double sizePoints = MoonArtwork::kLargeSizePoints;
    const int scale = 2;
    ImagePtr moon = MoonArtwork::fullMoonImage(*albedoMap(), sizePoints, scale);
    ASSERT_TRUE(moon);
    const Projection p{sizePoints * scale / 2, MoonArtwork::discRadiusPoints(sizePoints) * scale};

    EXPECT_EQ(alphaOf(moon->pixelRGBA(0, 0)), 0) << "transparent outside the disc";
    EXPECT_EQ(alphaOf(moon->pixelRGBA(moon->pixelWidth() - 1, moon->pixelHeight() / 2)), 0);
    EXPECT_EQ(alphaOf(moon->pixelRGBA(moon->pixelWidth() / 2, moon->pixelHeight() / 2)), 255);

    // Highlands, well away from maria.
    const double highlands[][2] = {{-12, 5}, {-30, 45}, {-55, 30}, {-5, 15}, {-35, -5}, {-60, -40}};
    double highland = 0;
    for (const auto& h : highlands) highland += brightnessAt(*moon, p, h[0], h[1]);
    highland /= std::size(highlands);

    struct Place {
        const char* name;
        double lat, lon;
    };
    const Place maria[] = {{"Oceanus Procellarum", 15, -57},  {"Mare Imbrium", 33, -17}, {"Mare Serenitatis", 27, 18},
                           {"Mare Tranquillitatis", 8.5, 31}, {"Mare Crisium", 17, 59},  {"Mare Fecunditatis", -8, 51},
                           {"Mare Nectaris", -15, 35.5},      {"Mare Nubium", -21, -17}, {"Mare Humorum", -24.4, -38.6},
                           {"Grimaldi", -5.5, -68.3},         {"Plato", 51.6, -9.4},     {"Mare Frigoris", 57, 0}};
    for (const Place& m : maria) {
        EXPECT_LT(brightnessAt(*moon, p, m.lat, m.lon), 0.8 * highland)
            << m.name << " must be darker than the highlands";
    }
}

// The picture is the map seen from far above the sub-Earth point: at places
// all over the near side, the drawn light follows the map's.
TEST(GenerateArtworkTest, FullMoonIsTheMapInOrthographicProjection)
{
    ASSERT_TRUE(albedoMap());
    const double sizePoints = MoonArtwork::kLargeSizePoints;
    const int scale = 3;
    ImagePtr moon = MoonArtwork::fullMoonImage(*albedoMap(), sizePoints, scale);
    ASSERT_TRUE(moon);
    const Projection p{sizePoints * scale / 2, MoonArtwork::discRadiusPoints(sizePoints) * scale};
    std::vector<double> drawn, mapped, mirrored;
    for (double lat = -45; lat <= 45; lat += 5) {
        for (double lon = -45; lon <= 45; lon += 5) {
            const auto [x, y] = p.pixel(lat, lon);
            drawn.push_back(MoonArtwork::srgbToLinear(brightness(moon->pixelRGBA(x, y)) / 255));
            auto light = [&](double lonDeg) {
                const MoonArtwork::LinearRGB a = albedoMap()->sample(lat * kPi / 180, lonDeg * kPi / 180, 0.0);
                return (a[0] + a[1] + a[2]) / 3;
            };
            mapped.push_back(light(lon));
            mirrored.push_back(light(-lon));
        }
    }
    auto correlation = [](const std::vector<double>& a, const std::vector<double>& b) {
        double ma = 0, mb = 0;
        for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
        ma /= a.size(), mb /= b.size();
        double ab = 0, aa = 0, bb = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
        }
        return ab / std::sqrt(aa * bb);
    };
    // Measured 0.98 (what is left: the limb darkening, the averaging over a
    // pixel); the same places mirrored east to west give about 0.23, so the
    // test tells a mirrored picture from the right one.
    EXPECT_GT(correlation(drawn, mapped), 0.95);
    EXPECT_LT(correlation(drawn, mirrored), 0.6);
}

// On a map of one grey the picture shows the light law alone: it darkens
// toward the limb as the artwork always has (encoded values scaled by
// 0.58 + 0.42·z^0.45), the same all round, and the limb is antialiased.
TEST(GenerateArtworkTest, LimbDarkeningAndLimbEdge)
{
    const std::vector<std::uint8_t> grey(64 * 32 * 4, 150);
    ImagePtr greyImage = Platform::Image::imageWithRGBA8Pixels(64, 32, grey.data(), 64 * 4, 1.0, false);
    ASSERT_TRUE(greyImage);
    const std::shared_ptr<const MoonArtwork::AlbedoMap> uniform
        = MoonArtwork::AlbedoMap::fromImage(*greyImage, nullptr);
    ASSERT_TRUE(uniform);
    const double sizePoints = MoonArtwork::kLargeSizePoints;
    const int scale = 1;
    ImagePtr moon = MoonArtwork::fullMoonImage(*uniform, sizePoints, scale);
    ASSERT_TRUE(moon);
    const double centre = sizePoints * scale / 2, radius = MoonArtwork::discRadiusPoints(sizePoints) * scale;
    const double middle = brightness(moon->pixelRGBA(static_cast<int>(centre), static_cast<int>(centre)));
    for (double r : {0.3, 0.6, 0.8, 0.9, 0.95}) {
        const double z = std::sqrt(1 - r * r);
        const double expected = 0.58 + 0.42 * std::pow(z, 0.45);
        for (double angle = 0; angle < 2 * kPi; angle += kPi / 3) {
            const int x = static_cast<int>(std::floor(centre + r * radius * std::cos(angle)));
            const int y = static_cast<int>(std::floor(centre + r * radius * std::sin(angle)));
            // Measured within 0.008 (the sRGB curve is not exactly a power of
            // 2.2, and the pixels are whole steps); darkening the light by the
            // law itself instead would leave the limb at 0.92, not 0.83.
            EXPECT_NEAR(brightness(moon->pixelRGBA(x, y)) / middle, expected, 0.015) << "r " << r << " angle " << angle;
        }
    }
    // Coverage: the alpha adds up to the disc's area, and the edge is soft
    // over a pixel or two along each radius.
    double area = 0;
    for (int y = 0; y < moon->pixelHeight(); ++y) {
        for (int x = 0; x < moon->pixelWidth(); ++x) area += alphaOf(moon->pixelRGBA(x, y)) / 255.0;
    }
    EXPECT_NEAR(area, kPi * radius * radius, 2e-4 * kPi * radius * radius);
    const int row = static_cast<int>(centre);
    int partial = 0;
    for (int x = 0; x < moon->pixelWidth(); ++x) {
        const int alpha = alphaOf(moon->pixelRGBA(x, row));
        if (alpha > 0 && alpha < 255) ++partial;
        if (x > 0 && x <= row) {
            EXPECT_GE(alpha, alphaOf(moon->pixelRGBA(x - 1, row))) << x << ": alpha grows toward the centre";
        }
    }
    EXPECT_GE(partial, 2);
    EXPECT_LE(partial, 4);
}

// The 1x small picture (32 pixels across, from a map 1024 texels round)
// shows the map averaged over each pixel: it agrees with a picture drawn
// eight times finer and averaged down in light, where one texel per pixel
// would shimmer with single craters.
TEST(GenerateArtworkTest, SmallPictureAveragesTheMapOverEachPixel)
{
    ASSERT_TRUE(albedoMap());
    const double sizePoints = MoonArtwork::kSmallSizePoints;
    constexpr int kFine = 8;
    ImagePtr small = MoonArtwork::fullMoonImage(*albedoMap(), sizePoints, 1);
    ImagePtr fine = MoonArtwork::fullMoonImage(*albedoMap(), sizePoints, kFine);
    ASSERT_TRUE(small && fine);
    double sumDifference = 0, largest = 0;
    int compared = 0;
    for (int y = 0; y < small->pixelHeight(); ++y) {
        for (int x = 0; x < small->pixelWidth(); ++x) {
            if (alphaOf(small->pixelRGBA(x, y)) < 255) continue;
            double light = 0;
            for (int fy = 0; fy < kFine; ++fy) {
                for (int fx = 0; fx < kFine; ++fx) {
                    light
                        += MoonArtwork::srgbToLinear(brightness(fine->pixelRGBA(x * kFine + fx, y * kFine + fy)) / 255);
                }
            }
            const double averaged = 255 * MoonArtwork::linearToSRGB(light / (kFine * kFine));
            const double difference = std::fabs(brightness(small->pixelRGBA(x, y)) - averaged);
            sumDifference += difference;
            largest = std::max(largest, difference);
            ++compared;
        }
    }
    // Measured: a mean of 0.6 steps of 255 and at most 5.8. One point of the
    // map per pixel gives 9.7 and 68; sixteen points without the map's
    // averaged levels still give 1.5 and 9.1.
    EXPECT_LT(sumDifference / compared, 1.0);
    EXPECT_LT(largest, 8.0);
}
