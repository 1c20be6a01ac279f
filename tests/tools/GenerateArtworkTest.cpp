#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "imaging/MoonArtwork.h"

using Platform::ImagePtr;

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double brightness(std::uint32_t rgba) {
  return (((rgba >> 24) & 0xFF) + ((rgba >> 16) & 0xFF) + ((rgba >> 8) & 0xFF)) / 3.0;
}

int alphaOf(std::uint32_t rgba) { return static_cast<int>(rgba & 0xFF); }

// The pixel of a full-moon picture showing a selenographic place.
struct Projection {
  double centre, radius;  // pixels
  std::pair<int, int> pixel(double latDeg, double lonDeg) const {
    const double lat = latDeg * kPi / 180, lon = lonDeg * kPi / 180;
    const double u = std::cos(lat) * std::sin(lon), v = std::sin(lat);
    return {static_cast<int>(std::floor(centre + u * radius)), static_cast<int>(std::floor(centre - v * radius))};
  }
};

// Average brightness of the 3 × 3 pixels around a place.
double brightnessAt(const Platform::Image& image, const Projection& p, double lat, double lon) {
  const auto [x, y] = p.pixel(lat, lon);
  double sum = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) sum += brightness(image.pixelRGBA(x + dx, y + dy));
  }
  return sum / 9;
}

}  // namespace

// The committed artwork is exactly what the generator draws: a change to
// the drawing must come with regenerated files (target regenerate_artwork).
TEST(GenerateArtworkTest, CommittedArtworkIsRegeneratedByteForByte) {
  const std::string directory = std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/images/";
  const std::vector<std::string> names = MoonArtwork::artworkFileNames();
  ASSERT_EQ(names.size(), 2u * 3u * (1u + 33u));
  for (const std::string& name : names) {
    const std::vector<std::uint8_t> committed = readFile(directory + name);
    ASSERT_FALSE(committed.empty()) << name << " is missing";
    ImagePtr image = MoonArtwork::renderArtworkFile(name);
    ASSERT_TRUE(image) << name;
    EXPECT_TRUE(image->pngData() == committed) << name << " differs from what the generator draws";
  }
  EXPECT_FALSE(MoonArtwork::renderArtworkFile("phase_mask_33.png"));
  EXPECT_FALSE(MoonArtwork::renderArtworkFile("large_phase_mask_5.png"));
}

TEST(GenerateArtworkTest, SizesAndScales) {
  struct Case {
    const char* name;
    int pixels;
  };
  const Case cases[] = {{"full_moon.png", 32},          {"full_moon@3x.png", 96},
                        {"large_full_moon@2x.png", 256}, {"phase_mask_0@2x.png", 64},
                        {"large_phase_mask_07.png", 128}, {"large_phase_mask_32@3x.png", 384}};
  for (const Case& c : cases) {
    ImagePtr image = MoonArtwork::renderArtworkFile(c.name);
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->pixelWidth(), c.pixels) << c.name;
    EXPECT_EQ(image->pixelHeight(), c.pixels) << c.name;
  }
}

// Along the middle row of the large mask at 2x (disc radius 127 px): the
// shadow covers the disc from its left limb to the terminator at
// x = cos(2π i / 64) in disc units, with a soft edge of about a pixel.
TEST(GenerateArtworkTest, MasksShadeTheUnlitPartOfTheWaxingMoon) {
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

TEST(GenerateArtworkTest, FullMoonShowsTheNearSide) {
  const double sizePoints = MoonArtwork::kLargeSizePoints;
  const int scale = 2;
  ImagePtr moon = MoonArtwork::fullMoonImage(sizePoints, scale);
  ASSERT_TRUE(moon);
  const Projection p{sizePoints * scale / 2, MoonArtwork::discRadiusPoints(sizePoints) * scale};

  EXPECT_EQ(alphaOf(moon->pixelRGBA(0, 0)), 0) << "transparent outside the disc";
  EXPECT_EQ(alphaOf(moon->pixelRGBA(moon->pixelWidth() - 1, moon->pixelHeight() / 2)), 0);
  EXPECT_EQ(alphaOf(moon->pixelRGBA(moon->pixelWidth() / 2, moon->pixelHeight() / 2)), 255);

  // Highlands, well away from maria and rays.
  const double highlands[][2] = {{-12, 5}, {-30, 45}, {-55, 30}, {15, 75}, {-5, 15}};
  double highland = 0;
  for (const auto& h : highlands) highland += brightnessAt(*moon, p, h[0], h[1]);
  highland /= std::size(highlands);

  struct Mare {
    const char* name;
    double lat, lon;
  };
  const Mare maria[] = {{"Oceanus Procellarum", 15, -57}, {"Mare Imbrium", 33, -17},  {"Mare Serenitatis", 28, 18},
                        {"Mare Tranquillitatis", 8.5, 31}, {"Mare Crisium", 17, 59},   {"Mare Fecunditatis", -8, 51},
                        {"Mare Nectaris", -15, 35.5},      {"Mare Nubium", -21, -17},  {"Mare Humorum", -24.4, -38.6},
                        {"Mare Frigoris", 57, -15}};
  for (const Mare& m : maria) {
    EXPECT_LT(brightnessAt(*moon, p, m.lat, m.lon), 0.8 * highland) << m.name << " must be darker than the highlands";
  }

  // The rayed craters stand out from their surroundings.
  struct Crater {
    const char* name;
    double lat, lon;
  };
  for (const Crater& c : {Crater{"Tycho", -43.3, -11.2}, Crater{"Copernicus", 9.6, -20.1}}) {
    const double crater = brightnessAt(*moon, p, c.lat, c.lon);
    const double around = (brightnessAt(*moon, p, c.lat + 6, c.lon + 6) + brightnessAt(*moon, p, c.lat - 6, c.lon - 6)) / 2;
    EXPECT_GT(crater, around + 15) << c.name;
  }

  // Limb darkening: the highlands near the limb are darker than near the centre.
  EXPECT_LT(brightnessAt(*moon, p, -20, -84), brightnessAt(*moon, p, -12, 5)) << "limb darkening";
}
