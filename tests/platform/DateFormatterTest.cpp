// Patterns from templates, styles, and formatting in a zone.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/DateFormatter.h"
#include "platform/TimeZone.h"

namespace {

// Locale data may put a narrow or ordinary no-break space before AM or PM. Turning both into plain
// spaces lets the expected texts be typed normally.
std::string spaced(std::string text)
{
    for (const std::string& special : {std::string("\u202F"), std::string("\u00A0")}) {
        // Each special space takes several bytes in UTF-8, so its full size is replaced. Searching
        // again from the start ends, because a plain space never forms a new match.
        for (auto at = text.find(special); at != std::string::npos; at = text.find(special)) {
            text.replace(at, special.size(), " ");
        }
    }
    return text;
}

TEST(DateFormatter, PatternsFromTemplates)
{
    struct Case {
        const char* dateTemplate;
        const char* locale;
        const char* expected;
    };
    // "j" stands for the hour as the locale prefers it: "h" in en_US, "HH" in de_DE and fr_FR.
    // Where the clock has 24 hours the "a" is dropped along with its space, so "j:mm a zzz"
    // becomes "HH:mm zzz".
    const Case cases[] = {
        {"j:mm a", "en_US", "h:mm a"},         {"j:mm a", "de_DE", "HH:mm"},       {"j:mm a", "fr_FR", "HH:mm"},
        {"j:mm:ss a", "en_US", "h:mm:ss a"},   {"j:mm:ss a", "de_DE", "HH:mm:ss"}, {"j:mm a zzz", "de_DE", "HH:mm zzz"},
        {"j:mm a zzz", "en_US", "h:mm a zzz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            spaced(Platform::DateFormatter::dateFormatFromTemplate(c.dateTemplate, 0, Platform::Locale(c.locale))),
            c.expected)
            << c.dateTemplate << " in " << c.locale;
    }
}

TEST(DateFormatter, FormatsInTheZoneGivenPerCall)
{
    Platform::DateFormatter formatter;
    formatter.setLocale(Platform::Locale("en_US"));
    formatter.setDateFormat("HH:mm:ss zzz");
    const Platform::Date noonUTC(12 * 3600.0); // 2001-01-01 12:00:00 UTC
    EXPECT_EQ(formatter.stringFromDate(noonUTC, Platform::TimeZone::timeZoneWithName("UTC")), "12:00:00 UTC");
    // Noon UTC plus 5:45 is 17:45. The zone has no short name in en_US, so "zzz" gives the offset;
    // New York in January is five hours behind and has the name EST.
    EXPECT_EQ(formatter.stringFromDate(noonUTC, Platform::TimeZone::timeZoneWithName("Asia/Kathmandu")),
              "17:45:00 GMT+5:45");
    EXPECT_EQ(formatter.stringFromDate(noonUTC, Platform::TimeZone::timeZoneWithName("America/New_York")),
              "07:00:00 EST");
    // The zone stays with the formatter for later calls.
    EXPECT_EQ(formatter.stringFromDate(noonUTC), "07:00:00 EST");
    // A pattern change takes effect.
    formatter.setDateFormat("H");
    // A single "H" has no leading zero, and the hour is still New York's: the new pattern leaves
    // the zone as it was.
    EXPECT_EQ(formatter.stringFromDate(noonUTC), "7");
}

TEST(DateFormatter, TimeStyles)
{
    struct Case {
        const char* locale;
        Platform::DateFormatter::Style style;
        const char* expected;
    };
    const Case cases[] = {
        {"en_US", Platform::DateFormatter::Style::mediumStyle, "1:02:03 PM"},
        {"de_DE", Platform::DateFormatter::Style::mediumStyle, "13:02:03"},
        {"en_US", Platform::DateFormatter::Style::shortStyle, "1:02 PM"},
        {"en_US", Platform::DateFormatter::Style::none, ""},
    };
    // 13:02:03 UTC on 2001-01-01, an afternoon hour, so that 12-hour and 24-hour texts differ.
    const Platform::Date at(13 * 3600.0 + 2 * 60.0 + 3.0);
    for (const Case& c : cases) {
        // A new formatter for each row, so that no locale or style carries over from the one
        // before.
        Platform::DateFormatter formatter;
        formatter.setLocale(Platform::Locale(c.locale));
        formatter.setTimeStyle(c.style);
        EXPECT_EQ(spaced(formatter.stringFromDate(at, Platform::TimeZone::timeZoneWithName("UTC"))), c.expected)
            << c.locale << " style " << static_cast<int>(c.style);
    }
}

TEST(DateFormatter, InstantsFromJulianDatesLandOnTheirSecond)
{
    // 12:00:00 less a few microseconds, as a Julian date gives it back, shows 12:00:00.
    Platform::DateFormatter formatter;
    formatter.setLocale(Platform::Locale("de_DE"));
    formatter.setDateFormat("HH:mm:ss");
    // A Julian date near 2001 held in a double moves in steps of about 40 microseconds, so
    // rounding can be off by some 20, the 2e-5 used here. Cutting off the fraction would print
    // 11:59:59.
    EXPECT_EQ(formatter.stringFromDate(Platform::Date(12 * 3600.0 - 2e-5), Platform::TimeZone::timeZoneWithName("UTC")),
              "12:00:00");
}

TEST(DateFormatter, NonFiniteInstantsGiveEmptyTexts)
{
    Platform::DateFormatter formatter;
    // With a style set, a finite instant would give a text, so the empty results below come from
    // the instant and not from a missing format.
    formatter.setTimeStyle(Platform::DateFormatter::Style::mediumStyle);
    EXPECT_EQ(formatter.stringFromDate(Platform::Date(std::nan(""))), "");
    EXPECT_EQ(formatter.stringFromDate(Platform::Date(1.0 / 0.0)), "");
}

} // namespace
