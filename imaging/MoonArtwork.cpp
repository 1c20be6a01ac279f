#include "imaging/MoonArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "toolbox/MathConstants.h"

namespace MoonArtwork {

namespace {

using Math::kPi;

// Samples per pixel side inside the disc and on its limb.
constexpr int kSurfaceSamples = 4;
constexpr int kLimbSamples = 16;

// The map's texels are dim (its brightest is 208 of 255, the highlands
// about 130): the light is scaled so that the full Moon, the brightest
// thing in its picture, has nearly white highlands without clipping.
constexpr double kExposure = 3.2;

// Relative light at a point whose normal makes cos = z with the line of
// sight. The artwork has always darkened the limb mildly by scaling the
// encoded values by 0.58 + 0.42·z^0.45; that law raised to the encoding's
// gamma of 2.2 scales light instead and keeps the limb looking as dark.
double limbDarkening(double z)
{
    return std::pow(0.58 + 0.42 * std::pow(z, 0.45), 2.2);
}

std::uint8_t toByte(double v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// The disc in pixel coordinates of a square picture.
struct Disc {
    int pixels;
    double centre; // pixels, both axes
    double radius; // pixels
};

Disc discFor(double sizePoints, int scale)
{
    const int pixels = static_cast<int>(std::lround(sizePoints * scale));
    return Disc{pixels, pixels / 2.0, discRadiusPoints(sizePoints) * scale};
}

// Whether a point (disc units, y up) of the waxing Moon at the elongation
// is in shadow.
bool inShadow(double u, double v, double cosElongation)
{
    return u <= cosElongation * std::sqrt(std::max(0.0, 1.0 - v * v));
}

// Where a pixel lies with respect to the disc's edge.
enum class PixelPlace { outside, inside, limb };

PixelPlace placeOf(const Disc& disc, int px, int py)
{
    const double x0 = px - disc.centre, x1 = x0 + 1.0, y0 = py - disc.centre, y1 = y0 + 1.0;
    auto nearest = [](double lo, double hi) { return lo > 0.0 ? lo : (hi < 0.0 ? hi : 0.0); };
    const double nx = nearest(x0, x1), ny = nearest(y0, y1);
    const double fx = std::max(std::fabs(x0), std::fabs(x1)), fy = std::max(std::fabs(y0), std::fabs(y1));
    const double rr = disc.radius * disc.radius;
    if (nx * nx + ny * ny >= rr) return PixelPlace::outside;
    return fx * fx + fy * fy < rr ? PixelPlace::inside : PixelPlace::limb;
}

Platform::ImagePtr makeImage(const std::vector<std::uint8_t>& rgba, int pixels, int scale)
{
    return Platform::Image::imageWithRGBA8Pixels(pixels, pixels, rgba.data(), static_cast<std::size_t>(pixels) * 4,
                                                 scale, false);
}

struct ArtworkSpec {
    bool mask;
    bool large;
    int index;
    int scale;
};

std::string fileNameFor(const ArtworkSpec& item)
{
    char name[64];
    const char* suffix = item.scale == 1 ? "" : (item.scale == 2 ? "@2x" : "@3x");
    if (!item.mask) {
        std::snprintf(name, sizeof name, "%s%s.png", item.large ? "large_full_moon" : "full_moon", suffix);
    } else if (item.large) {
        std::snprintf(name, sizeof name, "large_phase_mask_%02d%s.png", item.index, suffix);
    } else {
        std::snprintf(name, sizeof name, "phase_mask_%d%s.png", item.index, suffix);
    }
    return name;
}

std::vector<ArtworkSpec> allSpecs()
{
    std::vector<ArtworkSpec> specs;
    for (bool large : {false, true}) {
        for (int scale = 1; scale <= 3; ++scale) {
            specs.push_back(ArtworkSpec{false, large, 0, scale});
            for (int i = 0; i < kMaskCount; ++i) specs.push_back(ArtworkSpec{true, large, i, scale});
        }
    }
    return specs;
}

Platform::ImagePtr render(const ArtworkSpec& item, const AlbedoMap& map)
{
    const double size = item.large ? kLargeSizePoints : kSmallSizePoints;
    return item.mask ? phaseMaskImage(item.index, size, item.scale) : fullMoonImage(map, size, item.scale);
}

} // namespace

double discRadiusPoints(double sizePoints)
{
    return sizePoints / 2.0 - 0.5;
}

Platform::ImagePtr fullMoonImage(const AlbedoMap& map, double sizePoints, int scale)
{
    if (!(sizePoints >= 1.0) || scale < 1) return nullptr;
    const Disc disc = discFor(sizePoints, scale);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(disc.pixels) * disc.pixels * 4, 0);
    for (int py = 0; py < disc.pixels; ++py) {
        for (int px = 0; px < disc.pixels; ++px) {
            const PixelPlace place = placeOf(disc, px, py);
            if (place == PixelPlace::outside) continue;
            // Inside the disc the samples only average the surface (the map's
            // pyramid does the rest); on the limb they also measure coverage,
            // finely enough for a smooth edge.
            const int n = place == PixelPlace::inside ? kSurfaceSamples : kLimbSamples;
            const double step = 1.0 / (disc.radius * n); // disc radii between samples
            LinearRGB sum{0.0, 0.0, 0.0};
            int count = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    const double u = (px + (sx + 0.5) / n - disc.centre) / disc.radius;
                    const double v = -(py + (sy + 0.5) / n - disc.centre) / disc.radius;
                    const double rr = u * u + v * v;
                    if (rr >= 1.0) continue;
                    const double z = std::sqrt(1.0 - rr);
                    const double w = std::sqrt(u * u + z * z); // cos(latitude)
                    const double latitude = std::atan2(v, w);
                    const double longitude = std::atan2(u, z);
                    // How far one sample step moves on the map, along the picture's
                    // x (longitude only) and y axes: the limb stretches both.
                    const double alongX = 1.0 / z;
                    const double alongY = std::hypot(u * v / (z * w * w), 1.0 / w);
                    const LinearRGB albedo = map.sample(latitude, longitude, step * std::max(alongX, alongY));
                    const double light = kExposure * limbDarkening(z);
                    for (int c = 0; c < 3; ++c) sum[c] += albedo[c] * light;
                    ++count;
                }
            }
            if (count == 0) continue;
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * disc.pixels + px) * 4];
            for (int c = 0; c < 3; ++c) out[c] = toByte(linearToSRGB(sum[c] / count));
            out[3] = toByte(static_cast<double>(count) / (n * n));
        }
    }
    return makeImage(rgba, disc.pixels, scale);
}

