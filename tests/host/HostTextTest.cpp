// The host program's instant texts and JSON writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "calendar/ApplicationTimeZone.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/SearchGaveUp.h"
#include "host/TimeText.h"
#include "platform/TimeZone.h"
#include "tests/host/HostRunner.h"

namespace {

using namespace Host;

// One second as a fraction of a day, since Julian dates count days. Doubles near 2451545 lie about
// 40 microseconds apart, so sums built with this hold milliseconds but are not exact to the
// microsecond.
constexpr double kSecond = 1.0 / 86400.0;

TEST(HostTextTest, IsoUTCStrings)
{
    struct Row {
        double jdUTC;
        // Digits after the decimal point of the seconds; 0 leaves out the point as well.
        int digits;
        const char* text;
    };
    // A Julian day starts at noon, so a date ending in .5 is midnight UTC. Rounding has to carry
    // through every field: 86399.6 s rounds to 86400 and gives the next day's 00:00:00. The 0.25 s
    // row is not a tie, because the stored sum lies about 9 microseconds above it, so .3 is the
    // nearer text. Finite dates outside the supported range, such as 0.0 and 1.0e9, give "invalid"
    // just as NaN does.
    const Row rows[] = {
        {2451545.0, 0, "2000-01-01T12:00:00Z"},
        {2451544.5, 0, "2000-01-01T00:00:00Z"},
        {2451910.5, 0, "2001-01-01T00:00:00Z"},
        {2451603.5, 0, "2000-02-29T00:00:00Z"},
        {2451604.5, 0, "2000-03-01T00:00:00Z"},
        {2415079.5, 0, "1900-03-01T00:00:00Z"}, // 1900 has no 29 February
        {2440587.5 - kSecond, 0, "1969-12-31T23:59:59Z"},
        {1721425.5, 0, "0001-01-01T00:00:00Z"},
        // Rounded once, in the unit shown: never a 60th second.
        {2451544.5 + 59.9996 * kSecond, 0, "2000-01-01T00:01:00Z"},
        {2451544.5 + 59.9996 * kSecond, 3, "2000-01-01T00:01:00.000Z"},
        {2451544.5 + 86399.6 * kSecond, 0, "2000-01-02T00:00:00Z"},
        {2451544.5 + 0.4 * kSecond, 0, "2000-01-01T00:00:00Z"},
        {2451545.0 + 0.5 * kSecond, 3, "2000-01-01T12:00:00.500Z"},
        {2451545.0 + 0.25 * kSecond, 1, "2000-01-01T12:00:00.3Z"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "invalid"},
        {std::numeric_limits<double>::infinity(), 0, "invalid"},
        {1.0e9, 0, "invalid"},
        {0.0, 0, "invalid"},
    };
    // std::fixed makes a failing row print its Julian date with decimals; the default six
    // significant digits would hide the time of day.
    for (const Row& row : rows) EXPECT_EQ(isoUTCString(row.jdUTC, row.digits), row.text) << std::fixed << row.jdUTC;
}

TEST(HostTextTest, IsoLocalStringsCarryTheZonesOffsetAtThatSecond)
{
    struct Row {
        const char* zone;
        double jdUTC;
        const char* text;
    };
    // 2026-12-18T08:01:16Z and others; each local text read back with its
    // offset names the same UTC second.
    const double dec18 = 2461392.5 + (8 * 3600 + 60 + 16) * kSecond;
    // The instant is rounded to the nearest second and shown with the zone's offset: 08:01:16 UTC
    // plus 5:45 is 13:46:16 in Kathmandu. Offset seconds appear only where the offset has them.
    // The 1800 row is midnight UTC starting 2 January, and 75 seconds less gives 23:58:45 on the
    // 1st.
    const Row rows[] = {
        {"Europe/London", dec18, "2026-12-18T08:01:16+00:00"},
        {"Europe/London", dec18 + 0.4 * kSecond, "2026-12-18T08:01:16+00:00"},
        {"Europe/London", dec18 + 0.6 * kSecond, "2026-12-18T08:01:17+00:00"},
        {"Asia/Kathmandu", dec18, "2026-12-18T13:46:16+05:45"},
        {"America/St_Johns", dec18, "2026-12-18T04:31:16-03:30"},
        {"Pacific/Kiritimati", dec18, "2026-12-18T22:01:16+14:00"},
        // The day moves with the offset.
        {"America/New_York", 2461392.5 + 3600 * kSecond, "2026-12-17T20:00:00-05:00"},
        {"America/New_York", 2461206.5, "2026-06-14T20:00:00-04:00"},
        // Both sides of the change to summer time, 2026-03-29 01:00 UTC.
        {"Europe/London", 2461128.5 + (3600 - 1) * kSecond, "2026-03-29T00:59:59+00:00"},
        {"Europe/London", 2461128.5 + 3600 * kSecond, "2026-03-29T02:00:00+01:00"},
        // Local mean time of London before 1847: -0:01:15.
        {"Europe/London", 2378497.5, "1800-01-01T23:58:45-00:01:15"},
        {"UTC", std::numeric_limits<double>::quiet_NaN(), "invalid"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zone);
        EXPECT_EQ(isoLocalString(row.jdUTC, *Platform::TimeZone::timeZoneWithName(row.zone)), row.text)
            << std::fixed << row.jdUTC;
    }
}

TEST(HostTextTest, CivilDates)
{
    struct Row {
        const char* text;
        bool valid;
    };
    // The form is strict: four, two and two digits joined by hyphens with nothing after them, and
    // a day that exists in its month. 2000 is divisible by 400 and keeps its 29 February, while
    // 1900 is not and has none. Year 0000 is refused.
    const Row rows[] = {
        {"2019-01-21", true},  {"2020-02-29", true},        {"2000-02-29", true},  {"0001-01-01", true},
        {"9999-12-31", true},  {"2019-02-29", false},       {"1900-02-29", false}, {"2019-04-31", false},
        {"2019-00-10", false}, {"2019-13-01", false},       {"2019-01-00", false}, {"0000-01-01", false},
        {"2019-1-21", false},  {"19-01-21", false},         {"2019/01/21", false}, {"2019-01-21 ", false},
        {"", false},           {"2019-01-21T00:00", false},
    };
    for (const Row& row : rows) EXPECT_EQ(parseCivilDate(row.text).has_value(), row.valid) << row.text;
    // Month and day differ here, so a parser that swapped them would fail.
    const auto date = parseCivilDate("2024-03-05");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->year, 2024);
    EXPECT_EQ(date->month, 3);
    EXPECT_EQ(date->day, 5);
}

