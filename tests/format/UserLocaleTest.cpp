/*
 * Checks how a locale's separators become the single characters that C++ streams use. The first
 * test builds the facets from named locales and writes a number through one; the second compares
 * the process-wide locales and the stored separator with the current locale.
 */
#include "format/UserLocale.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/Locale.h"

TEST(UserLocale, SeparatorsOfLocales)
{
    struct Case {
        const char* locale;
        char decimalPoint;
        char thousands;
        const char* grouped; // 1234567.5 written with the facet
    };
    const Case cases[] = {
        {"en_US", '.', ',', "1,234,567.5"}, {"fr_FR", ',', ' ', "1 234 567,5"}, // U+202F becomes a space
        {"de_DE", ',', '.', "1.234.567,5"}, {"de_CH", '.', ' ', "1 234 567.5"}, // U+2019 is not ASCII: a space
        {"ar_EG", '.', ' ', "1 234 567.5"},                                     // U+066B and U+066C are not ASCII
    };
    for (const Case& c : cases) {
        const Platform::Locale locale(c.locale);
        // A reference count of 1 keeps a std::locale from deleting the facet, which lives on the
        // stack here.
        const Application::usernumpunct facet(locale, 1);
        EXPECT_EQ(facet.decimal_point(), c.decimalPoint) << c.locale;
        EXPECT_EQ(facet.thousands_sep(), c.thousands) << c.locale;
        // The byte 3, not the digit '3': groups of three, repeated to the left.
        EXPECT_EQ(facet.grouping(), "\3") << c.locale;

        const Application::usernumpunct_withspaces spaced(locale, 1);
        EXPECT_EQ(spaced.decimal_point(), c.decimalPoint) << c.locale;
        EXPECT_EQ(spaced.thousands_sep(), ' ') << c.locale;
        EXPECT_EQ(spaced.grouping(), "\3") << c.locale;

        std::ostringstream out;
        // Made with new and no count, so the std::locale owns the facet and deletes it.
        out.imbue(std::locale(std::locale::classic(), new Application::usernumpunct(locale)));
        // 1234567.5 has eight significant digits; the default of six would give an exponent form.
        out.precision(8);
        out << 1234567.5;
        EXPECT_EQ(out.str(), c.grouped) << c.locale;
    }
}

TEST(UserLocale, GlobalsFollowTheCurrentLocale)
{
    const Platform::Locale current = Platform::Locale::currentLocale();
    const Application::usernumpunct expected(current, 1);
    const auto& facet = std::use_facet<std::numpunct<char>>(Application::userLocale);
    EXPECT_EQ(facet.decimal_point(), expected.decimal_point());
    EXPECT_EQ(facet.thousands_sep(), expected.thousands_sep());
    EXPECT_EQ(facet.grouping(), "\3");
    const auto& spaced = std::use_facet<std::numpunct<char>>(Application::userLocaleWithSpaceSeparators);
    EXPECT_EQ(spaced.decimal_point(), expected.decimal_point());
    EXPECT_EQ(spaced.thousands_sep(), ' ');

    // The whole separator text, which may be several bytes long, unlike the facet's one char.
    EXPECT_EQ(std::string(Application::decimalSeparator()), current.decimalSeparator());
    EXPECT_EQ(Application::decimalSeparator(), Application::decimalSeparator()); // one stored text

    EXPECT_LE(Application::g_applicationStartTime, std::chrono::steady_clock::now());
}
