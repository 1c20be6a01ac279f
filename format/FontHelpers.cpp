/*
 * Caps the user's preferred font of a text style: a constant table gives the limit, and the font
 * is remade at the smaller of its own size and that limit. A style outside the table gets an
 * infinite limit, so capped and uncapped styles go through the same comparison.
 */
#include "format/FontHelpers.h"

#include <cmath>
#include <limits>
#include <map>

namespace FontHelpers {

namespace {

const std::map<Platform::TextStyle, double>& pointSizeLimits()
{
    // Built once, also when first calls race.
    static const std::map<Platform::TextStyle, double> limits = {
        {Platform::UIFontTextStyleTitle1, 42},      {Platform::UIFontTextStyleTitle2, 33},
        {Platform::UIFontTextStyleTitle3, 30},      {Platform::UIFontTextStyleHeadline, 25},
        {Platform::UIFontTextStyleSubheadline, 22}, {Platform::UIFontTextStyleBody, 25},
        {Platform::UIFontTextStyleCallout, 24},     {Platform::UIFontTextStyleFootnote, 19},
        {Platform::UIFontTextStyleCaption1, 18},    {Platform::UIFontTextStyleCaption2, 16},
    };
    return limits;
}

} // namespace

Platform::Font preferredFontForTextStyle(Platform::TextStyle style, double pointSizeLimit)
{
    const Platform::Font preferred = Platform::PreferredFont::preferredFontForTextStyle(style);
    // A comparison with NaN is false, so a NaN limit keeps the preferred size; testing size <
    // limit instead would yield NaN. With a limit of 25, 53 points become 25 and 17 stay 17.
    const double size = preferred.pointSize() > pointSizeLimit ? pointSizeLimit : preferred.pointSize();
    return preferred.fontWithSize(size);
}

Platform::Font limitedPreferredFontForTextStyle(Platform::TextStyle style)
{
    return preferredFontForTextStyle(
        style, pointSizeLimitForTextStyle(style).value_or(std::numeric_limits<double>::infinity()));
}

std::optional<double> pointSizeLimitForTextStyle(Platform::TextStyle style)
{
    const auto& limits = pointSizeLimits();
    const auto it = limits.find(style);
    if (it == limits.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace FontHelpers