TEST(HostTextTest, IsoInstants)
{
    // parseIsoInstant takes no zone argument: a text without an offset is read in the
    // application's zone, which is state shared beyond this test.
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("America/New_York"));
    // 2019-07-01T16:00:00Z in platform seconds.
    const double reference = (2458665.5 - 2451910.5) * 86400.0 + 16 * 3600.0;
    struct Row {
        const char* text;
        double secondsAfter;
    };
    // Each text names 16:00 UTC or a moment shortly after it: 18:00 less +02:00, and 10:30 less
    // -05:30, both give 16:00. Seconds may be left out, and a comma may stand for the decimal
    // point. Second 60 is accepted for a leap second and counts as 60 s after the minute began,
    // the same instant as 16:01:00.
    const Row rows[] = {
        {"2019-07-01T16:00:00Z", 0.0},      {"2019-07-01t16:00:00z", 0.0},   {"2019-07-01 16:00Z", 0.0},
        {"2019-07-01T18:00:00+02:00", 0.0}, {"2019-07-01T18:00:00+02", 0.0}, {"2019-07-01T10:30:00-0530", 0.0},
        {"2019-07-01T12:00:00", 0.0}, // local: New York summer time
        {"2019-07-01T16:00:00.25Z", 0.25},  {"2019-07-01T16:00:00,5Z", 0.5}, {"2019-07-01T16:00:60Z", 60.0},
    };
    for (const Row& row : rows) {
        const auto seconds = parseIsoInstant(row.text);
        ASSERT_TRUE(seconds) << row.text;
        EXPECT_NEAR(*seconds, reference + row.secondsAfter, 1e-6) << row.text;
    }
    // Winter: New York is 5 hours behind.
    const auto winter = parseIsoInstant("2019-01-01T12:00:00");
    ASSERT_TRUE(winter);
    // Noon plus 5 hours is 17:00 UTC, so the offset must be the one in force on the date given,
    // not a fixed one for the zone.
    EXPECT_NEAR(*winter, (2458484.5 - 2451910.5) * 86400.0 + 17 * 3600.0, 1e-6);

    // Near misses of the accepted forms: no time or no minutes, a field one past its limit, a
    // decimal point without digits, a one-digit offset hour, text after the Z, and a day the month
    // lacks.
    for (const char* bad : {"", "2019-07-01", "2019-07-01T", "2019-07-01T16", "2019-07-01T16:0Z",
                            "2019-07-01T24:00:00Z", "2019-07-01T16:60:00Z", "2019-07-01T16:00:61Z",
                            "2019-07-01T16:00:00.Z", "2019-07-01T16:00:00+2", "2019-07-01T16:00:00+24:00",
                            "2019-07-01T16:00:00Zjunk", "2019-07-01T16:00:00 Z", "2019-02-30T00:00:00Z", "now"})
        EXPECT_FALSE(parseIsoInstant(bad).has_value()) << bad;
    // Drops the New York zone, which would otherwise stay set for tests run later in the same
    // process.
    Application::setApplicationTimeZone(nullptr);
}

