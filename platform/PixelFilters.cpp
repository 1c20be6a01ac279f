/*
 * Averages pixels over a box and multiplies their channels by a matrix, in integer arithmetic
 * throughout. Both filters check their arguments before writing anything, then walk the rows by
 * rowBytes, so padding after a row is skipped and left alone. The box filter runs in two passes,
 * horizontal window sums into a temporary array and then vertical sums of those, which makes the
 * work per pixel independent of the kernel size. No state is kept between calls.
 */
#include "platform/PixelFilters.h"

#include <algorithm>
#include <vector>

namespace Platform {

namespace {

// 32-bit sums hold 4095 × 4095 × 255.
constexpr int kMaxKernelSide = 4095;

// A row may be longer than its pixels but not shorter: a width of 10 needs rowBytes of at least
// 40.
bool usable(const PixelBuffer& b)
{
    return b.data != nullptr && b.width > 0 && b.height > 0 && b.rowBytes >= static_cast<std::size_t>(b.width) * 4;
}

// Only the dimensions must agree; the two buffers may have different rowBytes.
bool compatible(const PixelBuffer& a, const PixelBuffer& b)
{
    return usable(a) && usable(b) && a.width == b.width && a.height == b.height;
}

const std::uint8_t* rowOf(const PixelBuffer& b, int y)
{
    return static_cast<const std::uint8_t*>(b.data) + static_cast<std::size_t>(y) * b.rowBytes;
}

// The const reference protects only the struct; the bytes it points to are written.
std::uint8_t* mutableRowOf(const PixelBuffer& b, int y)
{
    return static_cast<std::uint8_t*>(b.data) + static_cast<std::size_t>(y) * b.rowBytes;
}

} // namespace

bool PixelFilters::boxConvolveARGB8888(const PixelBuffer& source, const PixelBuffer& destination, int kernelWidth,
                                       int kernelHeight)
{
    if (!compatible(source, destination) || kernelWidth <= 0 || kernelHeight <= 0 || kernelWidth % 2 == 0
        || kernelHeight % 2 == 0 || kernelWidth > kMaxKernelSide || kernelHeight > kMaxKernelSide) {
        return false;
    }
    const int w = source.width, h = source.height;
    // An odd side leaves equally many pixels on both sides of the centre: 5 gives a radius of 2.
    const int rx = kernelWidth / 2, ry = kernelHeight / 2;
    // Sums of the horizontal windows, kept whole so that the result is the
    // exact mean over the full kernel, as a direct sum would give.
    std::vector<std::uint32_t> rowSums(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = rowOf(source, y);
        std::uint32_t* out = &rowSums[static_cast<std::size_t>(y) * w * 4];
        std::uint32_t sum[4] = {0, 0, 0, 0};
        // Fills the window centred on x = 0. Positions left of the row repeat pixel 0, and a
        // kernel wider than the image repeats the last pixel too.
        for (int dx = -rx; dx <= rx; ++dx) {
            const std::uint8_t* p = in + std::clamp(dx, 0, w - 1) * 4;
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = sum[c];
            // Moves the window from x to x + 1. With rx = 1, the step from x = 4 adds pixel 6 and
            // drops pixel 3.
            const std::uint8_t* enter = in + std::min(x + rx + 1, w - 1) * 4;
            const std::uint8_t* leave = in + std::max(x - rx, 0) * 4;
            // The difference may be negative; unsigned arithmetic wraps, and the sum still comes
            // out exact.
            for (int c = 0; c < 4; ++c) sum[c] += enter[c] - leave[c];
        }
    }
    const std::uint32_t area = static_cast<std::uint32_t>(kernelWidth) * static_cast<std::uint32_t>(kernelHeight);
    // Adding half the area rounds to nearest: for 3 × 3, a sum of 13 gives 17 / 9 = 1 and 14 gives
    // 18 / 9 = 2. Even at the largest kernel the addition stays within 32 bits.
    const std::uint32_t half = area / 2;
    std::vector<std::uint32_t> columnSums(static_cast<std::size_t>(w) * 4, 0);
    auto rowSum = [&](int y) { return &rowSums[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w * 4]; };
    for (int dy = -ry; dy <= ry; ++dy) {
        const std::uint32_t* r = rowSum(dy);
        for (int i = 0; i < w * 4; ++i) columnSums[i] += r[i];
    }
    // The destination is first written here, when rowSums already holds all that is needed of the
    // source; this is what lets both be one buffer.
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = mutableRowOf(destination, y);
        for (int i = 0; i < w * 4; ++i) out[i] = static_cast<std::uint8_t>((columnSums[i] + half) / area);
        const std::uint32_t* enter = rowSum(y + ry + 1);
        const std::uint32_t* leave = rowSum(y - ry);
        for (int i = 0; i < w * 4; ++i) columnSums[i] += enter[i] - leave[i];
    }
    return true;
}

bool PixelFilters::matrixMultiplyARGB8888(const PixelBuffer& source, const PixelBuffer& destination,
                                          const std::int16_t matrix[16], std::int32_t divisor,
                                          const std::int16_t* preBias, const std::int32_t* postBias)
{
    if (!compatible(source, destination) || matrix == nullptr || divisor <= 0) return false;
    std::int32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = matrix[i];
    std::int32_t pre[4] = {0, 0, 0, 0}, post[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (preBias != nullptr) pre[i] = preBias[i];
        if (postBias != nullptr) post[i] = postBias[i];
    }
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = rowOf(source, y);
        std::uint8_t* out = mutableRowOf(destination, y);
        for (int x = 0; x < source.width; ++x) {
            // 64 bits: (255 + 32767) × 32767 × 4 plus a bias exceeds 32 bits.
            std::int64_t v[4];
            // All four channels are read before any is written, so filtering in place does not
            // feed a new value into the next channel.
            for (int i = 0; i < 4; ++i) v[i] = static_cast<std::int64_t>(in[x * 4 + i]) + pre[i];
            for (int j = 0; j < 4; ++j) {
                // Column j of the matrix makes output channel j. The post-bias is added before the
                // division, so it is in units of the divisor: with divisor 256, a post-bias of 128
                // turns a sum of 384 from 1 into 2.
                const std::int64_t sum = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j] + v[3] * m[12 + j] + post[j];
                const std::int64_t q = sum / divisor;
                out[x * 4 + j] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(q, 0, 255));
            }
        }
    }
    return true;
}

} // namespace Platform
