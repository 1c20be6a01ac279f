/*
 * Feeds strings tables to the parser as byte strings and checks the texts, or the error and its
 * line, that come back. Well-formed input is compared as a whole map through textsOf, while UTF-16
 * input is built by the utf16 helper in either byte order. Malformed input must give an error and
 * an empty table, even when valid entries came before the fault. The last test takes the same path
 * from files on disk, where a failure to read is reported through the same error member.
 */
#include "platform/StringsTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using Platform::StringsTable;

namespace {

// Keeps the string entries and leaves out nested dictionaries and arrays, so a test can compare a
// table with a plain map in one step.
std::map<std::string, std::string> textsOf(const StringsTable& table)
{
    std::map<std::string, std::string> out;
    for (const auto& [key, entry] : table.entries()) {
        if (entry.isString) {
            out[key] = entry.text;
        }
    }
    return out;
}

// Encodes the text with a byte-order mark in front. U+65E5 becomes 65 E5 in big-endian order and
// E5 65 in little-endian. Characters beyond U+FFFF are already two units in a u16string, so the
// loop needs no special case for them.
std::string utf16(const std::u16string& text, bool bigEndian)
{
    std::string out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (char16_t u : text) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

} // namespace

TEST(StringsTable, ReadsEntriesEscapesAndComments)
{
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, std::string> want;
    };
    // A few cases need care when edited. The octal one gives an explicit length of 2, since its
    // expected text ends in a zero byte that would otherwise be cut off. In the first \U case the
    // digits stop after four, so the t that follows is ordinary text. The surrogate pair D83C DF19
    // joins into 0x10000 + (0x3C << 10) + 0x319 = U+1F319, which is F0 9F 8C 99 in UTF-8.
    const Case cases[] = {
        {"plain", "\"SUNRISE\" = \"Sunrise\";", {{"SUNRISE", "Sunrise"}}},
        {"spacing and several entries", "\n  \"A\"=\"1\";\t\"B\"   =   \"2\" ;\n", {{"A", "1"}, {"B", "2"}}},
        {"block comment", "/* a \"comment\" = \"no\"; */ \"A\" = \"1\";", {{"A", "1"}}},
        {"multi-line block comment", "/* one\n two\n*/\n\"A\" = \"1\";", {{"A", "1"}}},
        {"line comment", "// \"X\" = \"no\";\n\"A\" = \"1\"; // trailing\n", {{"A", "1"}}},
        {"comment markers inside a string", "\"A\" = \"/* not */ // either\";", {{"A", "/* not */ // either"}}},
        {"quote and backslash", R"("A" = "say \"hi\" \\ done";)", {{"A", "say \"hi\" \\ done"}}},
        {"newline and tab", R"("A" = "one\ntwo\tthree";)", {{"A", "one\ntwo\tthree"}}},
        {"\\U escape", R"("A" = "\U00e9t\U00E9";)", {{"A", "\xC3\xA9t\xC3\xA9"}}},
        {"\\U surrogate pair", R"("A" = "\Ud83c\Udf19";)", {{"A", "\xF0\x9F\x8C\x99"}}},
        {"octal escape", R"("A" = "\101\0";)", {{"A", std::string("A\0", 2)}}},
        {"other escapes stand for themselves", R"("A" = "\q\'";)", {{"A", "q'"}}},
        {"single quotes", "'A' = 'b\"c';", {{"A", "b\"c"}}},
        {"raw UTF-8", "\"SUNRISE\" = \"Lever du soleil \xE2\x98\x80\";", {{"SUNRISE", "Lever du soleil \xE2\x98\x80"}}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF\"A\" = \"1\";", {{"A", "1"}}},
        {"unquoted key and value", "KEY_1 = value.2;", {{"KEY_1", "value.2"}}},
        {"key alone stands for itself", "\"Now\";", {{"Now", "Now"}}},
        {"later entry wins", "\"A\" = \"1\"; \"A\" = \"2\";", {{"A", "2"}}},
        {"empty key and value", "\"\" = \"\";", {{"", ""}}},
        {"empty text", "", {}},
        {"only comments", "/* nothing */\n// here\n", {}},
        {"whole table as a dictionary", "{ \"A\" = \"1\"; }", {{"A", "1"}}},
        {"nested values are kept out of the texts",
         "\"D\" = { \"x\" = \"1\"; }; \"L\" = (\"a\", \"b\",); \"A\" = \"1\";",
         {{"A", "1"}}},
    };
    for (const Case& c : cases) {
        const StringsTable table = StringsTable::parse(c.text);
        // The message after << is evaluated only when the expectation fails, that is, when there
        // is an error to dereference.
        EXPECT_FALSE(table.error().has_value()) << c.name << ": " << table.error()->message;
        EXPECT_EQ(textsOf(table), c.want) << c.name;
    }
}

