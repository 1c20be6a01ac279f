/*
 * Draws hand out a shared 624-word state one word at a time, seeding it on the first draw and
 * renewing the whole block once used up.
 */
#include "toolbox/RandomUInt32.h"

namespace Math {

MarsenneTwisterData gMarsenneTwisterData;

namespace {

constexpr int kN = MarsenneTwisterData::kStateWords;
constexpr int kM = 397;
constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;

void seed(MarsenneTwisterData& data, std::uint32_t value)
{
    data.state[0] = value;
    for (int i = 1; i < kN; ++i) {
        const std::uint32_t previous = data.state[i - 1];
        data.state[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
    data.index = kN;
}

void regenerate(MarsenneTwisterData& data)
{
    std::uint32_t* mt = data.state;
    // Must ascend in place: from i = 227 on, (i + 397) % 624 wraps to words already renewed in
    // this pass.
    for (int i = 0; i < kN; ++i) {
        const std::uint32_t y = (mt[i] & kUpperMask) | (mt[(i + 1) % kN] & kLowerMask);
        mt[i] = mt[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrixA : 0u);
    }
    data.index = 0;
}

} // namespace

std::uint32_t RandomUInt32()
{
    MarsenneTwisterData& data = gMarsenneTwisterData;
    // Seeding leaves the index at 624, so the next line regenerates before any word is read.
    if (data.index > kN) seed(data, kRandomSeed);
    if (data.index >= kN) regenerate(data);
    std::uint32_t y = data.state[data.index++];
    // Tempering changes only the copy; the recurrence needs the raw words.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

} // namespace Math
