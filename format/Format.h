#pragma once
// Numbers and durations as display text, and printf-style formatting into a
// std::string of any length. Texts are UTF-8. Numbers follow the user's
// punctuation, that of the current locale at each call
// (Application::currentUserLocale); duration phrases come from the
// localized table (Application::getLocalizedString).

#include <cstdarg>
#include <locale>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Format {

// `value` rounded to `digits` significant digits (halves away from zero) in
// the user's number punctuation, padded with zeros to show every digit:
// 1234.5 -> "1,200" (2 digits), "1,234.50" (6 digits); 0.5 -> "0.50"
// (3 digits); 1.5e11 -> "1.5e+11" (2 digits). A zero value, or zero or
// fewer digits, gives std::to_string(value) ("0.000000", "12.300000"). A
// value that is not finite gives "inf", "-inf" or "nan". Where the scaled
// value no longer fits a 64-bit integer (about 19 digits or more) it is
// written unrounded with the digits asked for.
std::string toPrecision(double value, int digits);
// The same in the punctuation of `locale` instead of the user's.
std::string toPrecision(double value, int digits, const std::locale& locale);

// toPrecision(), with an exponent written as a power of ten in superscript
// digits: 1.5e+11 -> "1.5 ✕ 10¹¹", 2e-05 -> "2 ✕ 10⁻⁰⁵".
std::string toPrettyPrecision(double value, int digits);

// A signed duration `days` as a localized phrase in the most fitting unit,
// the number shown with `digits` significant digits: milliseconds below
// 0.1 s ("50 ms"), then seconds below 2 minutes, minutes below 2 hours,
// hours below 2 days, days below 730.5 days, years beyond, with the formats
// "S_SECONDS", "S_MINUTES", "S_HOURS", "S_DAYS", "S_YEARS" of the localized
// table (each holds one "%s" for the number). A zero duration gives "0".
// A key missing from the table stands in as the phrase.
std::string formatElapsedTime(double days, int digits);

// A localized format with its texts put in: each "%s" takes the next text,
// "%1$s", "%2$s" ... the text of that number (so that a translation may
// reorder them), "%%" is "%". A localized format is outside data: any
// other conversion, or one without a text, is copied as it stands, never
// handed to printf. "In %1$s, at %2$s" with {"15 min", "8:04 PM"} gives
// "In 15 min, at 8:04 PM".
std::string substituteTexts(const std::string& format, const std::vector<std::string>& texts);

// printf-style formatting; `out` receives the whole text, however long.
// When the formatting itself fails (an invalid conversion, a text longer
// than an int can count), `out` becomes empty.
void vprintf(std::string& out, const char* format, va_list arguments);

// printf-style formatting into a new text (empty when formatting fails).
std::string stringf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with a std::string as the format. Arguments must be ones that
// printf accepts (numbers, pointers, C strings).
template<typename FormatText, typename... Arguments>
requires std::is_same_v<std::decay_t<FormatText>, std::string> std::string stringf(FormatText format,
                                                                                   Arguments... arguments)
{
    static_assert((std::is_trivially_copyable_v<Arguments> && ...),
                  "printf-style arguments must be numbers, pointers or C strings");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    return stringf(format.c_str(), arguments...);
#pragma GCC diagnostic pop
}

// A format for a speed given as text: "%s km/h".
extern const std::string kilometersPerHourFormat;

// Localized-table keys of long durations, each a 3 x 3 table indexed by the
// count class of the larger unit (row) and of the next smaller unit
// (column): 0 none, 1 one, 2 more than one. Empty cells have no key.
// The formats behind these keys take, in order, the count texts ("%s") of
// each unit whose class is 2; a count of one is part of the phrase
// ("1 day, %s hours").
inline constexpr std::string_view daysAndHoursKeys[3][3] = {
    {"", "", ""},
    {"LONG_TIME_DAY", "LONG_TIME_DAY_HOUR", "LONG_TIME_DAY_HOURS"},
    {"LONG_TIME_DAYS", "LONG_TIME_DAYS_HOUR", "LONG_TIME_DAYS_HOURS"},
};
inline constexpr std::string_view hoursAndMinutesKeys[3][3] = {
    {"", "", ""},
    {"LONG_TIME_HOUR", "LONG_TIME_HOUR_MINUTE", "LONG_TIME_HOUR_MINUTES"},
    {"LONG_TIME_HOURS", "LONG_TIME_HOURS_MINUTE", "LONG_TIME_HOURS_MINUTES"},
};
inline constexpr std::string_view minutesAndSecondsKeys[3][3] = {
    {"Now", "LONG_TIME_SECOND", "LONG_TIME_SECONDS"},
    {"LONG_TIME_MINUTE", "LONG_TIME_MINUTE_SECOND", "LONG_TIME_MINUTE_SECONDS"},
    {"LONG_TIME_MINUTES", "LONG_TIME_MINUTES_SECOND", "LONG_TIME_MINUTES_SECONDS"},
};

} // namespace Format
