/*
 * Turns a picture into a pyramid of linear-light maps and looks up filtered colours in it. load()
 * reads the file and hands over to fromImage(), which checks the shape, decodes the bytes and
 * passes the full-size level to the constructor, where the smaller levels are built. After that
 * the levels stay unchanged; sample() picks one or two of them by footprint and has bilinear()
 * read them.
 */
#include "imaging/MoonArtworkAlbedoMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolbox/MathConstants.h"

namespace MoonArtwork {

namespace {

using Math::kPi;

bool isPowerOfTwo(int n)
{
    // n & (n - 1) clears the lowest set bit: 8 gives 0, 12 leaves 8. Zero would pass that test,
    // hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}

void setError(std::string* error, const std::string& text)
{
    if (error != nullptr) *error = text;
}

} // namespace

double srgbToLinear(double encoded)
{
    const double v = std::clamp(encoded, 0.0, 1.0);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double linearToSRGB(double linear)
{
    const double v = std::clamp(linear, 0.0, 1.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

std::shared_ptr<const AlbedoMap> AlbedoMap::load(const std::string& pngPath, std::string* error)
{
    Platform::ImagePtr image = Platform::Image::imageWithContentsOfFile(pngPath);
    if (!image) {
        setError(error, pngPath + ": not a readable PNG file");
        return nullptr;
    }
    // The reason goes into a local string first so that the path can be put in front of it. On
    // success *error is left as it was.
    std::string why;
    std::shared_ptr<const AlbedoMap> map = fromImage(*image, &why);
    if (!map) setError(error, pngPath + ": " + why);
    return map;
}

std::shared_ptr<const AlbedoMap> AlbedoMap::fromImage(const Platform::Image& image, std::string* error)
{
    const int w = image.pixelWidth(), h = image.pixelHeight();
    // This shape lets both sides halve exactly until the map is 2 × 1, so each coarse texel has
    // four whole texels to average. It also refuses a 0 × 0 picture, which meets the 2:1 test but
    // not the power-of-two one.
    if (w != 2 * h || !isPowerOfTwo(h)) {
        setError(error,
                 "an equirectangular map must be twice as wide as high, with a power-of-two height; this one is "
                     + std::to_string(w) + " × " + std::to_string(h) + " pixels");
        return nullptr;
    }
    std::array<float, 256> decode;
    // A byte has 256 values, so the costly power function runs once per value instead of three
    // times per texel.
    for (int i = 0; i < 256; ++i) decode[i] = static_cast<float>(srgbToLinear(i / 255.0));
    // Straight colour: a map is opaque, and where it is not, the colour of
    // a texel is still the surface's, not darkened by its coverage.
    const std::vector<std::uint8_t> rgba = image.rgba8Pixels(false);
    Level base;
    base.width = w;
    base.height = h;
    base.rgb.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        for (int c = 0; c < 3; ++c) base.rgb[i * 3 + c] = decode[rgba[i * 4 + c]];
    }
    return std::shared_ptr<const AlbedoMap>(new AlbedoMap(std::move(base)));
}

AlbedoMap::AlbedoMap(Level base)
{
    _levels.push_back(std::move(base));
    // Each level averages 2 × 2 texels of the one before, down to one row.
    while (_levels.back().height > 1) {
        const Level& fine = _levels.back();
        Level coarse;
        coarse.width = fine.width / 2;
        coarse.height = fine.height / 2;
        coarse.rgb.resize(static_cast<std::size_t>(coarse.width) * coarse.height * 3);
        for (int y = 0; y < coarse.height; ++y) {
            for (int x = 0; x < coarse.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    auto at = [&](int fx, int fy) {
                        return fine.rgb[(static_cast<std::size_t>(fy) * fine.width + fx) * 3 + c];
                    };
                    coarse.rgb[(static_cast<std::size_t>(y) * coarse.width + x) * 3 + c] = 0.25f
                        * (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1));
                }
            }
        }
        // The push comes last because it may move the vector's elements, and fine refers to one of
        // them.
        _levels.push_back(std::move(coarse));
    }
}

LinearRGB AlbedoMap::bilinear(const Level& level, double latitude, double longitude) const
{
    // Texel coordinates with texel centres at whole numbers.
    const double x = (longitude + kPi) / (2.0 * kPi) * level.width - 0.5;
    const double y = (kPi / 2.0 - latitude) / kPi * level.height - 0.5;
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = x - fx, ty = y - fy;
    // Longitude wraps around; latitude stops at the poles.
    auto column = [&](double i) {
        // fmod keeps the sign of i, so column −1 stays −1 and needs the width added. Reducing
        // before the cast keeps large longitudes within int.
        const int n = static_cast<int>(std::fmod(i, level.width));
        return n < 0 ? n + level.width : n;
    };
    auto row = [&](double j) { return static_cast<int>(std::clamp(j, 0.0, level.height - 1.0)); };
    const int x0 = column(fx), x1 = column(fx + 1.0), y0 = row(fy), y1 = row(fy + 1.0);
    LinearRGB out;
    for (int c = 0; c < 3; ++c) {
        auto at = [&](int i, int j) {
            return static_cast<double>(level.rgb[(static_cast<std::size_t>(j) * level.width + i) * 3 + c]);
        };
        const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
        const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
        out[c] = top + (bottom - top) * ty;
    }
    return out;
}

LinearRGB AlbedoMap::sample(double latitude, double longitude, double footprint) const
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return LinearRGB{0.0, 0.0, 0.0};
    // One texel spans the same angle both ways, as the map is twice as wide as high.
    const double texel = kPi / height();
    // Each level doubles the texel size, so the logarithm is the level number: a footprint of 6
    // texels gives 2.58, a blend of levels 2 and 3 with 58% of the latter.
    const double lod = std::log2(std::max(footprint / texel, 1.0));
    const double deepest = static_cast<double>(_levels.size() - 1);
    // Written as a negation so that a NaN footprint also ends at the coarsest level. Past this
    // line fine + 1 is a valid index.
    if (!(lod < deepest)) return bilinear(_levels.back(), latitude, longitude);
    const int fine = static_cast<int>(lod);
    const double t = lod - fine;
    const LinearRGB a = bilinear(_levels[fine], latitude, longitude);
    if (t == 0.0) return a;
    const LinearRGB b = bilinear(_levels[fine + 1], latitude, longitude);
    return LinearRGB{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

} // namespace MoonArtwork
