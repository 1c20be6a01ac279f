// A label's spaces are its own font's: between a Japanese title and a
// clock time the space is the Latin one, not the fallback font's wider
// space.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/Label.h"
#include "platform/MutableAttributedString.h"

namespace {

// The width of a line as the widget composes one: the title and its space
// in the title's font and colour, then the value in its own.
double widthOf(const std::string& title, const std::string& value = "")
{
    const Platform::Font font = Platform::Font::systemFontOfSize(17);
    Platform::MutableAttributedString text;
    if (!title.empty()) text.append(title, {font, Platform::Color::colorWithWhite(0.0, 0.5)});
    if (!value.empty()) text.append(value, {font, Platform::Color::colorWithWhite(0.0, 0.9)});
    Platform::Label label;
    label.setFont(font);
    label.setAttributedText(text);
    return label.sizeThatFits(std::numeric_limits<double>::infinity()).width;
}

TEST(LabelTest, ASpaceBetweenOtherScriptsIsTheLabelFontsOwn)
{
    const double latinSpace = widthOf("x x") - widthOf("xx");
    ASSERT_GT(latinSpace, 2.0);
    struct Case {
        const char* title;
        const char* value;
    };
    for (const Case& row :
         {Case{"日の出", "6:35"}, Case{"月の入り", "10:47"}, Case{"Sunrise", "6:35"}, Case{"Восход", "6:35"}}) {
        SCOPED_TRACE(row.title);
        const double space
            = widthOf(std::string(row.title) + " ", row.value) - widthOf(row.title) - widthOf("", row.value);
        EXPECT_NEAR(space, latinSpace, 1.5); // whole points; the fallback's space is 4 wider
    }
}

} // namespace
