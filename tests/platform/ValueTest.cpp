/*
 * Checks how a Value stores its kind, converts to other types and compares. Two notions of
 * equality run through the tests: the operators tell an integer from a float of the same number,
 * while isEqual compares numbers across kinds. The conversion table pins down one expected result
 * per target type for each stored value, and the later tests cover round trips through text,
 * symmetry of isEqual and access to the stored text or bytes.
 */
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Platform::Data;
using Platform::Value;

namespace {

TEST(Value, KindsAreKeptApart)
{
    EXPECT_EQ(Value().kind(), Value::Kind::absent);
    EXPECT_EQ(Value::ofBool(true).kind(), Value::Kind::boolean);
    EXPECT_EQ(Value::ofInteger(3).kind(), Value::Kind::integer);
    EXPECT_EQ(Value::ofDouble(3.0).kind(), Value::Kind::floating);
    EXPECT_EQ(Value::ofText("3").kind(), Value::Kind::text);
    EXPECT_EQ(Value::ofData(Data{3}).kind(), Value::Kind::data);

    // Booleans count as numbers, even false, but text that looks like a number does not.
    EXPECT_TRUE(Value::ofBool(false).isNumber());
    EXPECT_TRUE(Value::ofInteger(0).isNumber());
    EXPECT_TRUE(Value::ofDouble(0).isNumber());
    EXPECT_FALSE(Value::ofText("1").isNumber());
    EXPECT_FALSE(Value::ofData({}).isNumber());
    EXPECT_FALSE(Value().isNumber());

    // 3 and 3.0 are equal as numbers but not the same stored value.
    EXPECT_NE(Value::ofInteger(3), Value::ofDouble(3.0));
    EXPECT_TRUE(Value::ofInteger(3).isEqual(Value::ofDouble(3.0)));
}

// One stored value with the result expected from each conversion. An asString of nullopt means
// that there is no string at all, which differs from the empty string that empty text gives.
struct ConversionRow {
    const char* name;
    Value value;
    bool asBool;
    std::int64_t asInteger;
    double asDouble;
    std::optional<std::string> asString;
};

TEST(Value, ConversionsFollowThePlatform)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::int64_t maxI = std::numeric_limits<std::int64_t>::max();
    const std::int64_t minI = std::numeric_limits<std::int64_t>::min();
    // The same text may give different numbers by target type. The integer reading of "1e3" stops
    // at the "e" and gives 1, while the double reading takes the exponent and gives 1000. Out of
    // range, integers stop at the limits of int64 but doubles become infinite, so "1e999" gives 1
    // and infinity. Text is true for "YES", "true" or "007", yet false for "NO", "0" and "+-3".
    // Data converts like an absent value.
    const ConversionRow rows[] = {
        {"absent", Value(), false, 0, 0.0, std::nullopt},
        {"true", Value::ofBool(true), true, 1, 1.0, "1"},
        {"false", Value::ofBool(false), false, 0, 0.0, "0"},
        {"integer", Value::ofInteger(-42), true, -42, -42.0, "-42"},
        {"zero", Value::ofInteger(0), false, 0, 0.0, "0"},
        {"float truncates", Value::ofDouble(2.75), true, 2, 2.75, "2.75"},
        {"negative float truncates toward zero", Value::ofDouble(-2.75), true, -2, -2.75, "-2.75"},
        {"integral float", Value::ofDouble(3.0), true, 3, 3.0, "3"},
        {"float shortest form", Value::ofDouble(0.1), true, 0, 0.1, "0.1"},
        {"huge float saturates", Value::ofDouble(1e300), true, maxI, 1e300, "1e+300"},
        {"huge negative float saturates", Value::ofDouble(-1e300), true, minI, -1e300, "-1e+300"},
        {"nan", Value::ofDouble(nan), true, 0, nan, "nan"},
        {"numeric text", Value::ofText("  12.5xyz"), true, 12, 12.5, "  12.5xyz"},
        {"signed text", Value::ofText("-7"), true, -7, -7.0, "-7"},
        {"plus text", Value::ofText("+7"), true, 7, 7.0, "+7"},
        {"text YES", Value::ofText("YES"), true, 0, 0.0, "YES"},
        {"text true", Value::ofText("true"), true, 0, 0.0, "true"},
        {"text NO", Value::ofText("NO"), false, 0, 0.0, "NO"},
        {"text zeros then digit", Value::ofText("007"), true, 7, 7.0, "007"},
        {"text zero", Value::ofText("0"), false, 0, 0.0, "0"},
        {"empty text", Value::ofText(""), false, 0, 0.0, ""},
        {"text double sign", Value::ofText("+-3"), false, 0, 0.0, "+-3"},
        {"text exponent", Value::ofText("1e3"), true, 1, 1000.0, "1e3"},
        {"text integer overflow saturates", Value::ofText("99999999999999999999"), true, maxI, 1e20,
         "99999999999999999999"},
        {"text integer minimum", Value::ofText("-9223372036854775808"), true, minI, -9223372036854775808.0,
         "-9223372036854775808"},
        {"text double overflow", Value::ofText("1e999"), true, 1, std::numeric_limits<double>::infinity(), "1e999"},
        {"data", Value::ofData(Data{1, 2}), false, 0, 0.0, std::nullopt},
    };
    for (const ConversionRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value.boolValue(), row.asBool);
        EXPECT_EQ(row.value.integerValue(), row.asInteger);
        // NaN compares unequal to itself, so EXPECT_EQ would fail even on the right result.
        if (std::isnan(row.asDouble)) {
            EXPECT_TRUE(std::isnan(row.value.doubleValue()));
        } else {
            EXPECT_EQ(row.value.doubleValue(), row.asDouble);
        }
        EXPECT_EQ(row.value.stringValue(), row.asString);
    }
}

