/*
 * Runs firstInvalidUtf8 and isValidUtf8 over one table of sound and malformed byte strings. Each
 * row gives the index where the first faulty sequence starts, or npos for valid text, and the
 * boolean answer must agree with it.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, FirstInvalidByteOfEveryKindOfMalformedSequence)
{
    struct Row {
        const char* name;
        // A std::string because text may hold a NUL: the row "a\0b" passes its length 3, since a
        // plain literal would end after "a".
        std::string text;
        std::size_t firstInvalid; // std::string::npos: valid
    };
    const std::size_t valid = std::string::npos;
    // A truncated sequence is reported at its lead byte: "ok\xE2\x82" gives 2, not 4.
    const Row rows[] = {
        {"empty", "", valid},
        {"ASCII with a NUL", std::string("a\0b", 3), valid},
        {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x99", valid},
        {"the last code point", "\xF4\x8F\xBF\xBF", valid},
        {"lone continuation byte", "ab\x80", 2},
        {"lead byte without its continuation", "a\xC3(", 1},
        {"truncated at the end, two bytes", "ok\xC3", 2},
        {"truncated at the end, three bytes", "ok\xE2\x82", 2},
        {"truncated at the end, four bytes", "ok\xF0\x9F\x8C", 2},
        {"overlong two bytes", "\xC0\xAF", 0},
        {"overlong two bytes, C1", "x\xC1\xBF", 1},
        {"overlong three bytes", "\xE0\x80\xAF", 0},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0},
        {"UTF-16 surrogate", "a\xED\xA0\x80", 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0},
        {"bytes FE and FF", "\xFE\xFF", 0},
        {"the first of two faults", "\xC3\xA9\xFF\xC0", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Platform::firstInvalidUtf8(row.text), row.firstInvalid);
        EXPECT_EQ(Platform::isValidUtf8(row.text), row.firstInvalid == valid);
    }
}

} // namespace