TEST(HostTextTest, PlatformSecondsAndJulianDates)
{
    // Platform seconds count from 2001-01-01T00:00:00Z. That Julian date is exact in a double, so
    // equality holds here; the round trip below passes through a rounded date and needs a
    // tolerance.
    EXPECT_EQ(julianDateUTCFromPlatformSeconds(0.0), 2451910.5);
    EXPECT_EQ(platformSecondsFromJulianDateUTC(2451910.5), 0.0);
    EXPECT_NEAR(platformSecondsFromJulianDateUTC(julianDateUTCFromPlatformSeconds(-1.0e9)), -1.0e9, 1e-4);
}

TEST(HostTextTest, JsonWriter)
{
    JsonWriter json;
    json.beginObject();
    // The writer places the commas itself, so it must remember for each open level whether a value
    // came before. After the inner object and the array close, the next key still gets its comma.
    json.key("a").beginArray().integer(1).number(2.5).beginObject().key("b").boolean(true).endObject().endArray();
    json.key("c").null();
    json.key("d").beginArray().endArray();
    json.key("e").beginObject().endObject();
    json.key("f").string("x");
    json.endObject();
    EXPECT_EQ(json.text(), R"({"a":[1,2.5,{"b":true}],"c":null,"d":[],"e":{},"f":"x"})");
    // What it writes reads back, as the same text.
    EXPECT_EQ(HostTest::Json::parse(json.text()).dump(), json.text());

    EXPECT_EQ(JsonWriter::quoted("a\"b\\c\n\t\x01/é"), "\"a\\\"b\\\\c\\n\\t\\u0001/é\"");
    struct Row {
        double value;
        const char* text;
    };
    // Whole numbers carry no decimal point, and values that are not finite become null because
    // JSON has no text for them.
    const Row rows[] = {
        {0.1, "0.1"},
        {2458504.7202648646, "2458504.7202648646"},
        {0.5, "0.5"},
        {32.0, "32"},
        {-0.25, "-0.25"},
        {1e21, "1e+21"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Row& row : rows) EXPECT_EQ(JsonWriter::numberText(row.value), row.text);
    // Shortest text that reads back to the same double.
    for (double v : {2451545.0 + 1.0 / 3.0, 1.0 / 7.0, 0.999999999999}) {
        EXPECT_EQ(std::strtod(JsonWriter::numberText(v).c_str(), nullptr), v);
    }
}

// Text from outside reaches the terminal with its controls escaped and
// everything else, non-ASCII letters included, as it stands.
TEST(HostTextTest, ASearchThatGaveUpIsNamedInWords)
{
    // The type's name is split at its capitals and put in lower case; the JSON form below keeps it
    // unsplit, for programs to match.
    EXPECT_EQ(searchGaveUpText("civilDusk"), "the search for civil dusk gave up");
    EXPECT_EQ(searchGaveUpText("rise"), "the search for rise gave up");
    EXPECT_EQ(searchGaveUpText("eveningGoldenHourStart"), "the search for evening golden hour start gave up");
    JsonWriter json;
    writeSearchGaveUpJson(json, "civilDusk", Astro::UpwardCrossing::Status::budgetSpent);
    EXPECT_EQ(json.text(), R"({"type":"civilDusk","status":"budgetSpent"})");
    // next, is, wait and the reminders name the event as the user named it,
    // where its search began and why it gave up.
    constexpr double k2025UTC = 2460676.5 + 17.25 / 24.0;
    // 17.25 / 24 is 0.71875, exact in binary, so the start reads 17:15:00 without rounding.
    EXPECT_EQ(eventSearchGaveUpText("sunset", Astro::UpwardCrossing::Status::budgetSpent, k2025UTC),
              "the search for sunset gave up after 2025-01-01T17:15:00Z (its evaluations ran out)");
    EXPECT_EQ(eventSearchGaveUpText("altitude:-7.5:rising", Astro::UpwardCrossing::Status::notFinite, k2025UTC),
              "the search for altitude:-7.5:rising gave up after 2025-01-01T17:15:00Z (a value was not finite)");
}

TEST(HostTextTest, PrintableText)
{
    constexpr bool keepNewlines = true; // the widget's lines
    struct Row {
        const char* name;
        // A std::string, not a C string, so that the NUL row keeps all three of its bytes.
        std::string text;
        bool widgetLines;
        const char* shown;
    };
    const Row rows[] = {
        {"plain", "Europe/Berlin 51.5°", false, "Europe/Berlin 51.5°"},
        {"letters", "Mondaufgang \xe6\x9c\x88", false, "Mondaufgang \xe6\x9c\x88"},
        {"escape sequence", "\x1b[2J\x1b]0;t\x07", false, "\\x1B[2J\\x1B]0;t\\x07"},
        {"tab, return and DEL", "a\tb\rc\x7f", false, "a\\x09b\\x0Dc\\x7F"},
        {"newline escaped", "one\ntwo", false, "one\\x0Atwo"},
        {"newline kept", "one\ntwo\x1b", keepNewlines, "one\ntwo\\x1B"},
        {"NUL", std::string("a\0b", 3), false, "a\\x00b"},
        {"C1 control (CSI)",
         "x\xc2\x9b"
         "31m",
         false, "x\\u009B31m"},
        {"no-break space is a letter", "1\xc2\xa0km", false, "1\xc2\xa0km"},
        {"stray bytes", "\xff\xfe", false, "\\xFF\\xFE"},
        {"cut sequence", "\xe2\x82", false, "\\xE2\\x82"},
        {"overlong", "\xc0\xaf", false, "\\xC0\\xAF"},
        {"surrogate", "\xed\xa0\x80", false, "\\xED\\xA0\\x80"},
        // Shown as nothing, or turning the text around it: never raw in a message.
        {"zero-width space",
         "Europe/\xe2\x80\x8b"
         "Berlin",
         false, "Europe/\\u200BBerlin"},
        {"right-to-left override",
         "\xe2\x80\xae"
         "txt.exe",
         false, "\\u202Etxt.exe"},
        {"byte order mark", "\xef\xbb\xbfx", false, "\\uFEFFx"},
        {"line separator",
         "a\xe2\x80\xa8"
         "b",
         false, "a\\u2028b"},
        {"tag character", "\xf3\xa0\x81\x81", false, "\\U000E0041"},
        {"a letter beyond the BMP", "\xf0\x9f\x8c\x99", false, "\xf0\x9f\x8c\x99"},
        {"a mark of a clock text kept in the widget's lines", "6:35\xe2\x80\x8f", keepNewlines, "6:35\xe2\x80\x8f"},
    };
    // The widget's lines keep newlines and the direction mark, yet still have an escape character
    // replaced.
    for (const Row& row : rows)
        EXPECT_EQ(printableText(row.text, row.widgetLines ? ShownText::widgetLines : ShownText::message), row.shown)
            << row.name;
}

} // namespace
