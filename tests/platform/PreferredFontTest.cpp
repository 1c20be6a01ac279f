/*
 * Checks how a text style and a size category together give a font, and how the category in force
 * is chosen. The first tests pass the category explicitly, so they depend on neither the
 * environment nor an override. The last one goes through process-wide state, the override and
 * CORVALA_TEXT_SIZE, and therefore has to run its steps in order and put the variable back at the
 * end. Sizes are compared as exact doubles, which works because the expected ones are whole
 * numbers.
 */
#include "platform/PreferredFont.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Platform::Font;
using Platform::PreferredFont;
using Category = Platform::PreferredFont::SizeCategory;

TEST(PreferredFont, SizesPerStyleAndCategory)
{
    struct Case {
        Platform::TextStyle style;
        Category category;
        double points;
    };
    const Case cases[] = {
        {Platform::UIFontTextStyleBody, Category::large, 17},
        {Platform::UIFontTextStyleBody, Category::extraSmall, 14},
        {Platform::UIFontTextStyleBody, Category::extraExtraExtraLarge, 23},
        {Platform::UIFontTextStyleBody, Category::accessibilityMedium, 28},
        {Platform::UIFontTextStyleBody, Category::accessibilityExtraExtraExtraLarge, 53},
        {Platform::UIFontTextStyleHeadline, Category::large, 17},
        {Platform::UIFontTextStyleLargeTitle, Category::large, 34},
        {Platform::UIFontTextStyleTitle1, Category::large, 28},
        {Platform::UIFontTextStyleTitle2, Category::large, 22},
        {Platform::UIFontTextStyleTitle3, Category::large, 20},
        {Platform::UIFontTextStyleSubheadline, Category::large, 15},
        {Platform::UIFontTextStyleCallout, Category::large, 16},
        {Platform::UIFontTextStyleFootnote, Category::large, 13},
        {Platform::UIFontTextStyleCaption1, Category::large, 12},
        {Platform::UIFontTextStyleCaption2, Category::large, 11},
        {Platform::UIFontTextStyleCaption2, Category::accessibilityExtraExtraExtraLarge, 40},
    };
    for (const Case& c : cases) {
        const Font font = PreferredFont::preferredFontForTextStyle(c.style, c.category);
        EXPECT_EQ(font.pointSize(), c.points) << c.style << " at " << PreferredFont::nameOfSizeCategory(c.category);
        // The lookup returns an optional, so comparing it with a plain number also fails when the
        // style is not found.
        EXPECT_EQ(PreferredFont::pointSizeForTextStyle(c.style, c.category), c.points) << c.style;
        EXPECT_EQ(font.familyName(), Font::defaultFamily());
    }
    // Headline and body are both 17 points at large, so the weight is what tells the two styles
    // apart.
    EXPECT_EQ(PreferredFont::preferredFontForTextStyle(Platform::UIFontTextStyleHeadline, Category::large).weight(),
              Font::semibold);
    EXPECT_EQ(PreferredFont::preferredFontForTextStyle(Platform::UIFontTextStyleBody, Category::large).weight(),
              Font::regular);
}

TEST(PreferredFont, EverySizeGrowsWithTheCategory)
{
    for (auto style :
         {Platform::UIFontTextStyleLargeTitle, Platform::UIFontTextStyleTitle1, Platform::UIFontTextStyleTitle2,
          Platform::UIFontTextStyleTitle3, Platform::UIFontTextStyleHeadline, Platform::UIFontTextStyleSubheadline,
          Platform::UIFontTextStyleBody, Platform::UIFontTextStyleCallout, Platform::UIFontTextStyleFootnote,
          Platform::UIFontTextStyleCaption1, Platform::UIFontTextStyleCaption2}) {
        // Starts again for each style, since sizes are ordered within a style and not between
        // styles.
        double previous = 0;
        // Walks the enumeration by number, which relies on its values running without gaps from 0
        // to the largest accessibility size. A category added after that one would not be visited.
        for (int i = 0; i <= static_cast<int>(Category::accessibilityExtraExtraExtraLarge); ++i) {
            const auto size = PreferredFont::pointSizeForTextStyle(style, static_cast<Category>(i));
            // Must stop the test here, because the next line dereferences the optional.
            ASSERT_TRUE(size.has_value()) << style;
            // Equal neighbours pass; what fails is a size that shrinks as the category goes up.
            EXPECT_GE(*size, previous) << style << " category " << i;
            previous = *size;
        }
    }
}

