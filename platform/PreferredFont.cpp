/*
 * Turns a text style and a size category into a font of the default family by looking up a fixed
 * table. The category's enumerator value is the index into both the point sizes and the category
 * names, so the enum and the two tables must keep the same order. When no category is passed,
 * sizeCategory() works it out anew on each call. The one setting that changes at run time is an
 * atomic integer holding the override.
 */
#include "platform/PreferredFont.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace Platform {

namespace {

// Must equal the number of SizeCategory enumerators, whose values index arrays of this length
// unchecked.
constexpr int kCategories = 12;

struct StyleSizes {
    TextStyle style;
    int weight;
    std::array<double, kCategories> points; // by SizeCategory, smallest first
};

// Points per style and category, the platform's published type scale
// (xS, S, M, L, xL, xxL, xxxL, then the five accessibility sizes).
constexpr StyleSizes kStyles[] = {
    {UIFontTextStyleLargeTitle, Font::regular, {31, 32, 33, 34, 36, 38, 40, 44, 48, 52, 56, 60}},
    {UIFontTextStyleTitle1, Font::regular, {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58}},
    {UIFontTextStyleTitle2, Font::regular, {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56}},
    {UIFontTextStyleTitle3, Font::regular, {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55}},
    {UIFontTextStyleHeadline, Font::semibold, {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53}},
    {UIFontTextStyleBody, Font::regular, {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53}},
    {UIFontTextStyleCallout, Font::regular, {13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 44, 51}},
    {UIFontTextStyleSubheadline, Font::regular, {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49}},
    {UIFontTextStyleFootnote, Font::regular, {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44}},
    {UIFontTextStyleCaption1, Font::regular, {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43}},
    {UIFontTextStyleCaption2, Font::regular, {11, 11, 11, 11, 13, 15, 17, 20, 24, 29, 34, 40}},
};

// One category with its two accepted spellings; the long one is also what nameOfSizeCategory()
// returns.
struct CategoryName {
    PreferredFont::SizeCategory category;
    std::string_view name;
    std::string_view shortName;
};

// A row left out would still compile: the array would end in a zeroed entry, extraSmall with empty
// names.
constexpr CategoryName kCategoryNames[kCategories] = {
    {PreferredFont::SizeCategory::extraSmall, "extra-small", "xs"},
    {PreferredFont::SizeCategory::small, "small", "s"},
    {PreferredFont::SizeCategory::medium, "medium", "m"},
    {PreferredFont::SizeCategory::large, "large", "l"},
    {PreferredFont::SizeCategory::extraLarge, "extra-large", "xl"},
    {PreferredFont::SizeCategory::extraExtraLarge, "extra-extra-large", "xxl"},
    {PreferredFont::SizeCategory::extraExtraExtraLarge, "extra-extra-extra-large", "xxxl"},
    {PreferredFont::SizeCategory::accessibilityMedium, "accessibility-medium", "ax1"},
    {PreferredFont::SizeCategory::accessibilityLarge, "accessibility-large", "ax2"},
    {PreferredFont::SizeCategory::accessibilityExtraLarge, "accessibility-extra-large", "ax3"},
    {PreferredFont::SizeCategory::accessibilityExtraExtraLarge, "accessibility-extra-extra-large", "ax4"},
    {PreferredFont::SizeCategory::accessibilityExtraExtraExtraLarge, "accessibility-extra-extra-extra-large", "ax5"},
};

// Compares the text exactly, case included: "body" is found, "Body" is not. Null for an unknown
// style.
const StyleSizes* findStyle(TextStyle style)
{
    for (const StyleSizes& entry : kStyles) {
        if (entry.style == style) {
            return &entry;
        }
    }
    return nullptr;
}

// Dereferences without a check, so the body row must stay in kStyles.
const StyleSizes& bodyStyle()
{
    return *findStyle(UIFontTextStyleBody);
}

// -1: no override.
std::atomic<int> gOverride{-1};

// Names compare without regard to case or hyphens, so "extra-large",
// "extraLarge" and "ExtraLarge" all name one category.
bool sameCategoryName(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < a.size() && a[i] == '-') ++i;
        while (j < b.size() && b[j] == '-') ++j;
        // Hyphens are skipped on both sides first, so trailing ones do not count. The names match
        // only if both end together: "l" against "large" stops here with "arge" left over, and
        // fails.
        if (i == a.size() || j == b.size()) {
            return i == a.size() && j == b.size();
        }
        // The casts matter because std::tolower is undefined for negative values, which a plain
        // char above 0x7F can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j]))) {
            return false;
        }
        ++i;
        ++j;
    }
}

} // namespace

Font PreferredFont::preferredFontForTextStyle(TextStyle style)
{
    return preferredFontForTextStyle(style, sizeCategory());
}

Font PreferredFont::preferredFontForTextStyle(TextStyle style, SizeCategory category)
{
    const StyleSizes* entry = findStyle(style);
    // An unknown style still gets a font, the body's size and weight; pointSizeForTextStyle()
    // reports the same case as none instead.
    if (entry == nullptr) {
        entry = &bodyStyle();
    }
    // For example, headline at large is index 3: 17 points, semibold.
    return Font(Font::defaultFamily(), entry->points[static_cast<int>(category)], entry->weight);
}

std::optional<double> PreferredFont::pointSizeForTextStyle(TextStyle style, SizeCategory category)
{
    const StyleSizes* entry = findStyle(style);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return entry->points[static_cast<int>(category)];
}

PreferredFont::SizeCategory PreferredFont::sizeCategory()
{
    const int overridden = gOverride.load(std::memory_order_acquire);
    // Zero is a real category, extraSmall, which is why the absence of an override is -1.
    if (overridden >= 0) {
        return static_cast<SizeCategory>(overridden);
    }
    const char* env = std::getenv("CORVALA_TEXT_SIZE");
    // A variable set to nothing counts as unset and is not reported.
    if (env == nullptr || env[0] == '\0') {
        return SizeCategory::large;
    }
    if (const auto named = sizeCategoryNamed(env)) {
        return *named;
    }
    // One flag for the process: a second, different unknown name later on is not reported either.
    static std::once_flag reported;
    std::call_once(reported, [env] {
        std::cerr << "corvala: CORVALA_TEXT_SIZE=\"" << env << "\" is no text size; using \"large\"\n";
    });
    return SizeCategory::large;
}

void PreferredFont::setSizeCategory(std::optional<SizeCategory> category)
{
    gOverride.store(category ? static_cast<int>(*category) : -1, std::memory_order_release);
}

// The first match in table order wins. An empty name, or one of hyphens alone, matches no entry
// and gives none.
std::optional<PreferredFont::SizeCategory> PreferredFont::sizeCategoryNamed(std::string_view name)
{
    for (const CategoryName& entry : kCategoryNames) {
        if (sameCategoryName(name, entry.name) || sameCategoryName(name, entry.shortName)) {
            return entry.category;
        }
    }
    return std::nullopt;
}

// `category` must be one of the enumerators, since it is used as an index without a check.
std::string_view PreferredFont::nameOfSizeCategory(SizeCategory category)
{
    return kCategoryNames[static_cast<int>(category)].name;
}

std::vector<std::string_view> PreferredFont::sizeCategoryNames()
{
    // The views point at string literals, so they outlive the returned vector.
    std::vector<std::string_view> names;
    for (const CategoryName& entry : kCategoryNames) names.push_back(entry.name);
    for (const CategoryName& entry : kCategoryNames) names.push_back(entry.shortName);
    return names;
}

} // namespace Platform
