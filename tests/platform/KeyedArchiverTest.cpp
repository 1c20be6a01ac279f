/*
 * Checks the binary form of attributed text: a round trip, the exact bytes, and the refusal of
 * damaged or implausible data. The archiver writes a header, the runs and a trailing CRC-32, with
 * numbers in little-endian order; the unarchiver returns nothing unless all of it holds. Because
 * the checksum would catch an edit before the field checks do, tests of single fields change a
 * good archive and then call reseal(). The archiver signals a text it will not write by returning
 * empty data.
 */
#include "platform/KeyedArchiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/Crc32.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/MutableAttributedString.h"

using Platform::AttributedString;
using Platform::Color;
using Platform::Data;
using Platform::Font;
using Platform::KeyedArchiver;
using Platform::KeyedUnarchiver;
using Platform::MutableAttributedString;
using Platform::TextAttributes;

namespace {

AttributedString widgetText()
{
    // These are the float values of 0.7 and 0.9 widened to double, so a round trip that lost
    // precision beyond float or rounded to a few digits would show.
    const TextAttributes title{Font("DejaVu Sans", 17), Color::colorWithWhite(1.0, 0.699999988079071)};
    const TextAttributes value{Font("DejaVu Sans", 17, Font::semibold), Color::colorWithWhite(1.0, 0.8999999761581421)};
    MutableAttributedString text;
    text.append("Sonnenaufgang ", title);
    text.append("06:12", value);
    // Appended without attributes. Together with the last two pieces, one with a colour only and
    // one with a font only, the runs cover each combination of the two optional attributes.
    text.append("\n");
    text.append("Lever de la lune ", title);
    text.append("dans 42\xC2\xA0min", value);
    text.append(" \xE6\x9C\x88", TextAttributes{std::nullopt, Color::colorWithRed(0.2, 0.4, 0.6, 1.0)});
    text.append("!", TextAttributes{Font("Serif", 9.5, Font::bold), std::nullopt});
    return text;
}

// Recomputes the trailing checksum after a deliberate edit, so that a test
// reaches the field checks behind it.
void reseal(Data& data)
{
    const std::uint32_t c = Platform::crc32(data.data(), data.size() - 4);
    // Writes the lowest byte first: 0x0FB4395C becomes 5C 39 B4 0F. The data must hold at least
    // these four bytes, as the size is unsigned and the subtraction would wrap.
    for (int i = 0; i < 4; ++i) data[data.size() - 4 + i] = static_cast<std::uint8_t>(c >> (8 * i));
}

TEST(KeyedArchiver, RoundTripRestoresTheSameRuns)
{
    const AttributedString original = widgetText();
    const Data data = KeyedArchiver::archivedDataWithRootObject(original);
    ASSERT_FALSE(data.empty());
    const auto restored = KeyedUnarchiver::unarchiveObjectWithData(data);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, original);
    ASSERT_EQ(restored->runs().size(), original.runs().size());
    double white = 0, alpha = 0;
    ASSERT_TRUE(restored->runs()[0].attributes.foregroundColor->getWhite(&white, &alpha));
    // Compared for exact equality, since the archive stores the full eight bytes of the double.
    EXPECT_EQ(alpha, 0.699999988079071);
    // Index 5 is the sixth piece appended, which holds because the bare line break forms a run of
    // its own.
    EXPECT_EQ(restored->runs()[5].attributes.foregroundColor->space(), Color::Space::rgb);

    // The empty text is a valid archive too.
    const auto empty
        = KeyedUnarchiver::unarchiveObjectWithData(KeyedArchiver::archivedDataWithRootObject(AttributedString()));
    // An empty text that was decoded differs from no result, which is how a refusal looks.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(KeyedArchiver, EncodingIsStable)
{
    // Archives outlive program versions in the settings store: the layout of
    // version 1 and its checksum must not drift.
    const AttributedString text("Hi", TextAttributes{Font("F", 2.0, 400), Color::colorWithWhite(0.5, 1.0)});
    const Data data = KeyedArchiver::archivedDataWithRootObject(text);
    // Strings carry their length in front, four bytes for the text and two for the font family.
    // The doubles are IEEE 754 with the lowest byte first, so 2.0 is seven zeros and 0x40; the
    // weight 400 is 0x0190 and appears as 90 01. The whole archive takes 50 bytes.
    const Data expected = {
        'C',  'V',  'A',  'S',  1,                                                              // magic, version
        1,    0,    0,    0,                                                                    // one run
        2,    0,    0,    0,    'H', 'i',                                                       // text
        3,                                                                                      // font and colour
        1,    0,    'F',  0,    0,   0,   0, 0,    0,    0, 0x40, 0x90, 0x01,                   // "F", 2.0, 400
        0,    0,    0,    0,    0,   0,   0, 0xE0, 0x3F, 0, 0,    0,    0,    0, 0, 0xF0, 0x3F, // white 0.5, alpha 1
        0x5C, 0x39, 0xB4, 0x0F, // CRC-32 of the above, 0x0FB4395C
    };
    EXPECT_EQ(data, expected);
}

TEST(KeyedArchiver, ChecksumIsTheStandardCrc32)
{
    // The check value of the CRC-32 catalogue, and the same in pieces.
    const std::string digits = "123456789";
    EXPECT_EQ(Platform::crc32(digits.data(), digits.size()), 0xCBF43926u);
    // The third argument continues from an earlier result: the CRC of "1234" goes in, and "56789"
    // completes it.
    EXPECT_EQ(Platform::crc32(digits.data() + 4, 5, Platform::crc32(digits.data(), 4)), 0xCBF43926u);
    EXPECT_EQ(Platform::crc32(nullptr, 0), 0u);
}

TEST(KeyedUnarchiver, RejectsEveryTruncationAndEveryFlippedBit)
{
    const Data data = KeyedArchiver::archivedDataWithRootObject(widgetText());
    for (std::size_t n = 0; n < data.size(); ++n) {
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(Data(data.begin(), data.begin() + n)))
            << "truncated to " << n;
    }
    Data extended = data;
    // One extra byte moves the last four away from the stored checksum, so trailing data is
    // refused as well.
    extended.push_back(0);
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(extended));
    // A CRC-32 detects a change of one single bit wherever it falls, including in the checksum
    // itself. Each flip is made on a new copy so that two never combine.
    for (std::size_t i = 0; i < data.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            Data damaged = data;
            damaged[i] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(damaged)) << "byte " << i << " bit " << bit;
        }
    }
}

