/*
 * Draws the clock face, its two hands and the ringed planet by testing sample points against
 * geometric shapes, and writes them as PNG files. renderPiece averages a grid of samples in each
 * pixel, which gives the smooth edges. One table ties each file name to a piece and a size;
 * listing, rendering by name and writing all go through it, so a new entry there reaches all
 * three.
 */
#include "imaging/IconArtwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolbox/MathConstants.h"

namespace IconArtwork {

namespace {

using Math::kPi;

struct Rgba {
    double r, g, b, a; // straight colour 0 … 1, coverage
};

// Distance from p to the segment a–b.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    // Clamping t to the segment makes its ends round when the distance is compared with a half
    // width. The end points must differ, as the squared length is the divisor.
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A hand from just behind the centre up toward 12; u, v from the centre in
// points, v up.
bool inHand(double u, double v, double length, double halfWidth)
{
    // The round end adds halfWidth, so the segment stops short by that much: for the minute hand
    // at 40 points, 14.5 - 0.9 = 13.6, and the tip reaches 14.5.
    return segmentDistance(u, v, 0.0, -2.0, 0.0, length - halfWidth) <= halfWidth;
}

bool inClockFace(double u, double v, double size)
{
    const double s = size / kClockSizePoints;
    const double r = std::hypot(u, v);
    if (r >= kRingInnerRadius * s && r <= kRingOuterRadius * s) return true;
    if (r <= 2.2 * s) return true; // the pivot
    for (int hour = 0; hour < 12; ++hour) {
        const bool quarter = hour % 3 == 0;
        // Measured clockwise from 12, hence the sine for u and the cosine for v: hour 3 gives (1,
        // 0), to the right.
        const double angle = hour * kPi / 6.0;
        const double su = std::sin(angle), sv = std::cos(angle);
        // With its round end an ordinary mark reaches 16.0 + 0.7 = 16.7, exactly the ring's inner
        // radius, and a quarter reaches 17.25, inside the ring. A smaller outer value would open a
        // gap between marks and ring.
        const double inner = (quarter ? 12.2 : 13.6) * s, outer = 16.0 * s;
        const double halfWidth = (quarter ? 1.25 : 0.7) * s;
        if (segmentDistance(u, v, su * inner, sv * inner, su * outer, sv * outer) <= halfWidth) return true;
    }
    return false;
}

// The ringed planet: u, v in units of half the side, v up. Light from the
// upper left.
Rgba planetSample(double u, double v)
{
    constexpr double kBody = 0.56;
    constexpr double kTilt = -0.38; // radians, the ring's tilt on the picture
    const double ct = std::cos(kTilt), st = std::sin(kTilt);
    // Ring plane coordinates: along the ring's major axis and across it.
    const double ru = u * ct + v * st, rv = -u * st + v * ct;
    // Dividing by 0.30 stretches the flattened ring back to a circle, so plain radii describe it:
    // the outer edge at 0.98 lies only 0.294 from the major axis at its narrowest.
    const double ringRadius = std::hypot(ru, rv / 0.30);
    // The excluded strip from 0.835 to 0.86 is the dark gap between the two parts of the ring. The
    // inner edge, 0.68, exceeds the body's 0.56, which leaves a space between body and ring along
    // the major axis.
    const bool onRing = ringRadius >= 0.68 && ringRadius <= 0.98 && !(ringRadius > 0.835 && ringRadius < 0.86);
    auto ring = [&]() {
        const double band = 0.82 + 0.18 * std::cos(ringRadius * 60.0);
        const double fade = ringRadius > 0.86 ? 0.75 : 1.0;
        return Rgba{0.86 * band, 0.78 * band, 0.62 * band, 0.92 * fade};
    };
    const double rr = u * u + v * v;
    const bool onBody = rr < kBody * kBody;
    // The near half of the ring (below its major axis) passes in front.
    if (onRing && rv < 0.0) return ring();
    if (onBody) {
        const double x = u / kBody, y = v / kBody;
        // The height of the sphere above the picture plane, toward the viewer; max keeps rounding
        // at the rim from giving the root a negative value.
        const double z = std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
        const double light = std::max(0.0, (-0.45 * x + 0.55 * y + 0.70 * z) / 1.0);
        // Bands follow the planet's latitude, tilted with the ring.
        const double latitude = -x * st + y * ct;
        const double band = 0.88 + 0.12 * std::sin(latitude * 11.0) + 0.05 * std::sin(latitude * 27.0);
        // Where the light is 0 the body keeps 0.18 of its brightness, so the night side stays
        // visible.
        const double shade = 0.18 + 0.82 * light;
        // The ring's shadow on the body just below the ring's far half.
        const double shadow = (rv > 0.0 && ringRadius >= 0.6 && ringRadius <= 0.72) ? 0.55 : 1.0;
        const double k = band * shade * shadow;
        return Rgba{std::min(1.0, 0.93 * k), std::min(1.0, 0.80 * k), std::min(1.0, 0.58 * k), 1.0};
    }
    // The far half is tested after the body, which therefore hides it where the two overlap.
    if (onRing) return ring();
    return Rgba{0, 0, 0, 0};
}

Platform::ImagePtr fromPremultiplied(const std::vector<double>& sums, int pixels, int samples, int scale)
{
    std::vector<std::uint8_t> rgba(sums.size());
    // Each pixel's sums hold samples × samples values. With 7 samples a side and 24 of 49 covered,
    // alpha is 24 / 49 × 255, rounded to 125.
    const double n = static_cast<double>(samples) * samples;
    for (std::size_t i = 0; i < sums.size(); ++i) {
        rgba[i] = static_cast<std::uint8_t>(std::lround(std::clamp(sums[i] / n, 0.0, 1.0) * 255.0));
    }
    return Platform::Image::imageWithRGBA8Pixels(pixels, pixels, rgba.data(), static_cast<std::size_t>(pixels) * 4,
                                                 scale, true);
}

struct ArtworkSpec {
    const char* name;
    Piece piece;
    double sizePoints;
};

// The hands have the face's canvas size, so that the pictures share one centre when laid over each
// other. The order here is the order of the file names.
constexpr ArtworkSpec kSpecs[] = {
    {"icon_clock", Piece::clockFace, kClockSizePoints},
    {"icon_clock_hour", Piece::hourHand, kClockSizePoints},
    {"icon_clock_minute", Piece::minuteHand, kClockSizePoints},
    {"icon_planet", Piece::planet, kPlanetSizePoints},
    {"icon_planet_large", Piece::planet, kLargePlanetSizePoints},
};

std::string fileName(const ArtworkSpec& item, int scale)
{
    return std::string(item.name) + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png";
}

} // namespace

Platform::ImagePtr renderPiece(Piece piece, double sizePoints, int scale)
{
    // Written as a negated range so that a NaN size is refused too.
    if (!(sizePoints >= 1.0 && sizePoints <= 4096.0) || scale < 1 || scale > 8) return nullptr;
    const int pixels = static_cast<int>(std::lround(sizePoints * scale));
    // Fewer samples are taken as pixels get finer: 7 a side at scale 1, 5 at scale 2, and 3 from
    // scale 3 on.
    const int samples = std::max(3, 9 - 2 * scale);
    const double half = sizePoints / 2.0;
    // The cast comes first because the product can exceed int: 4096 points at scale 8 are 32768
    // pixels a side, and 32768 × 32768 × 4 is 2^32.
    std::vector<double> sums(static_cast<std::size_t>(pixels) * pixels * 4, 0.0);
    for (int py = 0; py < pixels; ++py) {
        for (int px = 0; px < pixels; ++px) {
            double* out = &sums[(static_cast<std::size_t>(py) * pixels + px) * 4];
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Points from the centre, v up.
                    const double u = (px + (sx + 0.5) / samples) / scale - half;
                    // Subtracted from half because rows count downward while v points up. The 0.5
                    // puts each sample in the middle of its cell, so samples lie evenly about the
                    // centre.
                    const double v = half - (py + (sy + 0.5) / samples) / scale;
                    Rgba c{0, 0, 0, 0};
                    const double s = sizePoints / kClockSizePoints;
                    switch (piece) {
                    case Piece::clockFace:
                        if (inClockFace(u, v, sizePoints)) c = Rgba{0, 0, 0, 1};
                        break;
                    case Piece::minuteHand:
                        if (inHand(u, v, kMinuteHandLength * s, kMinuteHandHalfWidth * s)) c = Rgba{0, 0, 0, 1};
                        break;
                    case Piece::hourHand:
                        if (inHand(u, v, kHourHandLength * s, kHourHandHalfWidth * s)) c = Rgba{0, 0, 0, 1};
                        break;
                    case Piece::planet:
                        // In units of half the side, so both planet sizes show the same figure.
                        c = planetSample(u / half, v / half);
                        break;
                    }
                    // Colour is weighted by coverage before it is summed; otherwise the black of
                    // empty samples would darken the edges of the planet.
                    out[0] += c.r * c.a;
                    out[1] += c.g * c.a;
                    out[2] += c.b * c.a;
                    out[3] += c.a;
                }
            }
        }
    }
    return fromPremultiplied(sums, pixels, samples, scale);
}

std::vector<std::string> artworkFileNames()
{
    std::vector<std::string> names;
    for (const ArtworkSpec& item : kSpecs) {
        for (int scale = 1; scale <= 3; ++scale) names.push_back(fileName(item, scale));
    }
    return names;
}

Platform::ImagePtr renderArtworkFile(const std::string& name)
{
    for (const ArtworkSpec& item : kSpecs) {
        for (int scale = 1; scale <= 3; ++scale) {
            // Comparing with the generated names accepts exactly those that artworkFileNames
            // lists.
            if (fileName(item, scale) == name) return renderPiece(item.piece, item.sizePoints, scale);
        }
    }
    return nullptr;
}

bool writeArtwork(const std::string& imagesDirectory, std::string* failedFile)
{
    for (const std::string& name : artworkFileNames()) {
        Platform::ImagePtr image = renderArtworkFile(name);
        // Stops at the first file that fails; those written before it stay in the directory.
        if (!image || !image->writePNG(imagesDirectory + "/" + name)) {
            if (failedFile != nullptr) *failedFile = name;
            return false;
        }
    }
    return true;
}

} // namespace IconArtwork
