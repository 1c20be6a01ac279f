#include "format/Format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>
#include <string>
#include <vector>

#include "format/UserLocale.h"
#include "platform/Bundle.h"
#include "platform/Locale.h"

namespace {

// Duration phrases come from the English table of the source tree,
// whatever the machine's language (set before the table is first read).
const bool gEnglish = [] {
    setenv("LANGUAGE", "en", 1);
    Platform::Bundle::mainBundle().setResourcesDirectory(CORVALA_SOURCE_RESOURCES_DIR);
    return true;
}();

std::locale localeFor(const char* identifier)
{
    return std::locale(std::locale::classic(), new Application::usernumpunct(Platform::Locale(identifier)));
}

// The decimal point the user's locale writes (texts below are built with it
// so that they hold on any machine).
std::string userPoint()
{
    return std::string(1, std::use_facet<std::numpunct<char>>(Application::currentUserLocale()).decimal_point());
}

} // namespace

TEST(Format, ToPrecisionInLocales)
{
    struct Case {
        const char* locale;
        double value;
        int digits;
        const char* want;
    };
    const Case cases[] = {
        {"en_US", 1234.5, 2, "1,200"},    // integer branch, grouped
        {"en_US", 1234.5, 6, "1,234.50"}, // five digits written, one zero appended
        {"en_US", -1234.4, 2, "-1,200"},
        {"en_US", 0.5, 3, "0.50"}, // the leading zero counts
        {"en_US", 100, 3, "100"},
        {"en_US", 1, 1, "1"},
        {"en_US", 1, 3, "1.00"},
        {"en_US", 9.96, 2, "10"},
        {"en_US", 2.5, 1, "3"}, // halves away from zero
        {"en_US", -2.5, 1, "-3"},
        {"en_US", 0.000123456, 3, "0.000123"},
        {"en_US", 1234567890, 3, "1,230,000,000"}, // a = 10: still the integer branch
        {"en_US", 12345678901, 3, "1.23e+10"},     // a = 11: floating-point branch
        {"en_US", 123456, 10, "123,456.0000"},
        {"en_US", 150000000000, 2, "1.5e+11"},
        {"en_US", 1e-5, 2, "1e-05"}, // no padding with an exponent
        {"en_US", 0, 3, "0.000000"},
        {"en_US", 12.3, 0, "12.300000"},
        {"en_US", 12.3, -2, "12.300000"},
        {"en_US", 5e-324, 2, "4.9e-324"}, // the scale overflows: no rounding step
        {"en_US", std::numeric_limits<double>::quiet_NaN(), 3, "nan"},
        {"en_US", std::numeric_limits<double>::infinity(), 3, "inf"},
        {"en_US", -std::numeric_limits<double>::infinity(), 3, "-inf"},
        {"fr_FR", 1234.5, 6, "1 234,50"}, // narrow no-break space becomes a space
        {"fr_FR", 0.5, 3, "0,50"},
        {"fr_FR", 150000000000, 2, "1,5e+11"},
        {"de_DE", 1234.5, 6, "1.234,50"},
        {"ar_EG", 0.5, 3, "0.50"}, // U+066B is written as ".", and padded as such
        {"ar_EG", 1234.5, 2, "1 200"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format::toPrecision(c.value, c.digits, localeFor(c.locale)), c.want)
            << c.locale << " " << c.value << " with " << c.digits << " digits";
    }
}

TEST(Format, ToPrecisionBeyondSixtyFourBitRounding)
{
    // s·x past 2^63 cannot be rounded as an integer; the value is kept.
    const std::locale en = localeFor("en_US");
    const std::string big = Format::toPrecision(1e300, 30, en);
    EXPECT_EQ(big.rfind("1.0000000000", 0), 0u) << big;
    EXPECT_NE(big.find("e+300"), std::string::npos) << big;
    const std::string many = Format::toPrecision(123.456, 20, en);
    EXPECT_EQ(many.rfind("123.456", 0), 0u) << many;
}

TEST(Format, ToPrecisionUsesTheUserLocale)
{
    EXPECT_EQ(Format::toPrecision(0.5, 3), "0" + userPoint() + "50");
}

// The current locale as it stands at each call: set after start-up (as the
// host's --locale sets it), it decides every number from then on.
TEST(Format, NumbersFollowTheCurrentLocaleWhenItIsSetLater)
{
    ASSERT_TRUE(gEnglish);
    struct Case {
        const char* locale;
        const char* number;
        const char* duration; // 9.4 minutes
    };
    const Case cases[] = {
        {"de_DE", "1.234,5", "9,4 min"},
        {"fr_FR", "1 234,5", "9,4 min"},
        {"en_US", "1,234.5", "9.4 min"},
        {"ja_JP", "1,234.5", "9.4 min"},
    };
    for (const Case& c : cases) {
        Platform::Locale::setCurrentLocale(Platform::Locale(c.locale));
        EXPECT_EQ(Format::toPrecision(1234.5, 5), c.number) << c.locale;
        EXPECT_EQ(Format::formatElapsedTime(9.4 / 1440, 2), c.duration) << c.locale;
    }
    Platform::Locale::resetCurrentLocale();
}

