/*
 * Turns numbers and durations into display text in layers. A duration picks its unit by magnitude,
 * its number is rounded and padded as locale-aware text, an exponent is rewritten in superscripts,
 * and the result is put into a localized phrase. Localized phrases go through a substitution of
 * their own, while the printf-style functions are a separate path that the durations use just for
 * the fixed millisecond format. The tables are constant, so calls share no changing state here.
 */
#include "format/Format.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <sstream>

#include "format/Resources.h"
#include "format/UserLocale.h"

namespace Format {

const std::string kilometersPerHourFormat = "%s km/h";

namespace {

// Beyond this, s·x no longer fits the 64-bit integer it is rounded to.
constexpr double kLargestRoundable = 9.2e18;

// Null for a character that is not a digit, so that the caller can copy it unchanged. A table is
// needed because superscript 1, 2 and 3 lie apart from the other digits in Unicode.
const char* superscriptDigit(char c)
{
    static const char* const digits[10]
        = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074", "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    return c >= '0' && c <= '9' ? digits[c - '0'] : nullptr;
}

// The number shown is days × perDay when perDay is set, else days / divisor.
struct DurationUnit {
    double below;    // days: the first row whose bound |x| is below
    double divisor;  // days per unit
    double perDay;   // units per day, 0 when dividing
    const char* key; // nullptr: milliseconds, fixed format
};

// Rows must stay in ascending order of bound, since the first match wins. Bounds are exclusive:
// exactly 2 days fails the hours row and is shown in days.
constexpr DurationUnit kDurationUnits[] = {
    {1.1574074074074074e-6, 1.1574074074074074e-8, 0, nullptr},   // below 0.1 s
    {0.0013888888888888887, 0, 86400.0, "S_SECONDS"},             // below 2 minutes
    {0.08333333333333333, 0.0006944444444444444, 0, "S_MINUTES"}, // below 2 hours
    {2.0, 0.041666666666666664, 0, "S_HOURS"},
    {730.5, 1.0, 0, "S_DAYS"},
    {INFINITY, 365.25, 0, "S_YEARS"},
};

} // namespace

std::string toPrecision(double x, int p)
{
    return toPrecision(x, p, Application::currentUserLocale());
}

std::string toPrecision(double x, int p, const std::locale& locale)
{
    // Zero must leave before the logarithm below, which would be minus infinity.
    if (x == 0 || p <= 0) {
        return std::to_string(x);
    }
    if (std::isnan(x)) {
        return "nan";
    }
    if (std::isinf(x)) {
        return x > 0 ? "inf" : "-inf";
    }

    // The power of ten that brings p digits before the decimal point. For 1234.5 and p = 2: log10
    // is about 3.09, a = 4, s = 0.01, the scaled 12.345 rounds to 12, and 12 / 0.01 gives 1200.
    const int a = static_cast<int>(std::ceil(std::log10(std::fabs(x))));
    const double s = std::pow(10.0, p - a);
    double v = x;
    const double scaled = s * x;
    // For a tiny x the power can overflow to infinity, and llround has no defined result outside
    // its range; in both cases v stays x.
    if (std::isfinite(scaled) && std::fabs(scaled) < kLargestRoundable) {
        v = static_cast<double>(std::llround(scaled)) / s;
    }

    std::ostringstream out;
    out.imbue(locale);
    // Printed as an integer, 1200 with two digits stays whole; the stream at precision 2 would
    // write it with an exponent. Larger values are left to the stream's own choice of notation.
    if (p <= a && a <= 10) {
        out << std::llround(v);
    } else {
        out.precision(p);
        out << v;
    }
    std::string t = out.str();

    // The separator the stream itself writes. (The platform's separator
    // text can differ from it: a non-ASCII one is written as ".".)
    const std::string d(1, std::use_facet<std::numpunct<char>>(locale).decimal_point());

    if (t.empty()) {
        t += d;
        t.append(static_cast<std::size_t>(p), '0');
        return t;
    }
    int digits = 0;
    bool hasSeparator = false;
    bool hasExponent = false;
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            ++digits;
        }
        if (c == d[0]) {
            hasSeparator = true;
        }
        if (c == 'e' || c == 'E') {
            hasExponent = true;
        }
    }
    // The stream drops trailing zeros: 0.5 with p = 3 arrives with two digits, counting the
    // leading zero, and gains one to become 0.50. Text with an exponent is left alone, because
    // zeros appended there would change the exponent.
    if (digits < p && !hasExponent) {
        if (!hasSeparator) {
            t += d;
        }
        t.append(static_cast<std::size_t>(p - digits), '0');
    }
    return t;
}

