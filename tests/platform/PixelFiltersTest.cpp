/*
 * Checks a box blur and a 4 by 4 matrix filter on four-byte pixels against slow, direct
 * calculations of the same results. Random images go through both the filter and the plain
 * formula, and the visible bytes must agree exactly. Rows carry padding, so a filter that takes
 * the width for the row length fails. Both filters are also run in place, which overwrites the
 * input, so the expected result or a copy must be made first. Bad arguments must be refused with
 * false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/PixelFilters.h"

using Platform::PixelBuffer;
using Platform::PixelFilters;

namespace {

// A buffer with row padding, so that rowBytes is honoured.
struct TestImage {
    int width, height;
    // Must stay declared before bytes: members are initialised in this order, and the size of
    // bytes uses it. A 17 by 11 image with padding 12 has rows of 17 * 4 + 12 = 80 bytes, 880 in
    // all.
    std::size_t rowBytes;
    std::vector<std::uint8_t> bytes;

    TestImage(int w, int h, int padding = 12) : width(w), height(h), rowBytes(w * 4 + padding), bytes(rowBytes * h, 0)
    {}
    // The buffer points into bytes and owns nothing, so it is valid only while this image lives.
    PixelBuffer buffer() { return PixelBuffer{bytes.data(), width, height, rowBytes}; }
    std::uint8_t& at(int x, int y, int c) { return bytes[y * rowBytes + x * 4 + c]; }
};

TestImage randomImage(int w, int h, std::mt19937& random)
{
    TestImage image(w, h);
    std::uniform_int_distribution<int> byte(0, 255);
    // The padding is filled with random bytes too, so a filter that reads past the visible row
    // gets noise, not zeros.
    for (auto& b : image.bytes) b = static_cast<std::uint8_t>(byte(random));
    return image;
}

// Direct sum over the kernel with clamped coordinates; mean rounded half up.
TestImage naiveBox(TestImage& in, int kw, int kh)
{
    TestImage out(in.width, in.height);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                std::uint64_t sum = 0;
                // -kh / 2 truncates toward zero, so a height of 5 runs from -2 to 2, five rows.
                // This holds for odd sizes only: 4 would also give five rows and no longer match
                // the area.
                for (int dy = -kh / 2; dy <= kh / 2; ++dy) {
                    for (int dx = -kw / 2; dx <= kw / 2; ++dx) {
                        sum += in.at(std::clamp(x + dx, 0, in.width - 1), std::clamp(y + dy, 0, in.height - 1), c);
                    }
                }
                const std::uint64_t area = static_cast<std::uint64_t>(kw) * kh;
                // Adding half the area before dividing rounds the mean. For a 5 by 5 kernel a sum
                // of 37 gives 49 / 25 = 1, and 38 gives 50 / 25 = 2.
                out.at(x, y, c) = static_cast<std::uint8_t>((sum + area / 2) / area);
            }
        }
    }
    return out;
}

// Compares visible bytes only, each image with its own row length, as padding may differ. Both
// must have the same size, which is not checked.
bool samePixels(TestImage& a, TestImage& b)
{
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width * 4; ++x) {
            if (a.bytes[y * a.rowBytes + x] != b.bytes[y * b.rowBytes + x]) return false;
        }
    }
    return true;
}

} // namespace

TEST(PixelFiltersTest, BoxConvolutionEqualsTheDirectSum)
{
    std::mt19937 random(7);
    struct Case {
        int width, height, kernelWidth, kernelHeight;
    };
    const Case cases[] = {
        {17, 11, 5, 5}, {40, 30, 9, 9}, {1, 1, 3, 3},     {8, 5, 1, 1}, {6, 4, 21, 21}, // kernel larger than image
        {23, 9, 7, 3},  {3, 29, 1, 11}, {64, 64, 31, 31},
    };
    for (const Case& c : cases) {
        TestImage in = randomImage(c.width, c.height, random);
        TestImage expected = naiveBox(in, c.kernelWidth, c.kernelHeight);
        // Padding of 4 here against 12 in the input, so one row length used for both images would
        // show.
        TestImage out(c.width, c.height, 4);
        ASSERT_TRUE(PixelFilters::boxConvolveARGB8888(in.buffer(), out.buffer(), c.kernelWidth, c.kernelHeight));
        EXPECT_TRUE(samePixels(out, expected))
            << c.width << "x" << c.height << " kernel " << c.kernelWidth << "x" << c.kernelHeight;
        // In place gives the same.
        ASSERT_TRUE(PixelFilters::boxConvolveARGB8888(in.buffer(), in.buffer(), c.kernelWidth, c.kernelHeight));
        EXPECT_TRUE(samePixels(in, expected)) << "in place, " << c.width << "x" << c.height;
    }
}

TEST(PixelFiltersTest, BoxConvolutionRefusesBadArguments)
{
    TestImage a(8, 8), b(8, 8), other(7, 8);
    // One bright value makes the last check of this test count: a 3 by 3 blur would spread it as
    // 22 into b, whereas a black input would leave b unchanged even if a refused call had written.
    a.at(3, 3, 0) = 200;
    const TestImage before = b;
    EXPECT_FALSE(PixelFilters::boxConvolveARGB8888(a.buffer(), b.buffer(), 4, 3)) << "even kernel";
    EXPECT_FALSE(PixelFilters::boxConvolveARGB8888(a.buffer(), b.buffer(), 3, 0));
    EXPECT_FALSE(PixelFilters::boxConvolveARGB8888(a.buffer(), b.buffer(), -3, 3));
    // 4097 is odd, so it is not the evenness that refuses it.
    EXPECT_FALSE(PixelFilters::boxConvolveARGB8888(a.buffer(), b.buffer(), 4097, 3)) << "sums would overflow";
    EXPECT_FALSE(PixelFilters::boxConvolveARGB8888(a.buffer(), other.buffer(), 3, 3)) << "sizes differ";
    PixelBuffer shortRows = b.buffer();
    // 31 bytes, one fewer than eight pixels need.
    shortRows.rowBytes = 8 * 4 - 1;
    EXPECT_FALSE(PixelFilters::boxConvolveARGB8888(a.buffer(), shortRows, 3, 3));
    EXPECT_FALSE(PixelFilters::boxConvolveARGB8888(PixelBuffer{}, PixelBuffer{}, 3, 3));
    EXPECT_EQ(b.bytes, before.bytes);
}

// out[j] = (Σ (in[i] + pre[i]) m[4i + j] + post[j]) / divisor, truncated, limited.
TEST(PixelFiltersTest, MatrixMultiplicationEqualsTheDirectFormula)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> entry(-600, 600), bias(-40, 40), divisorPick(1, 512);
    // Odd trials use both biases, even ones pass null, which must act as zeros. Widths run from 13
    // to 18, so row ends fall differently against any block of pixels handled together.
    for (int trial = 0; trial < 6; ++trial) {
        std::int16_t m[16];
        for (auto& v : m) v = static_cast<std::int16_t>(entry(random));
        std::int16_t pre[4];
        std::int32_t post[4];
        for (auto& v : pre) v = static_cast<std::int16_t>(bias(random));
        for (auto& v : post) v = bias(random) * 50;
        const std::int32_t divisor = trial == 0 ? 256 : divisorPick(random);
        const bool biased = trial % 2 == 1;
        TestImage in = randomImage(13 + trial, 7, random);
        TestImage out(in.width, in.height);
        ASSERT_TRUE(PixelFilters::matrixMultiplyARGB8888(in.buffer(), out.buffer(), m, divisor, biased ? pre : nullptr,
                                                         biased ? post : nullptr));
        for (int y = 0; y < in.height; ++y) {
            for (int x = 0; x < in.width; ++x) {
                for (int j = 0; j < 4; ++j) {
                    long long sum = biased ? post[j] : 0;
                    for (int i = 0; i < 4; ++i)
                        sum += (in.at(x, y, i) + (biased ? pre[i] : 0)) * static_cast<long long>(m[4 * i + j]);
                    // The quotient is cut, not rounded, then limited: with divisor 256, 1000 gives
                    // 3, 70000 gives 273 and so 255, and -300 gives -1 and so 0.
                    const long long q = std::clamp<long long>(sum / divisor, 0, 255);
                    ASSERT_EQ(out.at(x, y, j), q)
                        << "trial " << trial << " pixel " << x << "," << y << " channel " << j;
                }
            }
        }
    }
}

TEST(PixelFiltersTest, MatrixMultiplicationIdentityInPlaceAndRefusals)
{
    std::mt19937 random(3);
    TestImage in = randomImage(9, 9, random);
    const std::vector<std::uint8_t> original = in.bytes;
    // 256 on the diagonal over a divisor of 256 is a factor of one, so each byte returns exactly.
    const std::int16_t identity[16] = {256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256};
    ASSERT_TRUE(PixelFilters::matrixMultiplyARGB8888(in.buffer(), in.buffer(), identity, 256));
    // Compares whole rows, so the random padding must survive too.
    EXPECT_EQ(in.bytes, original);
    EXPECT_FALSE(PixelFilters::matrixMultiplyARGB8888(in.buffer(), in.buffer(), identity, 0));
    EXPECT_FALSE(PixelFilters::matrixMultiplyARGB8888(in.buffer(), in.buffer(), nullptr, 256));
    TestImage other(8, 9);
    EXPECT_FALSE(PixelFilters::matrixMultiplyARGB8888(in.buffer(), other.buffer(), identity, 256));
}
