/*
 * Compares the clock and planet icons drawn by the generator with the committed files, then probes
 * single pixels to check their geometry. File names select piece and scale in the first two tests,
 * while the later ones call the piece renderer directly. The probes look at alpha alone, so they
 * test where something is drawn and not its colour.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "imaging/IconArtwork.h"
#include "tests/imaging/CommittedArtwork.h"

using Platform::ImagePtr;

namespace {

int alphaOf(std::uint32_t rgba)
{
    // Pixels are packed as 0xRRGGBBAA, so alpha is the lowest byte.
    return static_cast<int>(rgba & 0xFF);
}

} // namespace

// The committed icons hold the pixels the generator draws: a change to the
// drawing must come with regenerated files (target regenerate_artwork).
TEST(IconArtworkTest, CommittedArtworkHoldsWhatTheGeneratorDraws)
{
    const std::string directory = std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/images/";
    const std::vector<std::string> names = IconArtwork::artworkFileNames();
    // Five pieces at three scales give 15 names. The count is asserted first, because an empty
    // list would let the loop pass without comparing anything.
    ASSERT_EQ(names.size(), 5u * 3u);
    for (const std::string& name : names) {
        ImagePtr image = IconArtwork::renderArtworkFile(name);
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(CommittedArtwork::matchesFile(*image, directory + name));
    }
    // A scale outside the generated set gives a null image.
    EXPECT_FALSE(IconArtwork::renderArtworkFile("icon_clock@4x.png"));
}

TEST(IconArtworkTest, SizesAndScales)
{
    struct Case {
        const char* name;
        int pixels;
    };
    // Pixels are points times the scale in the suffix, with no suffix meaning 1. The clock pieces
    // are 40 points wide, so @3x gives 120; the planet at @2x has 96 pixels, from 48 points.
    const Case cases[]
        = {{"icon_clock.png", 40},     {"icon_clock_hour@2x.png", 80}, {"icon_clock_minute@3x.png", 120},
           {"icon_planet@2x.png", 96}, {"icon_planet_large.png", 80},  {"icon_planet_large@3x.png", 240}};
    for (const Case& c : cases) {
        ImagePtr image = IconArtwork::renderArtworkFile(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->pixelWidth(), c.pixels) << c.name;
        EXPECT_EQ(image->pixelHeight(), c.pixels) << c.name;
    }
}

// Along the vertical through the centre: each hand covers the centre up to
// its length and nothing beyond; the face has its ring and no hands.
TEST(IconArtworkTest, ClockPiecesPointAtTwelve)
{
    const int scale = 3;
    const double size = IconArtwork::kClockSizePoints;
    // Centre in pixels: a 40-point piece at scale 3 has it at 60.
    const double centre = size * scale / 2;
    struct Case {
        IconArtwork::Piece piece;
        double length;
    };
    for (const Case& c : {Case{IconArtwork::Piece::minuteHand, IconArtwork::kMinuteHandLength},
                          Case{IconArtwork::Piece::hourHand, IconArtwork::kHourHandLength}}) {
        ImagePtr hand = IconArtwork::renderPiece(c.piece, size, scale);
        ASSERT_TRUE(hand);
        const int x = static_cast<int>(centre);
        // Rows count downwards, so subtracting from the centre moves towards twelve. The probes
        // lie one point, here three pixels, inside and outside the tip, clear of its blended edge
        // pixels.
        EXPECT_EQ(alphaOf(hand->pixelRGBA(x, static_cast<int>(centre - (c.length - 1) * scale))), 255) << c.length;
        EXPECT_EQ(alphaOf(hand->pixelRGBA(x, static_cast<int>(centre - (c.length + 1) * scale))), 0) << c.length;
        EXPECT_EQ(alphaOf(hand->pixelRGBA(x, static_cast<int>(centre + 4 * scale))), 0) << "only a stub below";
        EXPECT_EQ(alphaOf(hand->pixelRGBA(static_cast<int>(centre + 4 * scale), static_cast<int>(centre - 5 * scale))),
                  0);
    }
    ImagePtr face = IconArtwork::renderPiece(IconArtwork::Piece::clockFace, size, scale);
    ASSERT_TRUE(face);
    // Probing midway between the two radii keeps the samples away from the ring's soft edges.
    const double ring = (IconArtwork::kRingInnerRadius + IconArtwork::kRingOuterRadius) / 2;
    // Angles are in radians, clockwise from twelve, because sine drives x and negative cosine
    // drives y. Steps of 0.5 from 0.1 to 6.1 give 13 probes around the ring.
    for (double angle = 0.1; angle < 6.2; angle += 0.5) {
        EXPECT_EQ(alphaOf(face->pixelRGBA(static_cast<int>(centre + std::sin(angle) * ring * scale),
                                          static_cast<int>(centre - std::cos(angle) * ring * scale))),
                  255)
            << angle;
    }
    EXPECT_EQ(alphaOf(face->pixelRGBA(static_cast<int>(centre), static_cast<int>(centre - 8 * scale))), 0);
    EXPECT_EQ(alphaOf(face->pixelRGBA(0, 0)), 0);
}

TEST(IconArtworkTest, PlanetOnTransparency)
{
    ImagePtr planet = IconArtwork::renderPiece(IconArtwork::Piece::planet, IconArtwork::kPlanetSizePoints, 2);
    ASSERT_TRUE(planet);
    const int mid = planet->pixelWidth() / 2;
    EXPECT_EQ(alphaOf(planet->pixelRGBA(0, 0)), 0);
    // At scale 2, ten pixels are five points above the centre, well within the disc.
    EXPECT_EQ(alphaOf(planet->pixelRGBA(mid, mid - 10)), 255);
    EXPECT_EQ(alphaOf(planet->pixelRGBA(mid, 1)), 0) << "nothing above the planet";
}
