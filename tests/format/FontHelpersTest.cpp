/*
 * Checks that fonts for text styles grow with the user's size category only up to a cap for each
 * style. The expected size is worked out from the platform's own preferred font at the same
 * category, so the tests compare two results rather than list every size. The size category is
 * shared by the whole process: each test sets it before asking for a font, and the fixture clears
 * it afterwards.
 */
#include "format/FontHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Category = Platform::PreferredFont::SizeCategory;

namespace {

// Holds only while the enumerators run from 0 without gaps and this one is the last; the loop
// below casts each index back to a category.
constexpr int kCategoryCount = static_cast<int>(Category::accessibilityExtraExtraExtraLarge) + 1;

class FontHelpersAtEveryCategory : public ::testing::Test {
protected:
    void TearDown() override { Platform::PreferredFont::setSizeCategory(std::nullopt); }
};

} // namespace

TEST_F(FontHelpersAtEveryCategory, CapsFollowTheTable)
{
    struct Case {
        Platform::TextStyle style;
        // Empty means the style has no cap and keeps its preferred size at every category.
        std::optional<double> cap;
    };
    const Case cases[] = {
        {Platform::UIFontTextStyleTitle1, 42},
        {Platform::UIFontTextStyleTitle2, 33},
        {Platform::UIFontTextStyleTitle3, 30},
        {Platform::UIFontTextStyleHeadline, 25},
        {Platform::UIFontTextStyleSubheadline, 22},
        {Platform::UIFontTextStyleBody, 25},
        {Platform::UIFontTextStyleCallout, 24},
        {Platform::UIFontTextStyleFootnote, 19},
        {Platform::UIFontTextStyleCaption1, 18},
        {Platform::UIFontTextStyleCaption2, 16},
        {Platform::UIFontTextStyleLargeTitle, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontHelpers::pointSizeLimitForTextStyle(c.style), c.cap) << c.style;
        for (int i = 0; i < kCategoryCount; ++i) {
            const auto category = static_cast<Category>(i);
            Platform::PreferredFont::setSizeCategory(category);
            const Platform::Font preferred = Platform::PreferredFont::preferredFontForTextStyle(c.style);
            const Platform::Font limited = FontHelpers::limitedPreferredFontForTextStyle(c.style);
            // A cap only ever lowers a size. Body at large is 17, under its cap of 25, and stays
            // 17; at the largest category it stops at 25.
            const double want = c.cap ? std::min(preferred.pointSize(), *c.cap) : preferred.pointSize();
            EXPECT_EQ(limited.pointSize(), want) << c.style << " at " << i;
            // Capping may change the size but not the family or weight.
            EXPECT_EQ(limited.familyName(), preferred.familyName());
            EXPECT_EQ(limited.weight(), preferred.weight());
        }
    }
}

TEST_F(FontHelpersAtEveryCategory, BodyStopsAtTwentyFivePoints)
{
    Platform::PreferredFont::setSizeCategory(Category::large);
    EXPECT_EQ(FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody).pointSize(), 17);
    Platform::PreferredFont::setSizeCategory(Category::accessibilityExtraExtraExtraLarge);
    EXPECT_EQ(FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody).pointSize(), 25);
    // The large title has no cap, so it reaches 60 at the category where body stops at 25.
    EXPECT_EQ(FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleLargeTitle).pointSize(), 60);
}

TEST_F(FontHelpersAtEveryCategory, ExplicitLimit)
{
    Platform::PreferredFont::setSizeCategory(Category::large);
    struct Case {
        double limit;
        double want;
    };
    // Body is 17 points at this category, so the limits lie below, at and above it: 10 shrinks the
    // font, while 30 does not enlarge it.
    const Case cases[] = {
        {10, 10},
        {17, 17},
        {30, 17},
        {std::numeric_limits<double>::infinity(), 17},
        {std::numeric_limits<double>::quiet_NaN(), 17}, // no cap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontHelpers::preferredFontForTextStyle(Platform::UIFontTextStyleBody, c.limit).pointSize(), c.want)
            << c.limit;
    }
}
