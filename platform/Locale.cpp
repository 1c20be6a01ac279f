/*
 * Holds a locale as one canonical identifier string and builds a fresh ICU object from it for each
 * ICU query, so no ICU state is kept between calls. Identifiers given to the constructor are first
 * stripped of codeset and modifier, then canonicalised by ICU. The current locale is a
 * process-wide override when one is set, read and written under a mutex, and otherwise comes from
 * the environment. Where an ICU call reports failure through its status, the method returns a
 * plain fallback instead of an error.
 */
#include "platform/Locale.h"
#include "platform/IcuText.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/numsys.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

namespace Platform {

// ICU's capacity counts the terminating NUL, hence the + 1.
static_assert(Locale::kMaximumIdentifierLength + 1 == ULOC_FULLNAME_CAPACITY,
              "the identifier limit follows ICU's buffer for a locale's name");

namespace {

// A function-local static is built on first use, so the locale can be asked for even while other
// statics are being initialised.
std::mutex& overrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers must hold overrideMutex() for as long as they use the reference.
std::optional<Locale>& overrideSlot()
{
    static std::optional<Locale> locale;
    return locale;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "de-DE" -> "de_DE".
std::string cleanIdentifier(std::string text)
{
    // Whichever of the two marks comes first ends the identifier, so "de_DE@euro" loses its
    // modifier without having a codeset.
    const auto cut = text.find_first_of(".@");
    if (cut != std::string::npos) {
        text.erase(cut);
    }
    for (char& c : text) {
        if (c == '-') {
            c = '_';
        }
    }
    return text;
}

// Empty text stays empty, which is the root locale; text that ICU cannot parse is kept in its
// cleaned form.
std::string canonicalIdentifier(const std::string& text)
{
    const std::string cleaned = cleanIdentifier(text);
    if (cleaned.empty()) {
        return cleaned;
    }
    icu::Locale locale(cleaned.c_str());
    if (locale.isBogus()) {
        return cleaned;
    }
    return locale.getName();
}

std::string symbol(const std::string& identifier, icu::DecimalFormatSymbols::ENumberFormatSymbol which,
                   const char* fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu::Locale(identifier.c_str()), status);
    if (U_FAILURE(status)) {
        return fallback;
    }
    return toUTF8(symbols.getSymbol(which));
}

} // namespace

Locale::Locale(const std::string& identifier) : _identifier(canonicalIdentifier(identifier)) {}

std::string Locale::identifierFromEnvironment()
{
    // The first non-empty variable decides alone: LC_ALL=C.UTF-8 is cleaned to "C" and gives
    // en_US_POSIX even when LANG names de_DE.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            const std::string cleaned = cleanIdentifier(value);
            if (cleaned.empty() || cleaned == "C" || cleaned == "POSIX") {
                return "en_US_POSIX";
            }
            return cleaned;
        }
    }
    return "en_US_POSIX";
}

Locale Locale::currentLocale()
{
    {
        // The override is copied out while the lock is held; the block ends before the environment
        // is read.
        std::lock_guard<std::mutex> lock(overrideMutex());
        if (overrideSlot()) {
            return *overrideSlot();
        }
    }
    return Locale(identifierFromEnvironment());
}

void Locale::setCurrentLocale(const Locale& locale)
{
    std::lock_guard<std::mutex> lock(overrideMutex());
    overrideSlot() = locale;
}

void Locale::resetCurrentLocale()
{
    std::lock_guard<std::mutex> lock(overrideMutex());
    overrideSlot().reset();
}

std::string Locale::languageCode() const
{
    return icu::Locale(_identifier.c_str()).getLanguage();
}

std::string Locale::countryCode() const
{
    return icu::Locale(_identifier.c_str()).getCountry();
}

Locale Locale::withHourCycle(int hours) const
{
    icu::Locale locale(_identifier.c_str());
    UErrorCode status = U_ZERO_ERROR;
    // An empty value removes the keyword, so any number other than 12 and 24 returns to the
    // locale's own cycle.
    locale.setKeywordValue("hours", hours == 12 ? "h12" : hours == 24 ? "h23" : "", status);
    Locale result;
    // Set directly, because the constructor would cut the name at '@' and lose the keyword just
    // added.
    result._identifier = U_SUCCESS(status) ? locale.getName() : _identifier;
    return result;
}

int Locale::hourCycle() const
{
    char value[8] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = icu::Locale(_identifier.c_str()).getKeywordValue("hours", value, sizeof value, status);
    // Length 0 means the keyword is absent; a value too long for the buffer is a failure and also
    // counts as no choice.
    if (U_FAILURE(status) || length == 0) {
        return 0;
    }
    const std::string cycle(value, static_cast<std::size_t>(length));
    // ICU's four cycles fold into two: h11 counts as 12 and h24 as 24.
    return cycle == "h11" || cycle == "h12" ? 12 : cycle == "h23" || cycle == "h24" ? 24 : 0;
}

std::string Locale::unknownNumberingSystem() const
{
    const icu::Locale locale(_identifier.c_str());
    UErrorCode status = U_ZERO_ERROR;
    char name[ULOC_KEYWORDS_CAPACITY] = {};
    const int32_t length = locale.getKeywordValue("numbers", name, sizeof name, status);
    if (U_FAILURE(status) || length <= 0) {
        return "";
    }
    status = U_ZERO_ERROR;
    // ICU fails here for a name it does not know, and that failure is the test; the caller owns
    // the returned object.
    std::unique_ptr<icu::NumberingSystem> system(icu::NumberingSystem::createInstance(locale, status));
    return U_FAILURE(status) || !system ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

Locale Locale::withoutNumberingSystem() const
{
    icu::Locale locale(_identifier.c_str());
    UErrorCode status = U_ZERO_ERROR;
    // A null value removes the keyword; on failure the locale is returned unchanged.
    locale.setKeywordValue("numbers", nullptr, status);
    return U_FAILURE(status) ? *this : Locale(locale.getName());
}

std::string Locale::decimalSeparator() const
{
    return symbol(_identifier, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, ".");
}

std::string Locale::groupingSeparator() const
{
    return symbol(_identifier, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, ",");
}

std::string Locale::percentText(long percent) const
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createPercentInstance(icu::Locale(_identifier.c_str()), status));
    if (U_FAILURE(status) || !format) {
        return std::to_string(percent) + "%";
    }
    icu::UnicodeString text;
    // ICU's percent format multiplies by 100, so 23 goes in as 0.23 and comes out as 23 with the
    // locale's sign.
    format->format(static_cast<double>(percent) / 100.0, text);
    return toUTF8(text);
}

std::vector<std::string> Locale::availableLocaleIdentifiers()
{
    std::int32_t count = 0;
    // The array belongs to ICU and must not be freed; only the names are copied.
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    std::vector<std::string> identifiers;
    identifiers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) identifiers.emplace_back(locales[i].getName());
    return identifiers;
}

} // namespace Platform
