#pragma once
// The user's number punctuation for standard-library streams, the user's
// decimal separator, and the application's start time.
//
// Both facets take the separators of a platform locale (the current one by
// default) and keep them as single bytes: U+202F and U+00A0 (narrow and
// plain no-break space) become a space; a decimal point that is still not
// ASCII, or missing, becomes "."; a thousands separator that is still not
// ASCII, or missing, becomes a space. Digits are grouped by three.

#include <chrono>
#include <locale>
#include <string>

namespace Platform {
class Locale;
}

namespace Application {

class usernumpunct : public std::numpunct<char> {
public:
    // Punctuation of the platform's current locale.
    explicit usernumpunct(std::size_t refs = 0);
    // Punctuation of `locale`.
    explicit usernumpunct(const Platform::Locale& locale, std::size_t refs = 0);

protected:
    char do_decimal_point() const override { return _decimalPoint; }
    char do_thousands_sep() const override { return _thousandsSeparator; }
    std::string do_grouping() const override { return "\3"; }

    char _decimalPoint = '.';
    char _thousandsSeparator = ' ';
};

// As usernumpunct, but thousands are always separated by a space.
class usernumpunct_withspaces : public usernumpunct {
public:
    explicit usernumpunct_withspaces(std::size_t refs = 0);
    explicit usernumpunct_withspaces(const Platform::Locale& locale, std::size_t refs = 0);
};

// Taken during static initialisation; nothing in the system reads it.
extern const std::chrono::steady_clock::time_point g_applicationStartTime;

// std::cout's locale at start-up with the numpunct facet replaced by a
// usernumpunct (a usernumpunct_withspaces). Built during static
// initialisation, after g_applicationStartTime.
extern const std::locale userLocale;
extern const std::locale userLocaleWithSpaceSeparators;

// std::cout's locale with a usernumpunct of the platform's current locale
// as it stands at the call: the user's punctuation also when the locale
// was set after start-up (the host's --locale), which userLocale, built
// before, does not follow.
std::locale currentUserLocale();

// The current platform locale's decimal separator (UTF-8), read on the
// first call and kept for the process; empty when the locale gives none.
const char* decimalSeparator();

} // namespace Application