std::string toPrettyPrecision(double x, int p)
{
    const std::string t = toPrecision(x, p);
    const std::size_t e = t.find('e');
    if (e == std::string::npos) {
        return t;
    }
    std::string out = t.substr(0, e);
    out += " \u2715 10";
    std::size_t i = e + 1;
    // A plus sign is dropped and a minus becomes its superscript form. The stream's two-digit
    // padding is kept, hence 10⁻⁰⁵.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') {
            out += "\u207B";
        }
        ++i;
    }
    for (; i < t.size(); ++i) {
        if (const char* digit = superscriptDigit(t[i])) {
            out += digit;
        } else {
            out += t[i];
        }
    }
    return out;
}

std::string formatElapsedTime(double x, int p)
{
    if (x == 0) {
        return "0";
    }
    const double magnitude = std::fabs(x);
    // Infinity and NaN are below no bound, so the last row is preset for them.
    const DurationUnit* unit = &kDurationUnits[std::size(kDurationUnits) - 1];
    for (const DurationUnit& row : kDurationUnits) {
        if (magnitude < row.below) {
            unit = &row;
            break;
        }
    }
    // The unit was chosen by magnitude, but the signed x is converted: -0.5 days falls in the
    // hours row and gives -12.
    const double number = unit->perDay != 0 ? x * unit->perDay : x / unit->divisor;
    const std::string n = toPrettyPrecision(number, p);
    if (unit->key == nullptr) {
        return stringf("%s ms", n.c_str());
    }
    return substituteTexts(Application::getLocalizedString(unit->key), {n});
}

std::string substituteTexts(const std::string& format, const std::vector<std::string>& texts)
{
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    // One pass over the format alone: inserted texts are not scanned again, so a percent sign
    // inside one stays literal. Numbered placeholders do not advance the counter that plain ones
    // use.
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (format[i + 1] == 's') {
            if (next < texts.size()) {
                out += texts[next++];
                ++i;
                continue;
            }
        } else if (format[i + 1] >= '1' && format[i + 1] <= '9' && format.compare(i + 2, 2, "$s") == 0) {
            const std::size_t number = static_cast<std::size_t>(format[i + 1] - '0');
            if (number <= texts.size()) {
                out += texts[number - 1];
                i += 3;
                continue;
            }
        }
        // A percent sign that matched nothing is copied alone; the characters after it follow in
        // the next rounds.
        out += c;
    }
    return out;
}

void vprintf(std::string& out, const char* format, va_list arguments)
{
    if (format == nullptr) {
        out.clear();
        return;
    }
    char buffer[512];
    va_list copy;
    // vsnprintf uses up the list it is given, so each attempt gets a copy and the original stays
    // usable for the retries.
    va_copy(copy, arguments);
    int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length < 0) {
        out.clear();
        return;
    }
    // The length excludes the terminator: 511 characters fit the buffer, 512 go to the heap.
    if (length < static_cast<int>(sizeof buffer)) {
        out.assign(buffer, static_cast<std::size_t>(length));
        return;
    }
    // The length can only grow between attempts if the arguments change
    // under us; a few attempts are plenty, an endless chase is no answer.
    try {
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::string text(static_cast<std::size_t>(length) + 1, '\0');
            va_copy(copy, arguments);
            const int again = std::vsnprintf(text.data(), text.size(), format, copy);
            va_end(copy);
            if (again < 0) {
                break;
            }
            if (again <= length) {
                text.resize(static_cast<std::size_t>(again));
                out = std::move(text);
                return;
            }
            length = again;
        }
    } catch (const std::bad_alloc&) {}
    // Reached when memory runs out, formatting fails or the attempts are used up; the caller gets
    // an empty text, not a truncated one.
    out.clear();
}

std::string stringf(const char* format, ...)
{
    std::string out;
    va_list arguments;
    va_start(arguments, format);
    vprintf(out, format, arguments);
    va_end(arguments);
    return out;
}

} // namespace Format