TEST(PreferredFont, UnknownStyleIsTreatedAsBody)
{
    // The two calls differ on purpose: the size lookup reports an unknown style as nullopt, while
    // the font call falls back to body. The expected 19 is not body's 17 at large, so the fallback
    // must still apply the category.
    EXPECT_EQ(PreferredFont::pointSizeForTextStyle("no-such-style", Category::large), std::nullopt);
    EXPECT_EQ(PreferredFont::preferredFontForTextStyle("no-such-style", Category::extraLarge).pointSize(), 19);
}

TEST(PreferredFont, CategoryNames)
{
    // Round trip: the name given out for a category must be read back as the same category.
    for (int i = 0; i <= static_cast<int>(Category::accessibilityExtraExtraExtraLarge); ++i) {
        const auto category = static_cast<Category>(i);
        EXPECT_EQ(PreferredFont::sizeCategoryNamed(PreferredFont::nameOfSizeCategory(category)), category);
    }
    // Short forms and long names are both accepted, and an unknown name gives nullopt rather than
    // a default.
    EXPECT_EQ(PreferredFont::sizeCategoryNamed("XL"), Category::extraLarge);
    EXPECT_EQ(PreferredFont::sizeCategoryNamed("ax5"), Category::accessibilityExtraExtraExtraLarge);
    EXPECT_EQ(PreferredFont::sizeCategoryNamed("Large"), Category::large);
    EXPECT_EQ(PreferredFont::sizeCategoryNamed("accessibilityExtraLarge"), Category::accessibilityExtraLarge);
    EXPECT_EQ(PreferredFont::sizeCategoryNamed("extraExtraLarge"), Category::extraExtraLarge);
    EXPECT_EQ(PreferredFont::sizeCategoryNamed("huge"), std::nullopt);
    EXPECT_EQ(PreferredFont::sizeCategoryNamed(""), std::nullopt);
}

TEST(PreferredFont, CategoryFromOverrideThenEnvironmentThenLarge)
{
    const char* saved = std::getenv("CORVALA_TEXT_SIZE");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv and
    // unsetenv calls below. Later on the pointer serves just to tell set from unset.
    const std::string savedValue = saved ? saved : "";

    unsetenv("CORVALA_TEXT_SIZE");
    PreferredFont::setSizeCategory(std::nullopt);
    EXPECT_EQ(PreferredFont::sizeCategory(), Category::large);
    EXPECT_EQ(PreferredFont::preferredFontForTextStyle(Platform::UIFontTextStyleBody).pointSize(), 17);

    // The variable changes after the category has already been asked for, so the answer must not
    // be kept from the first call.
    setenv("CORVALA_TEXT_SIZE", "accessibility-large", 1);
    EXPECT_EQ(PreferredFont::sizeCategory(), Category::accessibilityLarge);
    EXPECT_EQ(PreferredFont::preferredFontForTextStyle(Platform::UIFontTextStyleBody).pointSize(), 33);

    // The variable still says accessibility-large here, so getting small shows that the override
    // wins.
    PreferredFont::setSizeCategory(Category::small);
    EXPECT_EQ(PreferredFont::sizeCategory(), Category::small);
    // Without this the override would hide the environment value tested next.
    PreferredFont::setSizeCategory(std::nullopt);

    setenv("CORVALA_TEXT_SIZE", "enormous", 1);
    testing::internal::CaptureStderr();
    // Asked twice so that a repeated warning would show up in the captured text.
    EXPECT_EQ(PreferredFont::sizeCategory(), Category::large);
    EXPECT_EQ(PreferredFont::sizeCategory(), Category::large);
    const std::string messages = testing::internal::GetCapturedStderr();
    // Comes before the comparison below, which would also hold if the word were absent, as find
    // and rfind would then both return npos.
    EXPECT_NE(messages.find("enormous"), std::string::npos);
    EXPECT_EQ(messages.find("enormous"), messages.rfind("enormous")) << "reported once: " << messages;

    if (saved) {
        setenv("CORVALA_TEXT_SIZE", savedValue.c_str(), 1);
    } else {
        unsetenv("CORVALA_TEXT_SIZE");
    }
}
