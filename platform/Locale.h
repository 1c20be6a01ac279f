#pragma once
// A locale by identifier ("en_US", "de_DE", ...) and the user's current
// locale. The current locale comes from the environment the way POSIX
// programs choose their time and number conventions: the first non-empty
// of LC_ALL, LC_TIME and LANG, with codeset and modifier dropped
// ("de_DE.UTF-8@euro" is "de_DE"); "C", "POSIX" or nothing at all give
// "en_US_POSIX". setCurrentLocale() overrides the environment.

#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

class Locale {
public:
    // The longest identifier that the formatters can use: ICU keeps a
    // locale's full name in a fixed buffer, and a longer one silently gives
    // empty clock times. Callers refuse longer identifiers at the edge.
    static constexpr std::size_t kMaximumIdentifierLength = 156;

    // The root locale ("").
    Locale() = default;
    // A locale by identifier; "de-DE" and "de_DE.UTF-8" are accepted too.
    explicit Locale(const std::string& identifier);

    // The user's current locale: the override when one is set, otherwise
    // from the environment (read at each call).
    static Locale currentLocale();
    // Overrides the current locale for the whole process.
    static void setCurrentLocale(const Locale& locale);
    // Drops the override; the environment decides again.
    static void resetCurrentLocale();
    // The identifier the environment names (LC_ALL, LC_TIME, LANG), cleaned
    // as described above.
    static std::string identifierFromEnvironment();
    // The identifiers of every locale ICU has data for ("af", "de_DE", ...).
    static std::vector<std::string> availableLocaleIdentifiers();

    // Canonical identifier with underscores, such as "de_DE".
    const std::string& localeIdentifier() const { return _identifier; }
    // The two-letter (or three-letter) language code, "de" for "de_DE".
    std::string languageCode() const;
    // The country code, "DE" for "de_DE"; empty when there is none.
    std::string countryCode() const;

    // The same locale with its clock on 12 hours (1 to 12 with AM and PM,
    // ICU's hour cycle h12) or 24 (0 to 23, h23), through ICU's "hours"
    // keyword (BCP 47 "-u-hc-"), which the pattern generator follows for
    // every "j" pattern; 0 drops the keyword, back to the locale's own.
    Locale withHourCycle(int hours) const;
    // 12, 24, or 0 when the locale keeps its own.
    int hourCycle() const;

    // The numbering system the identifier asks for ("arabj" of
    // "en_US-u-nu-arabj") when ICU knows no such system; empty when it asks
    // for none or for a known one. The formatters would give no digits at
    // all for an unknown one.
    std::string unknownNumberingSystem() const;
    // The same locale with the language's own digits: its numbering system
    // dropped.
    Locale withoutNumberingSystem() const;

    // Number punctuation of the locale as UTF-8 text, from ICU's
    // DecimalFormatSymbols: "." and "," for en_US, "," and "." for de_DE,
    // "," and U+202F for fr_FR.
    std::string decimalSeparator() const;
    std::string groupingSeparator() const;

    // A whole percentage as the locale writes it, from ICU's percent
    // format: "23%" for en_US and ja_JP, "23 %" (a no-break space) for
    // de_DE, fr_FR and es_ES. "23%" where ICU has no format.
    std::string percentText(long percent) const;

    bool operator==(const Locale& other) const { return _identifier == other._identifier; }
    bool operator!=(const Locale& other) const { return !(*this == other); }

private:
    std::string _identifier;
};

} // namespace Platform
