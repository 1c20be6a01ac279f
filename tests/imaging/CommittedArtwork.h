// Holds a freshly drawn picture to the committed artwork file of the same
// name by the pixels the file decodes to, never by its bytes: a PNG is
// lossless, so whatever version of Cairo, libpng or zlib wrote or reads it,
// the pixels come back as stored, while the bytes change with the encoder.
//
// Tolerance: each premultiplied channel may differ by one step of 255, in
// at most 1 % of the pixels. The same build on the same machine reproduces
// the files exactly; the step covers the maths library, since the drawing
// goes through sin, atan2, pow and sqrt, which the C library does not
// promise to round correctly and whose last bit may differ between its
// versions or between processors, tipping a rare value across a rounding
// boundary. A real change to the drawing (a moved edge, another exposure,
// another map) moves far more pixels, or moves them further.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace CommittedArtwork {

inline constexpr int kLargestStep = 1;
inline constexpr double kMostDifferingShare = 0.01;

inline ::testing::AssertionResult matchesFile(const Platform::Image& drawn, const std::string& path)
{
    const Platform::ImagePtr committed = Platform::Image::imageWithContentsOfFile(path);
    if (!committed) return ::testing::AssertionFailure() << path << " is missing or not a PNG file";
    if (committed->pixelWidth() != drawn.pixelWidth() || committed->pixelHeight() != drawn.pixelHeight()) {
        return ::testing::AssertionFailure()
            << path << " is " << committed->pixelWidth() << " × " << committed->pixelHeight() << " pixels, the drawing "
            << drawn.pixelWidth() << " × " << drawn.pixelHeight();
    }
    const std::vector<std::uint8_t> want = committed->rgba8Pixels(true), got = drawn.rgba8Pixels(true);
    std::size_t differing = 0, worst = 0;
    int worstStep = 0;
    for (std::size_t i = 0; i < want.size(); i += 4) {
        int step = 0;
        for (std::size_t c = 0; c < 4; ++c) step = std::max(step, std::abs(int{want[i + c]} - int{got[i + c]}));
        if (step > 0) ++differing;
        if (step > worstStep) {
            worstStep = step;
            worst = i / 4;
        }
    }
    const std::size_t pixels = want.size() / 4;
    if (worstStep <= kLargestStep && differing <= pixels * kMostDifferingShare) {
        return ::testing::AssertionSuccess();
    }
    const int w = drawn.pixelWidth();
    return ::testing::AssertionFailure() << path << " differs from what the generator draws in " << differing << " of "
                                         << pixels << " pixels, by up to " << worstStep << " at (" << worst % w << ", "
                                         << worst / w << "); regenerate it (target regenerate_artwork)";
}

} // namespace CommittedArtwork