TEST(StringsTable, NestedEntriesAreNotTexts)
{
    const StringsTable table
        = StringsTable::parse("\"D\" = { \"x\" = \"1\"; \"y\" = (\"a\"); }; \"L\" = (); \"A\" = \"1\";");
    ASSERT_FALSE(table.error().has_value());
    // A nested entry is present in the table, so find returns it, yet stringForKey answers nullopt
    // just as it does for a missing key. Callers who must tell the two apart need find.
    ASSERT_NE(table.find("D"), nullptr);
    EXPECT_FALSE(table.find("D")->isString);
    ASSERT_NE(table.find("L"), nullptr);
    EXPECT_FALSE(table.find("L")->isString);
    EXPECT_EQ(table.stringForKey("D"), std::nullopt);
    EXPECT_EQ(table.stringForKey("L"), std::nullopt);
    EXPECT_EQ(table.stringForKey("A"), "1");
    EXPECT_EQ(table.stringForKey("x"), std::nullopt); // inner keys stay inside
    EXPECT_EQ(table.stringForKey("missing"), std::nullopt);
}

TEST(StringsTable, DecodesUTF16WithEitherByteOrder)
{
    // The comment holds a non-ASCII character too, so decoding has to work before comments are
    // skipped. The last character takes two UTF-16 units and must come out as one four-byte UTF-8
    // sequence.
    const std::u16string text = u"/* \u65e5 */\n\"SUNRISE\" = \"\u65e5\u306e\u51fa \U0001F319\";\n";
    for (bool bigEndian : {false, true}) {
        const StringsTable table = StringsTable::parse(utf16(text, bigEndian));
        ASSERT_FALSE(table.error().has_value()) << bigEndian << ": " << table.error()->message;
        EXPECT_EQ(table.stringForKey("SUNRISE"), "\xE6\x97\xA5\xE3\x81\xAE\xE5\x87\xBA \xF0\x9F\x8C\x99") << bigEndian;
    }
}

TEST(StringsTable, MalformedTableIsEmptyAndNamesTheLine)
{
    struct Case {
        const char* name;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"missing semicolon", "\"A\" = \"1\";\n\"B\" = \"2\"\n\"C\" = \"3\";", 3},
        {"missing equals sign", "\"A\" = \"1\";\n\n\"B\" \"2\";", 3},
        {"missing value", "\"A\" = ;", 1},
        {"unterminated string names its start", "\"A\" = \"1\";\n\"B\" = \"two\nlines", 2},
        {"unterminated comment names its start", "\"A\" = \"1\";\n/* open\n\n", 2},
        {"stray character", "\"A\" = \"1\";\n\n\n# hash", 4},
        {"stray closing brace", "\"A\" = \"1\"; }", 1},
        {"unterminated dictionary", "\"D\" = { \"x\" = \"1\";\n", 2},
        {"unterminated array", "\"L\" = (\"a\",\n\"b\"", 2},
        {"\\U without digits", "\n\"A\" = \"\\Uxyz\";", 2},
        {"lone high surrogate escape", "\"A\" = \"\\Ud83c\";", 1},
        {"lone low surrogate escape", "\"A\" = \"\\Udf19\";", 1},
        {"invalid UTF-8", "\"A\" = \"1\";\n\"B\" = \"\xC3\x28\";", 2},
        {"overlong UTF-8", "\"A\" = \"\xC0\xAF\";", 1},
        {"UTF-8 surrogate", "\"A\" = \"\xED\xA0\x80\";", 1},
        {"too deeply nested", "\"A\" = " + std::string(200, '(') + std::string(200, ')') + ";", 1},
    };
    for (const Case& c : cases) {
        const StringsTable table = StringsTable::parse(c.text);
        ASSERT_TRUE(table.error().has_value()) << c.name;
        EXPECT_EQ(table.error()->line, c.line) << c.name << ": " << table.error()->message;
        EXPECT_FALSE(table.error()->message.empty()) << c.name;
        // Several cases have a valid "A" entry before the fault, so this rules out a partly filled
        // table.
        EXPECT_TRUE(table.empty()) << c.name;
    }
}

