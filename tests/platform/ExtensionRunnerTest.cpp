// The runner's layout of the widget: the card is at least its least width,
// and wider when the label's longest line needs it, so that each line of
// the text stays one line, at every text size.
#include <gtest/gtest.h>

#include <string>

#include "platform/ExtensionRunner.h"
#include "platform/PreferredFont.h"

namespace {

using Platform::ExtensionRunner;
using Platform::PreferredFont;

TEST(ExtensionRunnerTest, EachLineOfTheLabelStaysOneLineAndTheCardGrowsForIt)
{
    ExtensionRunner runner(ExtensionRunner::ExtensionInfo{"MainInterface", nullptr, nullptr});
    // No principal class: no controller, but the views are there.
    EXPECT_FALSE(runner.loadPrincipalController());
    ASSERT_TRUE(runner.label());
    struct Row {
        const char* what;
        std::string text;
        int lines;
    };
    const Row rows[] = {
        {"short lines", "Sunrise 6:42 AM\nSunset 5:38 PM", 2},
        {"a zone's offset text",
         "Sonnenuntergang 03:11 GMT+13:45\nSonnenaufgang 19:02 GMT+13:45\nMondaufgang 00:45 GMT+13:45\n"
         "Monduntergang 21:49 GMT+13:45",
         4},
        {"one long line", std::string(60, 'x') + " " + std::string(40, 'y'), 1},
    };
    for (const auto category : {PreferredFont::SizeCategory::large, PreferredFont::SizeCategory::extraSmall,
                                PreferredFont::SizeCategory::accessibilityExtraExtraExtraLarge}) {
        runner.label()->setFont(PreferredFont::preferredFontForTextStyle(Platform::UIFontTextStyleBody, category));
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + " at " + std::string(PreferredFont::nameOfSizeCategory(category)));
            runner.label()->setAttributedText(Platform::AttributedString(row.text));
            const Platform::Size card = runner.layoutViews();
            const Platform::Rect label = runner.label()->frame();
            EXPECT_EQ(runner.label()->lineCountThatFits(label.size.width), row.lines);
            EXPECT_GE(card.width, ExtensionRunner::kWidgetMinimumWidth);
            EXPECT_GE(card.width, label.origin.x + label.size.width + ExtensionRunner::kMargin);
            EXPECT_GE(label.size.height, runner.label()->sizeThatFits(label.size.width).height);
        }
    }
    // Lines that fit leave the card at its least width.
    runner.label()->setFont(
        PreferredFont::preferredFontForTextStyle(Platform::UIFontTextStyleBody, PreferredFont::SizeCategory::large));
    runner.label()->setAttributedText(Platform::AttributedString("Sunrise 6:42 AM"));
    EXPECT_EQ(runner.layoutViews().width, ExtensionRunner::kWidgetMinimumWidth);
}

} // namespace
