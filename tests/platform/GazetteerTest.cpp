// Names as the gazetteer compares them, and how well a city's name answers
// a query: the whole name, whole words of a longer one, or only the
// beginning of a word. And the message catalogues its translated names
// come from, read with every count and offset checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Gazetteer.h"
#include "platform/MessageCatalog.h"
#include "platform/RenamedPlaces.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using Platform::Gazetteer;
using Platform::PlaceMatch;
using Platform::RenamedPlace;
using Platform::RenamedPlaces;

// Comparable words are lower-case with accents removed, and are split at spaces and punctuation,
// the apostrophe included. Some letters become two, as in "Straße" to "strasse", and other scripts
// keep their letters. Saint and Sankt shorten to "st" and Sainte to "ste", so "Saint Petersburg"
// and "St. Petersburg" give equal lists.
TEST(GazetteerTest, NamesCompareWordByWordCaseAccentsAndSaintAside)
{
    struct Row {
        const char* text;
        std::vector<std::string> words;
    };
    const Row rows[] = {
        {"Tromsø", {"tromso"}},
        {"TROMSO", {"tromso"}},
        {"Łódź", {"lodz"}},
        {"Zürich", {"zurich"}},
        {"Straße", {"strasse"}},
        {"Æbeltoft", {"aebeltoft"}},
        {"St. Petersburg", {"st", "petersburg"}},
        {"Saint Petersburg", {"st", "petersburg"}},
        {"Sankt-Peterburg", {"st", "peterburg"}},
        {"Sainte-Foy", {"ste", "foy"}},
        {"L'Hospitalet de Llobregat", {"l", "hospitalet", "de", "llobregat"}},
        {"  Frankfurt (Oder) ", {"frankfurt", "oder"}},
        {"Москва", {"москва"}},
        {"6th of October City", {"6th", "of", "october", "city"}},
        {"", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(Gazetteer::comparableWords(row.text), row.words) << row.text;
}

// Looks the place up by its full description among the query's matches, since many cities share a
// name. No value means that the query did not find this place at all, which some rows expect.
std::optional<PlaceMatch::Kind> kindOf(const std::string& query, const std::string& description)
{
    for (const PlaceMatch& match : Gazetteer::placesMatching(query))
        if (match.place.description() == description) return match.kind;
    return std::nullopt;
}

TEST(GazetteerTest, AWholeNameComesBeforeWordsOfANameAndTheyBeforeABeginning)
{
    struct Row {
        const char* query;
        const char* place;
        std::optional<PlaceMatch::Kind> kind;
    };
    // "Wien" is just the beginning of the word "Wiener", while "Wiener" is a whole word of the
    // longer name. The part after a comma narrows the search: it may be a state's code such as
    // "TX" or a country's translated name such as "Frankreich", and one that fits nothing excludes
    // the place.
    const Row rows[] = {
        {"Frankfurt (Oder)", "Frankfurt (Oder), Brandenburg, Germany", PlaceMatch::Kind::exact},
        {"Oder", "Frankfurt (Oder), Brandenburg, Germany", PlaceMatch::Kind::words},
        {"Hague", "The Hague, South Holland, Netherlands", PlaceMatch::Kind::words},
        {"Astana", "Astanajapura, West Java, Indonesia", PlaceMatch::Kind::beginning},
        {"Wiener", "Wiener Neustadt, Lower Austria, Austria", PlaceMatch::Kind::words},
        {"Wien", "Wiener Neustadt, Lower Austria, Austria", PlaceMatch::Kind::beginning},
        // Translations count as names: Vienna in German.
        {"Wien", "Vienna, Vienna, Austria", PlaceMatch::Kind::exact},
        // A part after the name must be the place's state or country.
        {"Paris, Texas", "Paris, Île-de-France Region, France", std::nullopt},
        {"Paris, TX", "Paris, Texas, United States of America", PlaceMatch::Kind::exact},
        {"Paris, Frankreich", "Paris, Île-de-France Region, France", PlaceMatch::Kind::exact},
        {"Paris, Narnia", "Paris, Île-de-France Region, France", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(kindOf(row.query, row.place), row.kind) << row.query << " / " << row.place;

    // Best first: by kind, then the larger place.
    const std::vector<PlaceMatch> vienna = Gazetteer::placesMatching("Vienna");
    // An assertion that stops the test, because the elements are read next without further checks.
    ASSERT_GE(vienna.size(), 2u);
    EXPECT_EQ(vienna[0].place.description(), "Vienna, Vienna, Austria");
    EXPECT_EQ(vienna[0].place.countryCode, "AT");
    EXPECT_EQ(vienna[0].place.timeZone, "Europe/Vienna");
    // Comparing neighbours is enough to prove the whole order. A better kind has the larger enum
    // value, so kinds may only fall along the list, and population decides between equal kinds.
    for (std::size_t i = 1; i < vienna.size(); ++i) {
        EXPECT_GE(vienna[i - 1].kind, vienna[i].kind);
        if (vienna[i - 1].kind == vienna[i].kind) {
            EXPECT_GE(vienna[i - 1].place.population, vienna[i].place.population);
        }
    }
    EXPECT_TRUE(Gazetteer::placesMatching("Xqzzyville").empty());
    // This query holds no words; it must match nothing rather than everything.
    EXPECT_TRUE(Gazetteer::placesMatching(" , ").empty());
    // The last byte begins a two-byte UTF-8 character that never ends. Broken text gives no
    // matches, and is not cut back to a search for "Par".
    EXPECT_TRUE(Gazetteer::placesMatching(std::string("Par\xC3", 4)).empty());
}

// A match that is not exact names the translation whose start the query
// is, where one is: the start of exactly one city's translated name can
// then name that city.
TEST(GazetteerTest, AMatchNamesTheTranslationWhoseStartTheQueryIs)
{
    struct Row {
        const char* query;
        const char* place;
        const char* translation; // empty: none begun
    };
    const Row rows[] = {
        {"東京", "Tokyo, Tokyo, Japan", "東京都"},
        {"モスク", "Moscow, Moscow, Russia", "モスクワ"},
        // The English name's beginning is no translation's.
        {"Astana", "Astanajapura, West Java, Indonesia", ""},
        // Through a later word of the translation: not its start.
        {"Oder", "Frankfurt (Oder), Brandenburg, Germany", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        // Without this flag, a row whose place is missing from the matches would pass with none of
        // its expectations run.
        bool found = false;
        for (const PlaceMatch& match : Gazetteer::placesMatching(row.query))
            if (match.place.description() == row.place) {
                found = true;
                EXPECT_NE(match.kind, PlaceMatch::Kind::exact);
                EXPECT_EQ(match.translationBegun, row.translation);
            }
        EXPECT_TRUE(found) << row.place;
    }
}

// Each renamed place of the resources' table: the gazetteer has its former
// name exactly in its country, and not its current one; a malformed row of
// a table is left out.
TEST(RenamedPlacesTest, EachRowNamesAPlaceTheGazetteerHasOnlyUnderItsFormerName)
{
    const std::vector<RenamedPlace>& table = RenamedPlaces::table();
    // An empty table would make the loop below pass without checking a single row.
    ASSERT_FALSE(table.empty());
    for (const RenamedPlace& row : table) {
        SCOPED_TRACE(row.currentName);
        EXPECT_GE(row.year, 1990);
        EXPECT_FALSE(row.source.empty());
        // The country has to agree as well, so a city of the same name elsewhere does not count as
        // the renamed place.
        const auto exactIn = [&](const std::string& name) {
            for (const PlaceMatch& match : Gazetteer::placesMatching(name))
                if (match.kind == PlaceMatch::Kind::exact && match.place.countryCode == row.countryCode) return true;
            return false;
        };
        EXPECT_TRUE(exactIn(row.formerName)) << row.formerName;
        // This fails once the gazetteer's data has the current name as an exact match, when the
        // row no longer describes it.
        EXPECT_FALSE(exactIn(row.currentName));
        // Stops the test before the next line dereferences the result.
        ASSERT_TRUE(RenamedPlaces::renamed(table, row.currentName));
        EXPECT_EQ(RenamedPlaces::renamed(table, row.currentName)->formerName, row.formerName);
    }
    // The lookup ignores case and accents, so "astaná" finds Astana. It goes by the current name
    // alone: the former name finds nothing.
    EXPECT_EQ(RenamedPlaces::renamed(table, "astaná")->formerName, "Nur-Sultan");
    EXPECT_FALSE(RenamedPlaces::renamed(table, "Nur-Sultan"));

    SettingsTest::ScratchDirectory directory;
    const std::string path = directory.path() + "/renamed.tsv";
    // The first data row is good, and ends in a carriage return that must not stay in its source.
    // The others have too few fields, a year that is not a number, and no current name. The
    // temporary stream closes with the statement, so the reader sees the whole text.
    std::ofstream(path) << "# comment\n"
                           "Astana\tNur-Sultan\tKZ\t2022\tsource\r\n"
                           "Short\tRow\tKZ\t2022\n"
                           "Year\tNot\tKZ\t20x2\tsource\n"
                           "\tEmpty\tKZ\t2022\tsource\n";
    const std::vector<RenamedPlace> read = RenamedPlaces::read(path);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].currentName, "Astana");
    EXPECT_EQ(read[0].source, "source");
    // A table that cannot be opened reads as one without rows.
    EXPECT_TRUE(RenamedPlaces::read(directory.path() + "/missing.tsv").empty());
}

// A catalogue as GNU gettext lays one out, in either byte order.
std::string catalogueBytes(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian)
{
    std::string bytes;
    // Writes a 32-bit number byte by byte with shifts, so the result depends on the order asked
    // for and not on the machine's own.
    auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            bytes += static_cast<char>((value >> shift) & 0xff);
        }
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    // The header is seven words, 28 bytes, and each table takes 8 bytes per entry. With three
    // entries the originals' table is at 28, the translations' at 52 and the strings begin at 76.
    const std::uint32_t originals = 28, translations = originals + 8 * count;
    std::uint32_t offset = translations + 8 * count;
    std::string strings;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> originalTable, translationTable;
    for (const auto& entry : entries) {
        // The offset counts from the start of the file and is taken before the string is appended.
        // The length leaves out the closing zero byte, which is stored all the same.
        originalTable.emplace_back(entry.first.size(), offset + strings.size());
        strings += entry.first + '\0';
    }
    for (const auto& entry : entries) {
        translationTable.emplace_back(entry.second.size(), offset + strings.size());
        strings += entry.second + '\0';
    }
    // The magic number comes first; a reader tells the byte order from how its four bytes lie.
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    // The last two header words describe the optional hash table; zeros say there is none.
    word(0);
    word(0);
    // Each table entry is the length and then the offset, an order the comma operator guarantees.
    for (const auto& [length, at] : originalTable) word(length), word(at);
    for (const auto& [length, at] : translationTable) word(length), word(at);
    return bytes + strings;
}

TEST(MessageCatalogTest, ReadsBothByteOrdersAndRefusesWhatReachesPastTheEnd)
{
    SettingsTest::ScratchDirectory scratch;
    const std::vector<std::pair<std::string, std::string>> entries
        = {{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"2761369", "Wien"}, {"2867714", "München"}};
    // The header entry, the first pair above, is not handed out as a translation, so two of the
    // three pairs are expected.
    const std::vector<std::pair<std::string_view, std::string_view>> expected
        = {{"2761369", "Wien"}, {"2867714", "München"}};
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string path = scratch.file("geonames.mo");
        std::ofstream(path, std::ios::binary) << catalogueBytes(entries, bigEndian);
        Platform::MessageCatalog catalogue;
        std::string reason;
        ASSERT_TRUE(catalogue.read(path, reason)) << reason;
        EXPECT_EQ(catalogue.entries(), expected);
    }

    const std::string sound = catalogueBytes(entries, false);
    struct Row {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string pastTheEnd = sound;
    pastTheEnd[28 + 8 * 3 + 8 + 4] = '\x7f'; // the second translation's offset
    std::string tooMany = sound;
    // Byte 8 is the low byte of the count, the third header word, so 3 becomes 64. Tables of 64
    // entries take 512 bytes each, far more than this file holds.
    tooMany[8] = '\x40';
    // Forty bytes are longer than the 28-byte header, so the second row fails on the magic number
    // and not on its length. Cutting three bytes takes the closing zero and the last two letters
    // of "München", so that string no longer fits in the file.
    const Row rows[] = {
        {"empty", "", "is too short for a message catalogue"},
        {"not a catalogue", std::string(40, 'x'), "is not a message catalogue"},
        {"a table past the end", tooMany, "its string tables reach past its end"},
        {"a string past the end", pastTheEnd, "string 1 lies outside the file"},
        {"cut short", sound.substr(0, sound.size() - 3), "lies outside the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = scratch.file("damaged.mo");
        // Opening the stream empties the file first, so nothing of the previous row's bytes
        // remains behind a shorter one.
        std::ofstream(path, std::ios::binary) << row.bytes;
        Platform::MessageCatalog catalogue;
        std::string reason;
        EXPECT_FALSE(catalogue.read(path, reason));
        // Only a part of the reason is compared, as the table holds fragments and not whole
        // messages.
        EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
        // A refused catalogue must hold no entries, not even those that were read before the
        // damage was met.
        EXPECT_TRUE(catalogue.entries().empty());
    }
    Platform::MessageCatalog missing;
    std::string reason;
    EXPECT_FALSE(missing.read(scratch.file("none.mo"), reason));
    EXPECT_EQ(reason, "cannot open " + scratch.file("none.mo"));
}

} // namespace
