#pragma once
// The user's preferred font for a text style: the size the platform gives
// each style at each text-size category (the user's reading-size setting),
// in the default family; "large" is the default category, where the body
// style is 17 points.
//
// The category comes from, in order: the override of setSizeCategory()
// (the host's --text-size), the environment variable CORVALA_TEXT_SIZE,
// and "large". Category names are those of sizeCategoryNamed().

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Font.h"

namespace Platform {

// A text style names the role of a text; a style the platform does not know
// is treated as the body style.
using TextStyle = std::string_view;
inline constexpr TextStyle UIFontTextStyleLargeTitle = "largeTitle";
inline constexpr TextStyle UIFontTextStyleTitle1 = "title1";
inline constexpr TextStyle UIFontTextStyleTitle2 = "title2";
inline constexpr TextStyle UIFontTextStyleTitle3 = "title3";
inline constexpr TextStyle UIFontTextStyleHeadline = "headline";
inline constexpr TextStyle UIFontTextStyleSubheadline = "subheadline";
inline constexpr TextStyle UIFontTextStyleBody = "body";
inline constexpr TextStyle UIFontTextStyleCallout = "callout";
inline constexpr TextStyle UIFontTextStyleFootnote = "footnote";
inline constexpr TextStyle UIFontTextStyleCaption1 = "caption1";
inline constexpr TextStyle UIFontTextStyleCaption2 = "caption2";

class PreferredFont {
public:
    // Text-size categories, smallest first.
    enum class SizeCategory {
        extraSmall,
        small,
        medium,
        large, // the default
        extraLarge,
        extraExtraLarge,
        extraExtraExtraLarge,
        accessibilityMedium,
        accessibilityLarge,
        accessibilityExtraLarge,
        accessibilityExtraExtraLarge,
        accessibilityExtraExtraExtraLarge,
    };

    // The preferred font of `style` at the current category.
    static Font preferredFontForTextStyle(TextStyle style);
    // The same at `category`.
    static Font preferredFontForTextStyle(TextStyle style, SizeCategory category);

    // The point size of `style` at `category`; none for an unknown style.
    static std::optional<double> pointSizeForTextStyle(TextStyle style, SizeCategory category);

    // The current category (override, CORVALA_TEXT_SIZE, "large"). An
    // unknown name in the environment is reported once on stderr and
    // "large" is used.
    static SizeCategory sizeCategory();
    // Overrides the category for the whole process; none returns to the
    // environment. Safe to call from any thread.
    static void setSizeCategory(std::optional<SizeCategory> category);

    // The category of a name: "extra-small", "small", "medium", "large",
    // "extra-large", "extra-extra-large", "extra-extra-extra-large",
    // "accessibility-medium", "accessibility-large",
    // "accessibility-extra-large", "accessibility-extra-extra-large",
    // "accessibility-extra-extra-extra-large", or the short forms "xs", "s",
    // "m", "l", "xl", "xxl", "xxxl", "ax1" ... "ax5"; case does not matter.
    static std::optional<SizeCategory> sizeCategoryNamed(std::string_view name);
    // The long name of `category`.
    static std::string_view nameOfSizeCategory(SizeCategory category);
    // Every name sizeCategoryNamed() takes in lower case, the long ones
    // first, smallest to largest, then the short ones.
    static std::vector<std::string_view> sizeCategoryNames();
};

} // namespace Platform
