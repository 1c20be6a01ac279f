#pragma once
// Preferred fonts of a text style with a cap on their size, so that a
// small space (the widget) stays readable at the largest text sizes.

#include <optional>

#include "platform/Font.h"
#include "platform/PreferredFont.h"

namespace FontHelpers {

// The preferred font of `style` at the user's text size, at most
// `pointSizeLimit` points (a NaN limit sets no cap).
Platform::Font preferredFontForTextStyle(Platform::TextStyle style, double pointSizeLimit);

// The same with the cap of pointSizeLimitForTextStyle(), none when the
// style has no cap.
Platform::Font limitedPreferredFontForTextStyle(Platform::TextStyle style);

// The cap of a style in points: title1 42, title2 33, title3 30,
// headline 25, subheadline 22, body 25, callout 24, footnote 19,
// caption1 18, caption2 16; none for any other style.
std::optional<double> pointSizeLimitForTextStyle(Platform::TextStyle style);

} // namespace FontHelpers
