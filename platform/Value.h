// One value of a settings store, as the platform keeps it: a number
// (integer, floating point or boolean, all three "numbers"), a UTF-8 text,
// a block of bytes, or absence. Integers and floating-point numbers are
// kept apart, so 3 and 3.0 come back as they went in.
//
// The conversions follow the platform's number and text objects:
//   boolValue     a number is true when non-zero; a text is true when it
//                 starts (after blanks) with Y, y, T or t, or with a
//                 non-zero integer; absence and data are false.
//   integerValue  numbers truncate toward zero (NaN gives 0, out-of-range
//                 values saturate); a text gives its leading decimal
//                 integer (0 when it has none); absence and data give 0.
//   doubleValue   numbers as doubles; a text gives its leading decimal
//                 number (C locale, 0 when it has none); otherwise 0.
//   stringValue   a text as it is; a number as its decimal text ("1"/"0"
//                 for booleans, the shortest round-trip form for floating
//                 point); nothing for absence and data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

using Data = std::vector<std::uint8_t>;

class Value {
public:
    enum class Kind { absent, boolean, integer, floating, text, data };

    Value() = default; // absent

    static Value ofBool(bool value);
    static Value ofInteger(std::int64_t value);
    static Value ofDouble(double value);
    static Value ofText(std::string value);
    static Value ofData(Data value);

    Kind kind() const;
    bool isAbsent() const { return kind() == Kind::absent; }
    // Booleans, integers and floating-point numbers.
    bool isNumber() const;
    bool isText() const { return kind() == Kind::text; }
    bool isData() const { return kind() == Kind::data; }

    bool boolValue() const;
    std::int64_t integerValue() const;
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    std::optional<std::string> stringValue() const;

    // The stored text or bytes themselves; nullptr for any other kind.
    const std::string* textIfPresent() const;
    const Data* dataIfPresent() const;

    // The platform's value equality: numbers compare by numeric value across
    // their kinds (1, 1.0 and true are equal), texts and data byte by byte.
    // Absence is equal to nothing, not even to absence.
    bool isEqual(const Value& other) const;

    // Exact identity of kind and payload (absence equals absence); a NaN
    // equals a NaN here, so a stored value compares equal to its reread copy.
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    // A short description for messages and test output: 3, 2.5, true,
    // "text", <4 bytes>, (absent).
    std::string debugDescription() const;

private:
    struct Boolean {
        bool value;
    };
    using Storage = std::variant<std::monostate, Boolean, std::int64_t, double, std::string, Data>;
    explicit Value(Storage storage) : _storage(std::move(storage)) {}
    Storage _storage;
};

} // namespace Platform
