// The process-wide pseudo-random generator: the standard 32-bit Mersenne
// Twister (MT19937), seeded with 1376312897 (0x5208DE41) by the standard
// initialisation on first use and never reseeded, so every run of a
// process draws the same sequence (its values equal those of std::mt19937
// constructed with that seed).
//
// Not synchronised: draw from one thread.
#pragma once

#include <cstdint>

namespace Math {

struct MarsenneTwisterData {
    static constexpr int kStateWords = 624;
    // kStateWords + 1 means not seeded yet.
    static constexpr int kUnseeded = kStateWords + 1;
    std::uint32_t state[kStateWords];
    int index = kUnseeded;
};

inline constexpr std::uint32_t kRandomSeed = 1376312897u;

extern MarsenneTwisterData gMarsenneTwisterData;

// The next tempered 32-bit value.
std::uint32_t RandomUInt32();

} // namespace Math
