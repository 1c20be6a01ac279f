#include "format/ToolboxLib.h"

#include <gtest/gtest.h>

using Tokens = std::map<std::string, std::string>;

TEST(ToolboxLib, ReplacesTokens)
{
    struct Case {
        const char* text;
        Tokens tokens;
        const char* want;
    };
    const Case cases[] = {
        {"Rise: [[time]]", {{"time", "06:12"}}, "Rise: 06:12"},
        {"[[x]][[y]]", {{"x", "1"}}, "1"},
        {"[[]]", {}, ""},
        {"[[]]", {{"", "empty name"}}, "empty name"},
        {"a]]b[[c", {{"c", "no"}}, "a]]b[[c"},
        {"[[open", {{"open", "no"}}, "[[open"},
        {"[[a]] then [[open", {{"a", "A"}}, "A then [[open"},
        {"no tokens", {{"a", "A"}}, "no tokens"},
        {"", {{"a", "A"}}, ""},
        {"[[a]]-[[a]]", {{"a", "A"}}, "A-A"},
        {"[[outer]]", {{"outer", "<[[inner]]>"}, {"inner", "in"}}, "<in>"}, // expanded in turn
        {"[[[a]]]", {{"a", "A"}, {"[a", "B"}}, "B]"},                       // the name runs from the first "[["
        {"[[a]]]]", {{"a", "A"}}, "A]]"},
        // The brought-in "[" and the next "[[" form "[[[r]]", scanned from its start: name "[r".
        {"x[[l]][[r]]", {{"l", "["}, {"r", "R"}, {"[r", "joined"}}, "xjoined"},
        {"[[h]]", {{"h", "[[x"}, {"x", "no"}}, "[[x"},
        {"[[Zeit]] \xE2\x86\x92 [[t]]", {{"Zeit", "\xE2\x8F\xB0"}, {"t", "06:12"}}, "\xE2\x8F\xB0 \xE2\x86\x92 06:12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolboxLib::stringByReplacingTokens(c.text, c.tokens), c.want) << c.text;
    }
}

TEST(ToolboxLib, SelfReferencingReplacementEnds)
{
    // "[[a]]" -> "x[[a]]": one replacement for the text's own token and the
    // documented number brought in by replacements, then the text as it is.
    const std::string once = ToolboxLib::stringByReplacingTokens("[[a]]", {{"a", "x[[a]]"}});
    EXPECT_EQ(once, std::string(ToolboxLib::maximumTokenReplacements + 1, 'x') + "[[a]]");

    // Two tokens leading to each other.
    const std::string mutual = ToolboxLib::stringByReplacingTokens("[[a]]!", {{"a", "[[b]]"}, {"b", "[[a]]"}});
    EXPECT_TRUE(mutual == "[[a]]!" || mutual == "[[b]]!") << mutual;

    // Plenty of tokens in the text itself are all replaced, whatever the bound.
    std::string many;
    for (int i = 0; i < 3 * ToolboxLib::maximumTokenReplacements; ++i) many += "[[t]]";
    EXPECT_EQ(ToolboxLib::stringByReplacingTokens(many, {{"t", "."}}),
              std::string(3 * ToolboxLib::maximumTokenReplacements, '.'));
}

TEST(ToolboxLib, StringWithSTLStringChecksUTF8)
{
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"SUNRISE", true},
        {"Lever du soleil \xC3\xA9", true},
        {"\xE6\x97\xA5\xE3\x81\xAE\xE5\x87\xBA", true},
        {"\xF0\x9F\x8C\x99", true},
        {std::string("a\0b", 3), true},
        {"\xC3", false},             // truncated
        {"\xC3\x28", false},         // bad continuation
        {"\xC0\xAF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xFF", false},
        {"\x80", false}, // lone continuation
    };
    for (const Case& c : cases) {
        const auto got = ToolboxLib::stringWithSTLString(c.bytes);
        EXPECT_EQ(got.has_value(), c.valid) << testing::PrintToString(c.bytes);
        if (got) {
            EXPECT_EQ(*got, c.bytes);
        }
    }
}
