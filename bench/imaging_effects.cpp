// Cost of the pixel filters and the image effects on the large full Moon
// (128 points): the box convolution is independent of the kernel size, so
// the dark preset (radius 5) should cost about what the light one does.
#include <benchmark/benchmark.h>

#include <vector>

#include "imaging/ImageEffects.h"
#include "imaging/ImageHelpersDrawing.h"
#include "imaging/ProceduralIcons.h"
#include "platform/Image.h"
#include "platform/PixelFilters.h"
#include "platform/Screen.h"

namespace {

// Times a box convolution over a generated buffer, then whole-image effects on one loaded picture,
// then the drawing of star icons. The benchmark argument picks the kernel size in the first and
// the effect in the second. The convolution writes into the same output buffer on each pass, while
// an effect's result is declared inside the loop, so that letting go of it is part of the time.
void BM_BoxConvolve(benchmark::State& state)
{
    const int side = 256, kernel = static_cast<int>(state.range(0));
    // Four bytes a pixel: 256 × 256 × 4 = 262144 bytes in each buffer. The 0x80 fill is
    // overwritten by the next line.
    std::vector<std::uint8_t> in(side * side * 4, 0x80), out(in.size());
    // Scatters the byte values without a random generator, so that each run filters the same
    // picture. The product is taken before the shift, and the cast keeps the low eight bits: i = 1
    // gives 158, i = 2 gives 60.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    // Both descriptors point into the vectors, which must not be resized while these are in use; a
    // row is 256 × 4 = 1024 bytes.
    const Platform::PixelBuffer a{in.data(), side, side, side * 4u}, b{out.data(), side, side, side * 4u};
    for (auto _ : state) {
        Platform::PixelFilters::boxConvolveARGB8888(a, b, kernel, kernel);
        benchmark::DoNotOptimize(out.data());
    }
}
// The box grows from 25 to 1521 pixels, so a cost that depended on its area would show between the
// three results.
BENCHMARK(BM_BoxConvolve)->Arg(5)->Arg(19)->Arg(39);

void BM_Effect(benchmark::State& state)
{
    // Set before the picture is looked up, and not put back afterwards.
    Platform::Screen::setScale(2);
    const Platform::ImagePtr moon = Platform::Image::imageNamed("large_full_moon");
    for (auto _ : state) {
        Platform::ImagePtr result;
        switch (state.range(0)) {
        case 0:
            result = ImageEffects::applyLightEffect(moon);
            break;
        case 1:
            result = ImageEffects::applyDarkEffect(moon);
            break;
        case 2:
            result = ImageEffects::applyTintEffectWithColor(moon, Platform::Color::colorWithRed(0, 0, 1, 1));
            break;
        case 3:
            result = ImageHelpers::blurredImage(moon);
            break;
        default:
            result = ImageHelpers::imageGlowingWithColor(moon, Platform::Color::colorWithRed(1, 0.5, 0, 1));
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}
// Arguments 0 to 3 have their own cases; 4 reaches the default, the glow.
BENCHMARK(BM_Effect)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_StarIcon(benchmark::State& state)
{
    float magnitude = -1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CorvalaImageHelpers::starIconForMagnitude(magnitude, 5800, 2));
        // Runs from −1 to 6.5 in steps of 0.5 and starts again, so 16 magnitudes take turns.
        magnitude = magnitude > 6 ? -1 : magnitude + 0.5f;
    }
}
BENCHMARK(BM_StarIcon)->Unit(benchmark::kMicrosecond);

} // namespace
