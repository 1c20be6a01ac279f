/*
 * Checks localized text from the shipped tables up to the process-wide lookup. The first tests
 * read each language's table directly for its keys, placeholders and wording; the next load small
 * tables from a scratch directory to pin down the language choice, the error report and the
 * fallback to the key. Another covers the paths of resource files. The last ones work in child
 * processes: the child sets the environment and the main bundle before its first lookup, then
 * hands its verdict back as the exit code.
 */
#include "format/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "format/Format.h"
#include "format/LocalizedTable.h"
#include "platform/Bundle.h"
#include "platform/StringsTable.h"

namespace fs = std::filesystem;

namespace {

const char* const kLocalizations[] = {"en", "de", "fr", "es", "ja"};
// Keys whose text the widget shows as it stands.
const char* const kTitleKeys[]
    = {"SUNRISE",        "SUNSET",           "MOONRISE", "MOONSET",         "SUN",
       "SUN_UP_ALL_DAY", "SUN_DOWN_ALL_DAY", "MOON",     "MOON_UP_ALL_DAY", "MOON_DOWN_ALL_DAY"};
// Keys whose text is a format for exactly one number or time text.
const char* const kOneTextKeys[]
    = {"RISES_AT", "ROSE_AT", "RISES_IN",  "TRANSITS_AT", "TRANSITED_AT", "TRANSITS_IN", "SETS_AT",
       "SET_AT",   "SETS_IN", "S_SECONDS", "S_MINUTES",   "S_HOURS",      "S_DAYS",      "S_YEARS"};

// How many "%s" a format holds; -1 when it holds any other conversion.
int textConversions(const std::string& format)
{
    int count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // "%%" stands for a plain percent sign; both characters are skipped so that the second is
        // not taken for the start of a conversion: "%%s" counts 0.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
        } else if (i + 1 < format.size() && format[i + 1] == 's') {
            ++count;
            ++i;
        } else {
            // Reached by "%d", by a lone "%" at the end and by numbered forms such as "%1$s", so
            // this count does not suit formats that number their texts.
            return -1;
        }
    }
    return count;
}

Platform::StringsTable shippedTable(const char* localization)
{
    // Goes to the file by its path, without the bundle's choice of language, so a missing table
    // cannot be covered up by the English one.
    return Platform::StringsTable::load(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/" + localization
                                        + ".lproj/Localizable.strings");
}

class TemporaryBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs side by side apart. It also matters for tests that start a
        // child: the child runs SetUp again, and under a shared name its remove_all would delete
        // the parent's tables.
        _root = fs::temp_directory_path()
            / ("corvala-resources-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    void writeTable(const std::string& localization, const std::string& text)
    {
        fs::create_directories(_root / (localization + ".lproj"));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded right after. Binary mode keeps line ends as given.
        std::ofstream(_root / (localization + ".lproj") / "Localizable.strings", std::ios::binary) << text;
    }

    fs::path _root;
};

} // namespace

