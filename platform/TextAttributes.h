// The attributes of one run of styled text: an optional font and an
// optional foreground colour. Either may be missing (a plain newline
// between lines carries neither); the renderer then uses its defaults.
#pragma once

#include <optional>

#include "platform/Color.h"
#include "platform/Font.h"

namespace Platform {

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;

    friend bool operator==(const TextAttributes& a, const TextAttributes& b)
    {
        return a.font == b.font && a.foregroundColor == b.foregroundColor;
    }
    friend bool operator!=(const TextAttributes& a, const TextAttributes& b) { return !(a == b); }
};

} // namespace Platform
