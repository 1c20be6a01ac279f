// The Moon's artwork supplied with the application, drawn so that it can
// be regenerated exactly: the full-moon pictures and the 33 phase masks of
// each size, at scales 1, 2 and 3.
//
// Full Moon: the near side drawn from a lunar albedo map (AlbedoMap) in
// orthographic projection without libration, as seen from the northern
// hemisphere with north up and selenographic east longitude to the right
// (Mare Crisium near the right limb, Grimaldi near the left, Tycho in the
// south). The map is averaged over each pixel in linear light, darkened
// mildly toward the limb, encoded as sRGB; the limb is antialiased by its
// coverage of each pixel. Transparent outside the disc.
//
// Mask i: the waxing Moon at cycle fraction i/64 (elongation 2π·i/64): a
// dark, nearly opaque shadow over the unlit part of the same disc and
// transparency over the lit part, which lies on the right. The terminator
// is the half-ellipse x = cos(elongation)·sqrt(1 − y²) in units of the
// disc radius; the edges are antialiased over about one pixel.
//
// Rendering uses only the map, fixed constants and IEEE arithmetic, so the
// same build gives the same pixels every time.
#pragma once

#include <string>
#include <vector>

#include "imaging/MoonArtworkAlbedoMap.h"
#include "platform/Image.h"

namespace MoonArtwork {

constexpr double kSmallSizePoints = 32.0;
constexpr double kLargeSizePoints = 128.0;
constexpr int kMaskCount = 33;
// Alpha of the mask's shadow: what is left lets the Moon show through
// faintly, like earthshine.
constexpr int kShadowAlpha = 232;

// The disc's radius in points for a picture of the given side.
double discRadiusPoints(double sizePoints);

// A square picture of sizePoints at the scale (pixels per point); nothing
// for a size below 1 point or a scale below 1.
Platform::ImagePtr fullMoonImage(const AlbedoMap& map, double sizePoints, int scale);
Platform::ImagePtr phaseMaskImage(int index, double sizePoints, int scale);

// Every artwork file: its file name in the images directory
// ("full_moon@2x.png", "large_phase_mask_07.png", ...).
std::vector<std::string> artworkFileNames();
// The picture for one of those file names, the full Moon drawn from the
// map; nothing for another name.
Platform::ImagePtr renderArtworkFile(const std::string& fileName, const AlbedoMap& map);

// Renders every file into the directory (which must exist). On failure
// returns false and names the file that could not be written.
bool writeArtwork(const std::string& imagesDirectory, const AlbedoMap& map, std::string* failedFile);

} // namespace MoonArtwork