TEST(Format, ToPrettyPrecisionWritesPowersOfTen)
{
    const std::string p = userPoint();
    struct Case {
        double value;
        int digits;
        std::string want;
    };
    const Case cases[] = {
        {150000000000, 2, "1" + p + "5 \u2715 10\u00B9\u00B9"},
        {1e-5, 2, "1 \u2715 10\u207B\u2070\u2075"}, // leading zero of the exponent stays
        {1.23456789e-7, 9, "1" + p + "23456789 \u2715 10\u207B\u2070\u2077"},
        {1e234, 1, "1 \u2715 10\u00B2\u00B3\u2074"},
        {1e-156, 1, "1 \u2715 10\u207B\u00B9\u2075\u2076"},
        {1e89, 1, "1 \u2715 10\u2078\u2079"},
        {-2e20, 1, "-2 \u2715 10\u00B2\u2070"},
        {0.5, 3, "0" + p + "50"}, // no exponent: unchanged
        {0, 2, "0" + p + "000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format::toPrettyPrecision(c.value, c.digits), c.want) << c.value << " with " << c.digits;
    }
}

TEST(Format, FormatElapsedTimePicksTheUnit)
{
    ASSERT_TRUE(gEnglish);
    const std::string p = userPoint();
    const double second = 1.0 / 86400;
    struct Case {
        const char* name;
        double days;
        int digits;
        std::string want;
    };
    const Case cases[] = {
        {"zero", 0, 2, "0"},
        {"50 ms", 0.05 * second, 2, "50 ms"},
        {"negative 50 ms", -0.05 * second, 2, "-50 ms"},
        {"tiny", 1e-9, 2, "0" + p + "086 ms"},
        {"0.1 s is seconds", 1.1574074074074074e-6, 2, "0" + p + "1 sec"}, // the leading 0 counts
        {"119 s", 119 * second, 2, "120 sec"},
        {"120 s is minutes", 120 * second, 2, "2" + p + "0 min"},
        {"one hour", 1.0 / 24, 2, "60 min"},
        {"minus half an hour", -0.5 / 24, 2, "-30 min"},
        {"three hours", 0.125, 2, "3" + p + "0 hr"},
        {"ten days", 10, 2, "10 days"},
        {"729 days", 729, 2, "730 days"},
        {"730.5 days is years", 730.5, 2, "2" + p + "0 years"},
        {"1000 days", 1000, 2, "2" + p + "7 years"},
        {"minus 1000 days", -1000, 2, "-2" + p + "7 years"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format::formatElapsedTime(c.days, c.digits), c.want) << c.name;
    }
}

TEST(Format, SubstituteTextsPutsTextsInOrderOrByNumberAndNothingElse)
{
    struct Case {
        const char* format;
        std::vector<std::string> texts;
        const char* want;
    };
    const Case cases[] = {
        {"In %1$s, at %2$s", {"15 min", "8:04 PM"}, "In 15 min, at 8:04 PM"},
        {"%2$s, dans %1$s", {"15 min", "20:04"}, "20:04, dans 15 min"},
        {"%s and %s", {"a", "b"}, "a and b"},
        {"%s sec", {"5"}, "5 sec"},
        {"100%% %s", {"x"}, "100% x"},
        // What has no text, or is no text conversion, stays as it stands.
        {"%s %s", {"a"}, "a %s"},
        {"%3$s %d %n %", {"a", "b"}, "%3$s %d %n %"},
        {"%1$s%1$s", {"a"}, "aa"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Format::substituteTexts(c.format, c.texts), c.want) << c.format;
}

TEST(Format, StringfDeliversTextsOfAnyLength)
{
    for (std::size_t length : {0u, 1u, 511u, 512u, 513u, 5000u}) {
        const std::string text(length, 'a');
        EXPECT_EQ(Format::stringf("%s", text.c_str()), text) << length;
        EXPECT_EQ(Format::stringf(std::string("%s"), text.c_str()), text) << length;
        EXPECT_EQ(Format::stringf("%s|%d", text.c_str(), 42), text + "|42") << length;
    }
    EXPECT_EQ(Format::stringf("%600d", 7), std::string(599, ' ') + "7");
    EXPECT_EQ(Format::stringf(std::string("%s-%d-%.2f"), "a", 5, 1.5), "a-5-1.50");
    EXPECT_EQ(Format::stringf(std::string("100%%")), "100%");
    EXPECT_EQ(Format::stringf(Format::kilometersPerHourFormat, "12"), "12 km/h");
}

namespace {
std::string viaVprintf(std::string out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Format::vprintf(out, format, arguments);
    va_end(arguments);
    return out;
}
} // namespace

TEST(Format, VprintfReplacesTheOutputAndFailsToEmpty)
{
    EXPECT_EQ(viaVprintf("old", "%d-%s", 3, "x"), "3-x");
    EXPECT_EQ(viaVprintf("old", "%s", std::string(1000, 'b').c_str()), std::string(1000, 'b'));
    EXPECT_EQ(viaVprintf("old", nullptr), "");
    // A wide character the C locale cannot write: printf reports an error.
    EXPECT_EQ(viaVprintf("old", "%ls", L"\u00e9"), "");
    EXPECT_EQ(Format::stringf("%ls", L"\u00e9"), "");
}

TEST(Format, KeyTablesAndSpeedFormat)
{
    EXPECT_EQ(Format::kilometersPerHourFormat, "%s km/h");
    EXPECT_EQ(Format::minutesAndSecondsKeys[0][0], "Now");
    EXPECT_EQ(Format::daysAndHoursKeys[2][1], "LONG_TIME_DAYS_HOUR");
    EXPECT_EQ(Format::hoursAndMinutesKeys[1][2], "LONG_TIME_HOUR_MINUTES");
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(Format::daysAndHoursKeys[0][column].empty());
        EXPECT_TRUE(Format::hoursAndMinutesKeys[0][column].empty());
    }
}