TEST(Value, FloatStringRoundTrips)
{
    // The text must carry enough digits to read back as the identical double, so the comparison
    // below is exact, with no tolerance. 1.0 / 3.0 needs 16 digits or more; six digits would
    // already lose it.
    for (double d : {1.0 / 3.0, 12.345678901234567, -0.0001, 6.02214076e23}) {
        const auto text = Value::ofDouble(d).stringValue();
        // Ends the test on a missing string, before the optional is dereferenced.
        ASSERT_TRUE(text);
        EXPECT_EQ(Value::ofText(*text).doubleValue(), d) << *text;
    }
}

TEST(Value, PlatformEquality)
{
    struct Row {
        const char* name;
        Value a, b;
        bool equal;
    };
    // The integer 2^53 + 1 is 9007199254740993, which has no double of its own and rounds to
    // 9007199254740992. Converting the integer to double before comparing would therefore call
    // that pair equal; the expected false demands an exact comparison. Two absent values are
    // unequal too, so isEqual is not reflexive.
    const Row rows[] = {
        {"absent never equals absent", Value(), Value(), false},
        {"absent never equals zero", Value(), Value::ofInteger(0), false},
        {"integer and float", Value::ofInteger(1), Value::ofDouble(1.0), true},
        {"bool and integer", Value::ofBool(true), Value::ofInteger(1), true},
        {"integer and fraction", Value::ofInteger(1), Value::ofDouble(1.5), false},
        {"big integer and its rounded double", Value::ofInteger((std::int64_t(1) << 53) + 1),
         Value::ofDouble(9007199254740992.0), false},
        {"text and number", Value::ofText("1"), Value::ofInteger(1), false},
        {"texts", Value::ofText("a"), Value::ofText("a"), true},
        {"different texts", Value::ofText("a"), Value::ofText("b"), false},
        {"data", Value::ofData(Data{1}), Value::ofData(Data{1}), true},
        {"data and text", Value::ofData(Data{'a'}), Value::ofText("a"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a.isEqual(row.b), row.equal);
        // Asked both ways round, since the two sides may be of different kinds and the answer must
        // not depend on which one is asked.
        EXPECT_EQ(row.b.isEqual(row.a), row.equal);
    }
}

TEST(Value, PayloadAccess)
{
    const Value text = Value::ofText("hello");
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(text.textIfPresent(), nullptr);
    EXPECT_EQ(*text.textIfPresent(), "hello");
    EXPECT_EQ(text.dataIfPresent(), nullptr);
    const Value data = Value::ofData(Data{9, 8});
    ASSERT_NE(data.dataIfPresent(), nullptr);
    // The outer parentheses keep the comma within the braces from splitting the macro's arguments.
    EXPECT_EQ(*data.dataIfPresent(), (Data{9, 8}));
    EXPECT_EQ(data.textIfPresent(), nullptr);
}

} // namespace
