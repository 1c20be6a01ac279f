/*
 * Checks that styled text is kept as a list of runs in a normal form, and that the colours and
 * fonts used as run attributes behave as plain values. Appending goes through the mutable text,
 * while the other text type is built whole from a list of runs or from one string. Both ways must
 * end in the same runs for equality to hold.
 */
#include "platform/AttributedString.h"

#include <gtest/gtest.h>

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/MutableAttributedString.h"

using Platform::AttributedString;
using Platform::Color;
using Platform::Font;
using Platform::MutableAttributedString;
using Platform::TextAttributes;

namespace {

TextAttributes titleStyle()
{
    return TextAttributes{Font::systemFontOfSize(17), Color::colorWithWhite(0.0, 0.5)};
}

// Same font and white level as titleStyle(); the alpha alone differs, so keeping the two styles in
// separate runs depends on the colours being compared.
TextAttributes valueStyle()
{
    return TextAttributes{Font::systemFontOfSize(17), Color::colorWithWhite(0.0, 0.8999999761581421)};
}

TEST(AttributedString, AppendingBuildsRunsInOrder)
{
    MutableAttributedString text;
    EXPECT_TRUE(text.empty());
    text.append("Sunrise ", titleStyle());
    text.append("06:12", valueStyle());
    text.append("\n");
    text.append("Sunset ", titleStyle());
    text.append("18:40", valueStyle());

    EXPECT_EQ(text.string(), "Sunrise 06:12\nSunset 18:40");
    // The length counts the bytes of the string.
    EXPECT_EQ(text.length(), text.string().size());
    ASSERT_EQ(text.runs().size(), 5u);
    EXPECT_EQ(text.runs()[1].attributes, valueStyle());
    EXPECT_FALSE(text.runs()[2].attributes.font);
    EXPECT_FALSE(text.runs()[2].attributes.foregroundColor);
}

TEST(AttributedString, RunsAreNormalised)
{
    MutableAttributedString text;
    text.append("", titleStyle()); // empty: no run
    text.append("ab", titleStyle());
    text.append("cd", titleStyle()); // same attributes: merged
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].text, "abcd");

    // The same text built differently compares equal.
    const AttributedString built({{"ab", titleStyle()}, {"", valueStyle()}, {"cd", titleStyle()}});
    // The empty piece with another style must vanish before its neighbours are merged; otherwise
    // "ab" and "cd" would stay two runs and the texts would differ.
    EXPECT_EQ(AttributedString(text), built);
    EXPECT_NE(built, AttributedString("abcd", valueStyle()));
}

TEST(AttributedString, AppendingAnotherTextAndItself)
{
    MutableAttributedString line("Moonrise ", titleStyle());
    line.appendAttributedString(AttributedString("21:03", valueStyle()));
    MutableAttributedString twice(line);
    // Source and target are one object, so the runs being read belong to the list that is growing.
    // Four runs result, since the seam joins a value style to a title style and nothing merges.
    twice.appendAttributedString(twice);
    EXPECT_EQ(twice.string(), "Moonrise 21:03Moonrise 21:03");
    EXPECT_EQ(twice.runs().size(), 4u);
    // The original is untouched.
    EXPECT_EQ(line.string(), "Moonrise 21:03");
}

TEST(Color, ComponentsAsThePlatformReportsThem)
{
    double w = -1, a = -1, r = -1, g = -1, b = -1;
    const Color grey = Color::colorWithWhite(0.25, 0.699999988079071);
    ASSERT_TRUE(grey.getWhite(&w, &a));
    EXPECT_EQ(w, 0.25);
    EXPECT_EQ(a, 0.699999988079071);
    ASSERT_TRUE(grey.getRed(&r, &g, &b, &a));
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(g, 0.25);
    EXPECT_EQ(b, 0.25);

    const Color orange = Color::colorWithRed(1.0, 0.5, 0.0, 1.0);
    w = a = -1;
    EXPECT_FALSE(orange.getWhite(&w, &a));
    EXPECT_EQ(w, -1) << "outputs are left alone when there is no white level";
    EXPECT_EQ(a, -1);
    ASSERT_TRUE(orange.getRed(&r, &g, &b, &a));
    EXPECT_EQ(r, 1.0);
    EXPECT_EQ(g, 0.5);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(a, 1.0);

    // An RGB grey has a white level.
    EXPECT_TRUE(Color::colorWithRed(0.3, 0.3, 0.3, 1).getWhite(&w, &a));
    EXPECT_EQ(w, 0.3);
    // Null outputs are allowed.
    EXPECT_TRUE(orange.getRed(nullptr, nullptr, nullptr, nullptr));

    // White as a grey level and white as RGB stay different values, although getRed() reports
    // equal red, green and blue for both.
    EXPECT_NE(Color::colorWithWhite(1, 1), Color::colorWithRed(1, 1, 1, 1));
    EXPECT_EQ(Color(), Color::colorWithWhite(0, 1));
}

TEST(Font, Description)
{
    const Font body("DejaVu Sans", 17);
    EXPECT_EQ(body.familyName(), "DejaVu Sans");
    EXPECT_EQ(body.pointSize(), 17);
    EXPECT_EQ(body.weight(), Font::regular);
    // A font made without arguments is regular DejaVu Sans at 17 points.
    EXPECT_EQ(body, Font());
    const Font larger = body.fontWithSize(25);
    EXPECT_EQ(larger.pointSize(), 25);
    EXPECT_EQ(larger.familyName(), body.familyName());
    EXPECT_NE(larger, body);
    EXPECT_EQ(Font::boldSystemFontOfSize(12).weight(), Font::bold);
    EXPECT_EQ(Font::boldSystemFontOfSize(12.5).debugDescription(), "DejaVu Sans weight=700 12.5");
}

} // namespace