Platform::ImagePtr phaseMaskImage(int index, double sizePoints, int scale)
{
    if (index < 0 || index >= kMaskCount || !(sizePoints >= 1.0) || scale < 1) return nullptr;
    const Disc disc = discFor(sizePoints, scale);
    const double cosElongation = std::cos(2.0 * kPi * index / 64.0);
    // Shadow colour: a deep blue-black.
    const std::uint8_t shadow[3] = {6, 8, 14};
    constexpr int kFine = 8; // samples per side where an edge crosses
    auto covered = [&](double x, double y) {
        const double u = (x - disc.centre) / disc.radius;
        const double v = -(y - disc.centre) / disc.radius;
        return u * u + v * v < 1.0 && inShadow(u, v, cosElongation);
    };
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(disc.pixels) * disc.pixels * 4, 0);
    for (int py = 0; py < disc.pixels; ++py) {
        for (int px = 0; px < disc.pixels; ++px) {
            // A pixel whose 3 × 3 probe points agree is taken as uniform; only
            // pixels that an edge crosses are sampled finely.
            int probes = 0;
            for (int j = 0; j <= 2; ++j) {
                for (int i = 0; i <= 2; ++i) probes += covered(px + 0.5 * i, py + 0.5 * j) ? 1 : 0;
            }
            double coverage;
            if (probes == 0 || probes == 9) {
                coverage = probes == 9 ? 1.0 : 0.0;
            } else {
                int count = 0;
                for (int sy = 0; sy < kFine; ++sy) {
                    for (int sx = 0; sx < kFine; ++sx) {
                        count += covered(px + (sx + 0.5) / kFine, py + (sy + 0.5) / kFine) ? 1 : 0;
                    }
                }
                coverage = static_cast<double>(count) / (kFine * kFine);
            }
            if (coverage <= 0.0) continue;
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * disc.pixels + px) * 4];
            out[0] = shadow[0];
            out[1] = shadow[1];
            out[2] = shadow[2];
            out[3] = static_cast<std::uint8_t>(std::lround(kShadowAlpha * coverage));
        }
    }
    return makeImage(rgba, disc.pixels, scale);
}

std::vector<std::string> artworkFileNames()
{
    std::vector<std::string> names;
    for (const ArtworkSpec& item : allSpecs()) names.push_back(fileNameFor(item));
    return names;
}

Platform::ImagePtr renderArtworkFile(const std::string& fileName, const AlbedoMap& map)
{
    for (const ArtworkSpec& item : allSpecs()) {
        if (fileNameFor(item) == fileName) return render(item, map);
    }
    return nullptr;
}

bool writeArtwork(const std::string& imagesDirectory, const AlbedoMap& map, std::string* failedFile)
{
    for (const ArtworkSpec& item : allSpecs()) {
        const std::string name = fileNameFor(item);
        Platform::ImagePtr image = render(item, map);
        if (!image || !image->writePNG(imagesDirectory + "/" + name)) {
            if (failedFile != nullptr) *failedFile = name;
            return false;
        }
    }
    return true;
}

} // namespace MoonArtwork