TEST(StringsTable, MalformedUTF16)
{
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    const std::string head = utf16(u"\"A\" = \"1\";\n\"B\" = \"", false);
    // Drops the two bytes of the byte-order mark, which belongs at the start of the text and not
    // in its middle.
    const std::string tail = utf16(u"\";", false).substr(2);
    const Case cases[] = {
        {"lone high surrogate on the second line", head + std::string("\x3C\xD8", 2) + tail, 2},
        {"lone low surrogate", head + std::string("\x19\xDF", 2) + tail, 2},
        {"high surrogate as the last unit", utf16(u"\n\n", true) + std::string("\xD8\x3C", 2), 3},
        {"two high surrogates", head + std::string("\x3C\xD8\x3C\xD8\x19\xDF", 6) + tail, 2},
        {"an odd byte count", utf16(u"\"A\" = \"1\";", true) + "x", 1},
        {"a valid pair, then half a unit", utf16(u"\"A\" = \"\U0001F319\";\n", false) + "x", 2},
    };
    for (const Case& c : cases) {
        const StringsTable table = StringsTable::parse(c.bytes);
        ASSERT_TRUE(table.error().has_value()) << c.name;
        EXPECT_EQ(table.error()->line, c.line) << c.name << ": " << table.error()->message;
        EXPECT_TRUE(table.empty()) << c.name;
    }
    // A pair in big-endian order is one character.
    const StringsTable pair = StringsTable::parse(utf16(u"\"A\" = \"\U0001F319\";", true));
    ASSERT_FALSE(pair.error().has_value()) << pair.error()->message;
    EXPECT_EQ(pair.stringForKey("A"), "\xF0\x9F\x8C\x99");
}

TEST(StringsTable, LoadsFilesAndReportsUnreadableOnes)
{
    // The process id keeps test processes that run at the same time out of each other's directory.
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("corvala-strings-table-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Localizable.strings").string();
    {
        // The enclosing block closes the stream, so the bytes are on disk before load reads them.
        std::ofstream out(path, std::ios::binary);
        out << "\"SUNSET\" = \"Sonnenuntergang\";\n";
    }
    const StringsTable table = StringsTable::load(path);
    EXPECT_FALSE(table.error().has_value());
    EXPECT_EQ(table.stringForKey("SUNSET"), "Sonnenuntergang");

    const StringsTable missing = StringsTable::load((dir / "missing.strings").string());
    ASSERT_TRUE(missing.error().has_value());
    EXPECT_EQ(missing.error()->line, 0);
    EXPECT_TRUE(missing.empty());

    // A directory exists but cannot be read as a table, so checking that the path exists is not
    // enough.
    const StringsTable directory = StringsTable::load(dir.string());
    EXPECT_TRUE(directory.error().has_value());
    EXPECT_TRUE(directory.empty());
    std::filesystem::remove_all(dir);
}
