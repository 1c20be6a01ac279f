#pragma once

// The constants every part of the engine uses, defined once: π and its
// multiples, the degree factors and the quiet NaN that stands for "no
// value". Each is the double nearest the exact value (the factors as the
// engine has always written them, so that no result moves by a bit).

#include <limits>

namespace Math {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;
// Degrees to radians: multiply by kRadiansPerDegree, or divide by
// kDegreesPerRadian; each formula keeps the one it was written with, since
// the two round differently.
inline constexpr double kRadiansPerDegree = 0.017453292519943295;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

static_assert(kTwoPi == 2.0 * kPi && kHalfPi == kPi / 2.0);

} // namespace Math
