// One pixel of 8-bit channels in the byte order red, green, blue, alpha.
#pragma once

#include <cstdint>

struct RGBAColor8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    friend bool operator==(const RGBAColor8& a, const RGBAColor8& b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
    }
    friend bool operator!=(const RGBAColor8& a, const RGBAColor8& b) { return !(a == b); }
};

static_assert(sizeof(RGBAColor8) == 4, "a pixel is four packed bytes");
