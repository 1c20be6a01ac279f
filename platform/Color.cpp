#include "platform/Color.h"

#include <cstring>

namespace Platform {

Color Color::colorWithWhite(double white, double alpha)
{
    Color c;
    c._space = Space::white;
    c._c[0] = white;
    c._c[1] = white;
    c._c[2] = white;
    c._alpha = alpha;
    return c;
}

Color Color::colorWithRed(double red, double green, double blue, double alpha)
{
    Color c;
    c._space = Space::rgb;
    c._c[0] = red;
    c._c[1] = green;
    c._c[2] = blue;
    c._alpha = alpha;
    return c;
}

bool Color::getWhite(double* white, double* alpha) const
{
    if (_space == Space::rgb && !(_c[0] == _c[1] && _c[1] == _c[2])) return false;
    if (white) *white = _c[0];
    if (alpha) *alpha = _alpha;
    return true;
}

bool Color::getRed(double* red, double* green, double* blue, double* alpha) const
{
    if (red) *red = this->red();
    if (green) *green = this->green();
    if (blue) *blue = this->blue();
    if (alpha) *alpha = _alpha;
    return true;
}

bool operator==(const Color& a, const Color& b)
{
    // Bit-for-bit, so a colour compares equal to its archived and restored
    // copy even when a component is a NaN or a negative zero.
    return a._space == b._space && std::memcmp(a._c, b._c, sizeof a._c) == 0
        && std::memcmp(&a._alpha, &b._alpha, sizeof a._alpha) == 0;
}

} // namespace Platform
