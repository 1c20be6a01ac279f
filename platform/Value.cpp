#include "platform/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Platform {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::size_t skipBlanks(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

// The leading decimal integer of a text, saturating on overflow.
std::int64_t leadingInteger(const std::string& s)
{
    std::size_t i = skipBlanks(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that INT64_MIN is reachable.
    std::int64_t value = 0;
    const std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const int digit = s[i] - '0';
        if (overflow) continue;
        if (value < (minimum + digit) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (overflow) {
        return negative ? minimum : std::numeric_limits<std::int64_t>::max();
    }
    if (negative) return value;
    if (value == minimum) return std::numeric_limits<std::int64_t>::max();
    return -value;
}

double leadingNumber(const std::string& s)
{
    std::size_t i = skipBlanks(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // A second sign ("+-1") is not a number.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) return 0.0;
    double value = 0.0;
    const char* begin = s.data() + i;
    const char* end = s.data() + s.size();
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow; tell
        // them apart by the exponent's sign, the way strtod reports them.
        bool tiny = false;
        for (const char* p = begin; p < result.ptr; ++p) {
            if ((*p == 'e' || *p == 'E') && p + 1 < result.ptr && p[1] == '-') {
                tiny = true;
            }
        }
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

bool textIsTrue(const std::string& s)
{
    std::size_t i = skipBlanks(s);
    if (i < s.size() && (s[i] == 'Y' || s[i] == 'y' || s[i] == 'T' || s[i] == 't')) {
        return true;
    }
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    return i < s.size() && s[i] >= '1' && s[i] <= '9';
}

std::int64_t truncateToInteger(double d)
{
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; everything at or above it saturates.
    if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// Exact numeric comparison of an integer with a double.
bool integerEqualsDouble(std::int64_t i, double d)
{
    if (!std::isfinite(d) || std::trunc(d) != d) return false;
    if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) return false;
    return static_cast<std::int64_t>(d) == i;
}

} // namespace

Value Value::ofBool(bool value)
{
    return Value(Storage(Boolean{value}));
}
Value Value::ofInteger(std::int64_t value)
{
    return Value(Storage(value));
}
Value Value::ofDouble(double value)
{
    return Value(Storage(value));
}
Value Value::ofText(std::string value)
{
    return Value(Storage(std::move(value)));
}
Value Value::ofData(Data value)
{
    return Value(Storage(std::move(value)));
}

Value::Kind Value::kind() const
{
    switch (_storage.index()) {
    case 1:
        return Kind::boolean;
    case 2:
        return Kind::integer;
    case 3:
        return Kind::floating;
    case 4:
        return Kind::text;
    case 5:
        return Kind::data;
    default:
        return Kind::absent;
    }
}

bool Value::isNumber() const
{
    const Kind k = kind();
    return k == Kind::boolean || k == Kind::integer || k == Kind::floating;
}

bool Value::boolValue() const
{
    switch (kind()) {
    case Kind::boolean:
        return std::get<Boolean>(_storage).value;
    case Kind::integer:
        return std::get<std::int64_t>(_storage) != 0;
    case Kind::floating:
        return std::get<double>(_storage) != 0.0;
    case Kind::text:
        return textIsTrue(std::get<std::string>(_storage));
    default:
        return false;
    }
}

std::int64_t Value::integerValue() const
{
    switch (kind()) {
    case Kind::boolean:
        return std::get<Boolean>(_storage).value ? 1 : 0;
    case Kind::integer:
        return std::get<std::int64_t>(_storage);
    case Kind::floating:
        return truncateToInteger(std::get<double>(_storage));
    case Kind::text:
        return leadingInteger(std::get<std::string>(_storage));
    default:
        return 0;
    }
}

double Value::doubleValue() const
{
    switch (kind()) {
    case Kind::boolean:
        return std::get<Boolean>(_storage).value ? 1.0 : 0.0;
    case Kind::integer:
        return static_cast<double>(std::get<std::int64_t>(_storage));
    case Kind::floating:
        return std::get<double>(_storage);
    case Kind::text:
        return leadingNumber(std::get<std::string>(_storage));
    default:
        return 0.0;
    }
}

std::optional<std::string> Value::stringValue() const
{
    switch (kind()) {
    case Kind::boolean:
        return std::string(std::get<Boolean>(_storage).value ? "1" : "0");
    case Kind::integer:
        return std::to_string(std::get<std::int64_t>(_storage));
    case Kind::floating: {
        const double d = std::get<double>(_storage);
        if (std::isnan(d)) return std::string("nan");
        if (std::isinf(d)) return std::string(d > 0 ? "inf" : "-inf");
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        return std::string(buffer, result.ptr);
    }
    case Kind::text:
        return std::get<std::string>(_storage);
    default:
        return std::nullopt;
    }
}

const std::string* Value::textIfPresent() const
{
    return std::get_if<std::string>(&_storage);
}

const Data* Value::dataIfPresent() const
{
    return std::get_if<Data>(&_storage);
}

bool Value::isEqual(const Value& other) const
{
    if (isAbsent() || other.isAbsent()) return false;
    if (isNumber() && other.isNumber()) {
        const bool thisFloat = kind() == Kind::floating;
        const bool otherFloat = other.kind() == Kind::floating;
        if (thisFloat && otherFloat) return doubleValue() == other.doubleValue();
        if (!thisFloat && !otherFloat) return integerValue() == other.integerValue();
        return thisFloat ? integerEqualsDouble(other.integerValue(), doubleValue())
                         : integerEqualsDouble(integerValue(), other.doubleValue());
    }
    if (kind() != other.kind()) return false;
    if (isText()) return *textIfPresent() == *other.textIfPresent();
    return *dataIfPresent() == *other.dataIfPresent();
}

bool operator==(const Value& a, const Value& b)
{
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Value::Kind::absent:
        return true;
    case Value::Kind::boolean:
        return std::get<Value::Boolean>(a._storage).value == std::get<Value::Boolean>(b._storage).value;
    case Value::Kind::integer:
        return std::get<std::int64_t>(a._storage) == std::get<std::int64_t>(b._storage);
    case Value::Kind::floating: {
        const double x = std::get<double>(a._storage);
        const double y = std::get<double>(b._storage);
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case Value::Kind::text:
        return std::get<std::string>(a._storage) == std::get<std::string>(b._storage);
    case Value::Kind::data:
        return std::get<Data>(a._storage) == std::get<Data>(b._storage);
    }
    return false;
}

std::string Value::debugDescription() const
{
    switch (kind()) {
    case Kind::absent:
        return "(absent)";
    case Kind::boolean:
        return std::get<Boolean>(_storage).value ? "true" : "false";
    case Kind::integer:
    case Kind::floating:
        return *stringValue();
    case Kind::text:
        return "\"" + std::get<std::string>(_storage) + "\"";
    case Kind::data:
        return "<" + std::to_string(std::get<Data>(_storage).size()) + " bytes>";
    }
    return "";
}

} // namespace Platform
