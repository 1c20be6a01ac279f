#pragma once

#include <cmath>

namespace Astro {

// std::fmod(x, 360.0), bit for bit, without the library call for the angles
// the series produce (well under 2^53 degrees).
//
// The remainder of a division is always exactly representable. Below 2^53
// the product n · 360 of an integer n is exact, and so is x − n · 360 when
// its value is below 360 in size: both are multiples of the spacing of
// doubles at x. The quotient x / 360, rounded, can only be the true integer
// part or one more, in which case the remainder comes out with the wrong
// sign and one more exact step of 360 puts it right. Zero remainders keep
// the sign of x, as fmod's do; anything else (large, infinite or NaN
// arguments) goes to the library.
inline double fmod360(double x)
{
    const double a = std::fabs(x);
    if (a < 360.0) {
        return x;
    }
    if (a < 9007199254740992.0) {
        double r = x - std::trunc(x / 360.0) * 360.0;
        if (x > 0.0 ? r < 0.0 : r > 0.0) {
            r += x > 0.0 ? 360.0 : -360.0;
        }
        return r == 0.0 ? std::copysign(0.0, x) : r;
    }
    return std::fmod(x, 360.0);
}

} // namespace Astro
