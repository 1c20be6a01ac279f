#include "format/UserLocale.h"

#include <cstdint>
#include <optional>
#include <iostream> // std::cout's locale must exist before userLocale is built

#include "platform/Locale.h"

namespace Application {

namespace {

// The first character of a UTF-8 text; none for an empty or broken text.
// (A character beyond U+FFFF stands for its leading UTF-16 unit, which is
// not ASCII either, so the fallbacks below treat both alike.)
std::optional<std::uint32_t> firstCharacter(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    const auto c0 = static_cast<unsigned char>(text[0]);
    if (c0 < 0x80) {
        return c0;
    }
    int length = 0;
    std::uint32_t value = 0;
    if ((c0 & 0xE0) == 0xC0) {
        length = 2, value = c0 & 0x1F;
    } else if ((c0 & 0xF0) == 0xE0) {
        length = 3, value = c0 & 0x0F;
    } else if ((c0 & 0xF8) == 0xF0) {
        length = 4, value = c0 & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < static_cast<std::size_t>(length)) {
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = value << 6 | (c & 0x3F);
    }
    return value;
}

// One byte for a separator: no-break spaces become a space; anything else
// that is not ASCII (or nothing) becomes `fallback`.
char separatorByte(const std::string& separator, char fallback)
{
    std::optional<std::uint32_t> c = firstCharacter(separator);
    if (!c) {
        return fallback;
    }
    if (*c == 0x202F || *c == 0x00A0) {
        *c = ' ';
    }
    return *c < 128 ? static_cast<char>(*c) : fallback;
}

} // namespace

usernumpunct::usernumpunct(std::size_t refs) : usernumpunct(Platform::Locale::currentLocale(), refs) {}

usernumpunct::usernumpunct(const Platform::Locale& locale, std::size_t refs)
    : std::numpunct<char>(refs), _decimalPoint(separatorByte(locale.decimalSeparator(), '.')),
      _thousandsSeparator(separatorByte(locale.groupingSeparator(), ' '))
{}

usernumpunct_withspaces::usernumpunct_withspaces(std::size_t refs)
    : usernumpunct_withspaces(Platform::Locale::currentLocale(), refs)
{}

usernumpunct_withspaces::usernumpunct_withspaces(const Platform::Locale& locale, std::size_t refs)
    : usernumpunct(locale, refs)
{
    _thousandsSeparator = ' ';
}

// Definition order is construction order.
const std::chrono::steady_clock::time_point g_applicationStartTime = std::chrono::steady_clock::now();
const std::locale userLocale(std::cout.getloc(), new usernumpunct());
const std::locale userLocaleWithSpaceSeparators(std::cout.getloc(), new usernumpunct_withspaces());

std::locale currentUserLocale()
{
    return std::locale(std::cout.getloc(), new usernumpunct());
}

const char* decimalSeparator()
{
    // A function-local static: filled once, also when first calls race.
    static const std::string separator = Platform::Locale::currentLocale().decimalSeparator();
    return separator.c_str();
}

} // namespace Application