TEST(KeyedUnarchiver, RejectsMalformedFieldsEvenWithAValidChecksum)
{
    const Data good = KeyedArchiver::archivedDataWithRootObject(
        AttributedString("Hi", TextAttributes{Font("F", 2.0, 400), Color::colorWithWhite(0.5, 1.0)}));
    // Offsets in the one-run archive (see EncodingIsStable).
    constexpr std::size_t version = 4, runCount = 5, textLength = 9, text = 13, flags = 15, familyLength = 16,
                          pointSize = 19, weight = 27, colourSpace = 29, white = 30;
    auto setU32 = [](Data& d, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Copies the double as the host stores it, which matches the archive's order on a
    // little-endian machine.
    auto setF64 = [](Data& d, std::size_t at, double v) { std::memcpy(&d[at], &v, 8); };
    struct Row {
        const char* name;
        std::function<void(Data&)> edit;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The edits stay close to valid data where they can. The flags go from 3 to 7, E9 03 is 1001,
    // just past the largest weight, and C0 81 spells U+0001 in two bytes where UTF-8 demands one.
    // With a run count of 2 the archive ends before a second run begins.
    const Row rows[] = {
        {"unknown version", [&](Data& d) { d[version] = 2; }},
        {"more runs than present", [&](Data& d) { setU32(d, runCount, 2); }},
        {"implausible run count", [&](Data& d) { setU32(d, runCount, 0xFFFFFFFF); }},
        {"text length past the end", [&](Data& d) { setU32(d, textLength, 0x7FFFFFFF); }},
        {"empty run", [&](Data& d) { setU32(d, textLength, 0); }},
        {"invalid UTF-8", [&](Data& d) { d[text] = 0xFF; }},
        {"overlong UTF-8",
         [&](Data& d) {
             d[text] = 0xC0;
             d[text + 1] = 0x81;
         }},
        {"unknown flag", [&](Data& d) { d[flags] |= 4; }},
        {"family length past the end",
         [&](Data& d) {
             d[familyLength] = 0xFF;
             d[familyLength + 1] = 0xFF;
         }},
        {"NaN point size", [&](Data& d) { setF64(d, pointSize, nan); }},
        {"negative point size", [&](Data& d) { setF64(d, pointSize, -3); }},
        {"huge point size", [&](Data& d) { setF64(d, pointSize, 1e9); }},
        {"zero weight",
         [&](Data& d) {
             d[weight] = 0;
             d[weight + 1] = 0;
         }},
        {"weight past 1000",
         [&](Data& d) {
             d[weight] = 0xE9;
             d[weight + 1] = 0x03;
         }},
        {"unknown colour space", [&](Data& d) { d[colourSpace] = 7; }},
        {"infinite white", [&](Data& d) { setF64(d, white, std::numeric_limits<double>::infinity()); }},
    };
    {
        Data check = good;
        // Resealing an unedited archive must change nothing; otherwise the rows below would be
        // refused for a wrong checksum and prove nothing about the fields.
        reseal(check);
        ASSERT_EQ(check, good) << "the test's checksum differs from the archiver's";
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Data d = good;
        row.edit(d);
        // Has to follow the edit, or the checksum would no longer match the bytes.
        reseal(d);
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(d));
    }
}

TEST(KeyedUnarchiver, RejectsImplausiblySizedInput)
{
    // One byte over the limit, starting with the right magic so that the first four bytes are not
    // the reason for refusal.
    Data huge(KeyedUnarchiver::maximumArchiveBytes + 1, 0);
    std::memcpy(huge.data(), "CVAS", 4);
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(huge));
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(Data()));
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(Data{'n', 'o', 'p', 'e'}));
}

TEST(KeyedArchiver, TextsTheDecoderWouldRefuseAreNotWritten)
{
    // The family length and the weight have two bytes each in the archive, so 70000 does not fit:
    // cut to 16 bits it would become 70000 − 65536 = 4464. The byte FF occurs nowhere in valid
    // UTF-8.
    const struct {
        const char* name;
        AttributedString text;
    } rows[] = {
        {"NaN size", AttributedString("a", TextAttributes{Font("F", std::nan(""), 400), std::nullopt})},
        {"family too long",
         AttributedString("a", TextAttributes{Font(std::string(70000, 'f'), 12, 400), std::nullopt})},
        {"weight out of range", AttributedString("a", TextAttributes{Font("F", 12, 70000), std::nullopt})},
        {"invalid UTF-8", AttributedString("\xFF", TextAttributes{})},
        {"NaN colour", AttributedString("a", TextAttributes{std::nullopt, Color::colorWithWhite(std::nan(""), 1)})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Data data = KeyedArchiver::archivedDataWithRootObject(row.text);
        EXPECT_TRUE(data.empty());
        // Handing the empty result on to the decoder gives no text, so a caller that stores it
        // unchecked does not read back a wrong one.
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(data));
    }
}

} // namespace