TEST(ShippedTables, HoldEveryKeyWithUsableFormats)
{
    for (const char* localization : kLocalizations) {
        const Platform::StringsTable table = shippedTable(localization);
        // The streamed text is evaluated just when the assertion fails, so error() is dereferenced
        // only when there is an error.
        ASSERT_FALSE(table.error().has_value())
            << localization << ": line " << table.error()->line << ": " << table.error()->message;
        for (const char* key : kTitleKeys) {
            const auto text = table.stringForKey(key);
            ASSERT_TRUE(text.has_value()) << localization << " lacks " << key;
            EXPECT_FALSE(text->empty()) << localization << " " << key;
            EXPECT_EQ(text->find('%'), std::string::npos) << localization << " " << key;
        }
        for (const char* key : kOneTextKeys) {
            const auto text = table.stringForKey(key);
            ASSERT_TRUE(text.has_value()) << localization << " lacks " << key;
            EXPECT_EQ(textConversions(*text), 1) << localization << " " << key << " = " << *text;
        }
        // A reminder: the time remaining and the clock time, each once, by
        // number, so that a translation may put them in its own order.
        const auto reminder = table.stringForKey("REMINDER_IN_AT");
        ASSERT_TRUE(reminder.has_value()) << localization << " lacks REMINDER_IN_AT";
        // Marker texts stand in for the real ones: no "%" left means that every placeholder was
        // filled, and the loop below then finds each marker exactly once.
        const std::string filled = Format::substituteTexts(*reminder, {"<remaining>", "<time>"});
        EXPECT_EQ(filled.find('%'), std::string::npos) << localization << " " << *reminder;
        for (const char* part : {"<remaining>", "<time>"}) {
            const std::size_t at = filled.find(part);
            // The order of the two conditions matters: when the marker is missing, at + 1 would
            // wrap to 0, and the second search would start from the beginning.
            EXPECT_TRUE(at != std::string::npos && filled.find(part, at + 1) == std::string::npos)
                << localization << " " << *reminder;
        }
        // Long durations: one "%s" per unit counted as "more than one".
        for (const auto* keys :
             {Format::daysAndHoursKeys, Format::hoursAndMinutesKeys, Format::minutesAndSecondsKeys}) {
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    const std::string key(keys[row][column]);
                    if (key.empty()) continue;
                    const auto text = table.stringForKey(key);
                    ASSERT_TRUE(text.has_value()) << localization << " lacks " << key;
                    // Index 2 is the "more than one" case of either unit. Where such keys exist,
                    // keys[2][2] must hold two "%s", keys[2][1] one and keys[1][1] none, as a
                    // single unit is spelled out in the text.
                    EXPECT_EQ(textConversions(*text), (row == 2) + (column == 2))
                        << localization << " " << key << " = " << *text;
                }
            }
        }
    }
}

TEST(ShippedTables, SpeakTheirLanguage)
{
    struct Case {
        const char* localization;
        const char* key;
        const char* want;
    };
    // Text outside ASCII is given as UTF-8 bytes. The last literal is split because a hex escape
    // takes in all hex digits that follow: "\xA9e" would be read as one escape that is too large
    // for a char.
    const Case cases[] = {
        {"en", "SUNRISE", "Sunrise"},
        {"en", "S_MINUTES", "%s min"},
        {"de", "SUNRISE", "Sonnenaufgang"},
        {"de", "MOONSET", "Monduntergang"},
        {"fr", "SUNRISE", "Lever du soleil"},
        {"fr", "SUNSET", "Coucher du soleil"},
        {"es", "SUNRISE", "Salida del sol"},
        {"ja", "SUNRISE", "\xE6\x97\xA5\xE3\x81\xAE\xE5\x87\xBA"},
        {"en", "Now", "Now"},
        {"de", "Now", "Jetzt"},
        {"en", "SUN", "Sun"},
        {"en", "SUN_UP_ALL_DAY", "up all day"},
        {"en", "MOON", "Moon"},
        {"en", "MOON_DOWN_ALL_DAY", "down all day"},
        // French agrees the state with the body.
        {"fr", "SUN_UP_ALL_DAY", "lev\xC3\xA9 tout le jour"},
        {"fr", "MOON_UP_ALL_DAY",
         "lev\xC3\xA9"
         "e tout le jour"},
    };
    for (const Case& c : cases) {
        // Compares the optional itself, so a missing key counts as unequal and is reported without
        // being dereferenced.
        EXPECT_EQ(shippedTable(c.localization).stringForKey(c.key), c.want) << c.localization << " " << c.key;
    }
}

TEST_F(TemporaryBundle, LoadsTheTableOfThePreferredLanguage)
{
    writeTable("en", "\"SUNRISE\" = \"Sunrise\";");
    writeTable("de", "\"SUNRISE\" = \"Sonnenaufgang\";");
    writeTable("pt_BR", "\"SUNRISE\" = \"Nascer do sol\";");
    const Platform::Bundle bundle(_root.string());
    struct Case {
        std::vector<std::string> preferred;
        const char* want;
    };
    // In turn: a region and encoding fall back to the bare language, an unavailable language gives
    // way to the next in the list, a regional table is matched by its full name, and English
    // serves when nothing matches or nothing is preferred.
    const Case cases[] = {
        {{"de_CH.UTF-8"}, "Sonnenaufgang"},
        {{"sv_SE", "de"}, "Sonnenaufgang"},
        {{"pt_BR"}, "Nascer do sol"},
        {{"fr_FR"}, "Sunrise"},
        {{}, "Sunrise"},
    };
    for (const Case& c : cases) {
        std::ostringstream errors;
        const Platform::StringsTable table = Application::loadLocalizedTable(bundle, c.preferred, errors);
        EXPECT_EQ(Application::localizedString(table, "SUNRISE"), c.want);
        // Falling back to another language is normal and must not be reported.
        EXPECT_EQ(errors.str(), "");
    }
}

