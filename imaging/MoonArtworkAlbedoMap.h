// The Moon's surface brightness as an equirectangular map, read once and
// sampled in linear light, for drawing the full-Moon artwork.
//
// Layout of the picture: twice as wide as high, the height a power of two.
// Row 0 begins at the north pole, the last row ends at the south pole; the
// columns run in selenographic east longitude from −180° at the left edge to
// +180° at the right, so longitude 0 (the mean sub-Earth point) is the
// boundary between columns width/2 − 1 and width/2. Texel (i, j) covers
// the cell whose centre is at longitude −π + (i + ½)·2π/width and latitude
// π/2 − (j + ½)·π/height.
//
// The texels are taken as sRGB-encoded (what an 8-bit picture without a
// profile means, and what the shipped map declares) and decoded to linear
// light once, so that averaging mixes light, not encoded values.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace MoonArtwork {

// Linear red, green and blue, each 0…1.
using LinearRGB = std::array<double, 3>;

// The sRGB transfer curve and its inverse, on 0…1.
double srgbToLinear(double encoded);
double linearToSRGB(double linear);

class AlbedoMap {
public:
    // The map in a PNG file. Nothing when it cannot be read or does not have
    // the layout above; *error (when given) then says why.
    static std::shared_ptr<const AlbedoMap> load(const std::string& pngPath, std::string* error);
    static std::shared_ptr<const AlbedoMap> fromImage(const Platform::Image& image, std::string* error);

    int width() const { return _levels.front().width; }
    int height() const { return _levels.front().height; }

    // The map's light around a place (radians; latitude in [−π/2, π/2],
    // longitude any real, taken modulo 2π), averaged over about footprint
    // radians of latitude and longitude: bilinear between texels where the
    // footprint is below one texel, and box-averaged over the footprint
    // (from a pyramid of halved maps, blended between the two nearest
    // levels) where it is larger, so that a small picture drawn from the map
    // shows area averages instead of single texels.
    LinearRGB sample(double latitude, double longitude, double footprint) const;

private:
    struct Level {
        int width = 0, height = 0;
        std::vector<float> rgb; // linear, row by row
    };

    explicit AlbedoMap(Level base);
    LinearRGB bilinear(const Level& level, double latitude, double longitude) const;

    std::vector<Level> _levels; // [0] the map itself, each next half as large
};

} // namespace MoonArtwork
