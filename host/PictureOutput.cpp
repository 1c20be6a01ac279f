#include "host/PictureOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ImageContext.h"
#include "platform/OutputFile.h"
#include "platform/Screen.h"

namespace Host {

namespace {

std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

std::string pixelCount(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value > 0.0 ? value : 0.0);
    return buffer;
}

// A scale of two significant digits that makes the canvas fit, found from
// `bound` (the exact limit) by rounding away from it and stepping back.
double roundedScale(Platform::Size points, double bound, bool upward)
{
    const double unit = std::pow(10.0, std::floor(std::log10(bound)) - 1.0);
    double scale = upward ? std::ceil(bound / unit) * unit : std::floor(bound / unit) * unit;
    for (int step = 0; step < 20 && !Platform::ImageContext::fits(points, scale); ++step)
        scale += upward ? unit : -unit;
    return scale;
}

} // namespace

std::optional<std::string> canvasProblem(const std::string& what, Platform::Size points, double givenScale)
{
    const double scale = givenScale > 0.0 ? givenScale : Platform::Screen::scale();
    // The smallest scale is the one that gives the shorter side one whole
    // pixel, the one the hint below names; the canvas's own rounding up to
    // whole pixels would take any scale above zero, down to a 1 × 1 picture.
    const double smallest = 1.0 / std::min(points.width, points.height);
    const bool drawable = scale >= smallest * (1.0 - 1e-9);
    if (drawable && Platform::ImageContext::fits(points, scale)) return std::nullopt;
    const Platform::Size pixels = Platform::ImageContext::pixelSize(points, scale);
    // Sides below one pixel are shown as the 0 they round to for drawing.
    const auto side = [&](double length, double rounded) { return length * scale < 1.0 ? 0.0 : rounded; };
    std::string text = "at --scale " + number(scale) + " " + what + " would be "
        + pixelCount(side(points.width, pixels.width)) + " × " + pixelCount(side(points.height, pixels.height))
        + " pixels, ";
    if (!drawable || pixels.width < 1 || pixels.height < 1) {
        return text + "too small to draw; use --scale " + number(roundedScale(points, smallest, true)) + " or more";
    }
    const double largest
        = std::min(std::sqrt(Platform::ImageContext::kMaximumPixelCount / (points.width * points.height)),
                   32767.0 / std::max(points.width, points.height));
    return text + "more than the " + number(Platform::ImageContext::kMaximumPixelCount / 1e6)
        + " million a picture may have; use --scale " + number(roundedScale(points, largest, false)) + " or less";
}

std::string pngPathOption(const ParsedOptions& options)
{
    const std::optional<std::string> path = options.value("png");
    if (path && path->empty()) throw UsageError("option --png needs a file name");
    if (path && isStandardOutputPath(*path) && isatty(STDOUT_FILENO) == 1)
        throw UsageError("option --png - would write the PNG to a terminal; send standard output to a file or a pipe");
    return path.value_or("");
}

bool writePicture(const Platform::Image& picture, const std::string& path, std::ostream& out, std::string& reason)
{
    const std::vector<std::uint8_t> png = picture.pngData();
    if (png.empty()) {
        reason = "cannot encode the picture as PNG";
        return false;
    }
    if (isStandardOutputPath(path)) {
        // A failed write shows when the program flushes standard output.
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return true;
    }
    std::string why;
    if (!Platform::OutputFile::write(path, png, why)) {
        reason = "cannot write the picture to " + path + ": " + why;
        return false;
    }
    return true;
}

} // namespace Host
