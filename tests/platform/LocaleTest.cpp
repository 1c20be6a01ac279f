// The current locale from the environment, its override, and number
// punctuation.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Locale.h"

namespace {

// Each test starts with the three variables unset and no override, and the user's environment is
// put back afterwards, so results depend neither on the machine nor on the order of tests.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The flag tells a variable that was set but empty from one that was unset, so that
            // each is restored as it was. The value is copied before unsetenv can invalidate it.
            _saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
            unsetenv(name);
        }
        Platform::Locale::resetCurrentLocale();
    }
    // Runs after a failed assertion too. _saved[i] belongs to kNames[i], because SetUp filled it
    // in that order.
    void TearDown() override
    {
        for (size_t i = 0; i < 3; ++i) {
            if (_saved[i].first) {
                setenv(kNames[i], _saved[i].second.c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
        Platform::Locale::resetCurrentLocale();
    }
    // The order is that of precedence, and also that of the columns in the test below.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::pair<bool, std::string>> _saved;
};

TEST_F(LocaleEnvironment, FirstNonEmptyOfLcAllLcTimeAndLang)
{
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* expected;
    };
    // An empty value is passed over like an unset one, but "C" is a real choice: in LC_ALL it
    // beats a German LANG and gives en_US_POSIX. The codeset and modifier are cut off, so
    // de_AT.ISO-8859-1@euro gives de_AT.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "en_US_POSIX"},       {nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR"}, {"ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "ja_JP"},
        {"", "", "de_AT.ISO-8859-1@euro", "de_AT"},       {nullptr, nullptr, "C", "en_US_POSIX"},
        {nullptr, nullptr, "POSIX", "en_US_POSIX"},       {nullptr, nullptr, "C.UTF-8", "en_US_POSIX"},
        {"C", nullptr, "de_DE.UTF-8", "en_US_POSIX"},
    };
    for (const Case& c : cases) {
        const char* values[3] = {c.lcAll, c.lcTime, c.lang};
        for (size_t i = 0; i < 3; ++i) {
            // A null pointer stands for unset and "" for set but empty. Unsetting matters, since
            // the previous row's values are still there.
            if (values[i]) {
                setenv(kNames[i], values[i], 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
        // Nothing is reset between rows, so without an override currentLocale must follow the
        // environment at each call, not keep its first answer.
        EXPECT_EQ(Platform::Locale::currentLocale().localeIdentifier(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcTime ? c.lcTime : "-") << " / " << (c.lang ? c.lang : "-");
    }
}

TEST_F(LocaleEnvironment, OverrideWinsUntilReset)
{
    setenv("LANG", "de_DE.UTF-8", 1);
    Platform::Locale::setCurrentLocale(Platform::Locale("fr_FR"));
    EXPECT_EQ(Platform::Locale::currentLocale().localeIdentifier(), "fr_FR");
    // After the reset the locale comes from LANG again, which was set before the override and
    // stayed hidden behind it.
    Platform::Locale::resetCurrentLocale();
    EXPECT_EQ(Platform::Locale::currentLocale().localeIdentifier(), "de_DE");
}

TEST(Locale, IdentifiersAreCleanedAndSplit)
{
    EXPECT_EQ(Platform::Locale("de-DE").localeIdentifier(), "de_DE");
    EXPECT_EQ(Platform::Locale("de_DE.UTF-8").localeIdentifier(), "de_DE");
    EXPECT_EQ(Platform::Locale("pt_BR").languageCode(), "pt");
    EXPECT_EQ(Platform::Locale("pt_BR").countryCode(), "BR");
    EXPECT_EQ(Platform::Locale("fr").countryCode(), "");
    // Equality goes by the cleaned identifier, so the hyphen makes no difference.
    EXPECT_EQ(Platform::Locale("de_DE"), Platform::Locale("de-DE"));
    EXPECT_NE(Platform::Locale("de_DE"), Platform::Locale("de_AT"));
}

TEST(Locale, NumberPunctuation)
{
    struct Case {
        const char* locale;
        const char* decimal;
        const char* grouping;
    };
    // de_CH differs from de_DE, so the language alone does not decide. The French and Swiss
    // grouping marks take three bytes each in UTF-8, which is why separators are strings and not
    // single characters.
    const Case cases[] = {
        {"en_US", ".", ","},      {"de_DE", ",", "."},       {"fr_FR", ",", "\u202F"},
        {"de_CH", ".", "\u2019"}, {"en_US_POSIX", ".", ","},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::Locale(c.locale).decimalSeparator(), c.decimal) << c.locale;
        EXPECT_EQ(Platform::Locale(c.locale).groupingSeparator(), c.grouping) << c.locale;
    }
}

} // namespace