TEST_F(TemporaryBundle, MissingOrMalformedTableIsReportedAndEmpty)
{
    const Platform::Bundle bundle(_root.string());
    std::ostringstream errors;
    // No table has been written yet, not even an English one, so the message can name just the
    // directory.
    Platform::StringsTable table = Application::loadLocalizedTable(bundle, {"de"}, errors);
    EXPECT_TRUE(table.empty());
    EXPECT_NE(errors.str().find(_root.string()), std::string::npos) << errors.str();

    writeTable("en", "\"SUNRISE\" = \"Sunrise\";");
    writeTable("de", "\"SUNRISE\" = \"Sonnenaufgang\";\n\"SUNSET\" = \"Sonnenuntergang\"\n\"X\" = \"Y\";\n");
    // Drops the first load's message, which would otherwise add to the count of lines below.
    errors.str("");
    table = Application::loadLocalizedTable(bundle, {"de"}, errors);
    EXPECT_TRUE(table.empty()); // the German table as a whole, not English instead
    const std::string file = (_root / "de.lproj" / "Localizable.strings").string();
    const std::string message = errors.str();
    EXPECT_NE(message.find(file + ":3:"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(Application::localizedString(table, "SUNRISE"), "SUNRISE");
}

TEST(LocalizedString, KeyShowsThroughUnlessItIsNoText)
{
    const Platform::StringsTable table
        = Platform::StringsTable::parse("\"A\" = \"a\"; \"D\" = { \"x\" = \"1\"; }; \"L\" = (\"1\"); \"E\" = \"\";");
    ASSERT_FALSE(table.error().has_value());
    EXPECT_EQ(Application::localizedString(table, "A"), "a");
    // An empty text is still a translation; the key stands in only where there is no text, as for
    // a dictionary or a list.
    EXPECT_EQ(Application::localizedString(table, "E"), "");
    EXPECT_EQ(Application::localizedString(table, "missing"), "missing");
    EXPECT_EQ(Application::localizedString(table, "D"), "D");
    EXPECT_EQ(Application::localizedString(table, "L"), "L");
    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it, so this key cannot be
    // shown as text and the result is empty.
    EXPECT_EQ(Application::localizedString(table, "\xC3\x28"), "");
}

TEST(Resources, PathsOfResourceFiles)
{
    Platform::Bundle::mainBundle().setResourcesDirectory(CORVALA_SOURCE_RESOURCES_DIR);
    const auto path = Application::pathForResourceFile("VSOP87D.bin");
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(fs::is_regular_file(*path));
    // Both functions find the same file; for a failure the first returns nullopt and this one an
    // empty string.
    EXPECT_EQ(Application::getResourcePath("VSOP87D.bin"), *path);
    EXPECT_EQ(Application::pathForResourceFile(""), std::nullopt);
    EXPECT_EQ(Application::getResourcePath(""), "");
    EXPECT_EQ(Application::getResourcePath("no-such-file.bin"), "");
    // A name that climbs out of the directory is refused even though it could lead back to the
    // same file.
    EXPECT_EQ(Application::getResourcePath("../resources/VSOP87D.bin"), "");
    // Localized resources are found too, in the user's language or English.
    EXPECT_NE(Application::getResourcePath("Localizable.strings"), "");
    // The main bundle is shared by the whole process, so the directory set above would otherwise
    // stay in force for later tests.
    Platform::Bundle::mainBundle().setResourcesDirectory("");
}

// getLocalizedString reads its table once per process, so each case runs in
// a fresh copy of this program.
class LocalizedStringProcess : public TemporaryBundle {
protected:
    void SetUp() override
    {
        TemporaryBundle::SetUp();
        // The "threadsafe" style starts the program anew and runs the test again up to its
        // EXPECT_EXIT. A plain fork would inherit a table the parent had already loaded.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

namespace {
void useEnvironment(const char* language, const char* lcAll, const char* lcMessages, const char* lang)
{
    // All four variables are set or, for null, removed, so that nothing from the environment of
    // the test run decides a case.
    for (auto [name, value] : {std::pair{"LANGUAGE", language}, std::pair{"LC_ALL", lcAll},
                               std::pair{"LC_MESSAGES", lcMessages}, std::pair{"LANG", lang}}) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
}
} // namespace

TEST_F(LocalizedStringProcess, ChoosesTheLanguageFromTheEnvironment)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* want;
    };
    // The rows show LANGUAGE, LC_ALL and LC_MESSAGES each winning over LANG, and LANGUAGE as a
    // list parted by colons: "sv:ja" skips Swedish, which has no table, and takes Japanese.
    const Case cases[] = {
        {"de", nullptr, nullptr, "fr_FR.UTF-8", "Sonnenaufgang"},
        {nullptr, nullptr, nullptr, "de_CH.UTF-8", "Sonnenaufgang"},
        {nullptr, "fr_FR.UTF-8", nullptr, "de_DE.UTF-8", "Lever du soleil"},
        {nullptr, nullptr, "es_ES.UTF-8", "de_DE.UTF-8", "Salida del sol"},
        {"sv:ja", nullptr, nullptr, "de_DE", "\xE6\x97\xA5\xE3\x81\xAE\xE5\x87\xBA"},
        {nullptr, nullptr, nullptr, "sv_SE.UTF-8", "Sunrise"},
        {nullptr, nullptr, nullptr, nullptr, "Sunrise"},
    };
    for (const Case& c : cases) {
        // The child walks this loop again and runs the block just for the row it was started for,
        // so the rows must come in the same order in both processes.
        EXPECT_EXIT(
            {
                useEnvironment(c.language, c.lcAll, c.lcMessages, c.lang);
                unsetenv("CORVALA_RESOURCES");
                Platform::Bundle::mainBundle().setResourcesDirectory(CORVALA_SOURCE_RESOURCES_DIR);
                const bool ok = Application::getLocalizedString("SUNRISE") == c.want
                    && Application::getLocalizedString("NO_SUCH_KEY") == "NO_SUCH_KEY"
                    && Application::getLocalizedString("\xFF").empty();
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(LocalizedStringProcess, MalformedTableIsReportedOnceAndKeysShowThrough)
{
    writeTable("en", "\"SUNRISE\" = \"Sunrise\";\n\n\"SUNSET\" \"Sunset\";\n");
    const std::string root = _root.string();
    EXPECT_EXIT(
        {
            useEnvironment("en", nullptr, nullptr, nullptr);
            Platform::Bundle::mainBundle().setResourcesDirectory(root);
            const bool ok = Application::getLocalizedString("SUNRISE") == "SUNRISE"
                && Application::getLocalizedString("SUNSET") == "SUNSET"
                && Format::formatElapsedTime(1.0 / 48, 2) == "S_MINUTES";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Localizable\\.strings:3: [^\n]*\n$");
}

TEST_F(LocalizedStringProcess, DurationFormatsAreOutsideDataNotPrintfFormats)
{
    // A table whose formats hold more or other conversions than the one
    // number text: nothing is read beyond the argument that exists.
    writeTable("en", "\"S_MINUTES\" = \"%d %s %s %n%%\";\n\"S_HOURS\" = \"hours\";\n");
    const std::string root = _root.string();
    // The first "%s" takes "30" and "%%" becomes "%"; "%d", the second "%s" and "%n" stay as
    // written. Half a day goes to S_HOURS, whose text has no placeholder, so its number is
    // dropped.
    EXPECT_EXIT(
        {
            useEnvironment("en", nullptr, nullptr, nullptr);
            Platform::Bundle::mainBundle().setResourcesDirectory(root);
            const std::string minutes = Format::formatElapsedTime(1.0 / 48, 2);
            const std::string hours = Format::formatElapsedTime(0.5, 2);
            std::fprintf(stderr, "[%s] [%s]\n", minutes.c_str(), hours.c_str());
            std::_Exit(minutes == "%d 30 %s %n%" && hours == "hours" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
