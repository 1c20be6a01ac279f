#include "platform/UserDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "tests/platform/SettingsTestSupport.h"

using Platform::Data;
using Platform::KeyValueChange;
using Platform::KeyValueObserver;
using Platform::UserDefaults;
using Platform::Value;
using SettingsTest::ScratchDirectory;
using ::testing::HasSubstr;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        UserDefaults::setSettingsDirectory(dir.path());
    }
    void TearDown() override { UserDefaults::setSettingsDirectory(""); }

    ScratchDirectory dir;
};

// Records every notice it receives.
class Recorder : public KeyValueObserver {
public:
    struct Notice {
        std::string key;
        UserDefaults* object;
        Value newValue;
        void* context;
    };
    void observeValueForKeyPath(const std::string& keyPath, UserDefaults& object, const KeyValueChange& change,
                                void* context) override
    {
        notices.push_back(Notice{keyPath, &object, change.newValue, context});
    }
    std::vector<Notice> notices;
};

TEST_F(UserDefaultsTest, EveryKindComesBackAsStored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<std::string, Value>> values = {
        {"true", Value::ofBool(true)},
        {"false", Value::ofBool(false)},
        {"integer", Value::ofInteger(-1234567890123)},
        {"integer max", Value::ofInteger(std::numeric_limits<std::int64_t>::max())},
        {"integral float", Value::ofDouble(3.0)},
        {"float", Value::ofDouble(-12.345678901234567)},
        {"nan", Value::ofDouble(nan)},
        {"infinity", Value::ofDouble(std::numeric_limits<double>::infinity())},
        {"text", Value::ofText("Lever du soleil \xE2\x80\xAF 06:12")},
        {"empty text", Value::ofText("")},
        {"text with NUL", Value::ofText(std::string("a\0b", 3))},
        {"data", Value::ofData(Data{0, 1, 2, 255, 0})},
        {"empty data", Value::ofData(Data{})},
        {std::string("key with NUL\0inside", 19), Value::ofInteger(7)},
        {"'; DROP TABLE defaults; --", Value::ofText("bound, never spliced")},
    };
    {
        auto store = UserDefaults::initWithSuiteName("kinds");
        for (const auto& [key, value] : values) {
            ASSERT_TRUE(store->setObject(value, key)) << key;
            EXPECT_EQ(store->objectForKey(key), value) << key;
        }
    }
    // All stores gone: the next one reads the file afresh.
    auto reopened = UserDefaults::initWithSuiteName("kinds");
    for (const auto& [key, value] : values) {
        EXPECT_EQ(reopened->objectForKey(key), value)
            << key << " read back as " << reopened->objectForKey(key).debugDescription();
    }
    EXPECT_FALSE(reopened->error());
}

TEST_F(UserDefaultsTest, TypedGettersConvert)
{
    auto store = UserDefaults::initWithSuiteName("typed");
    store->setObject(Value::ofDouble(2.5), "number");
    store->setObject(Value::ofText("42.75"), "numeric text");
    store->setObject(Value::ofText("YES"), "yes text");
    store->setObject(Value::ofInteger(0), "zero");
    store->setObject(Value::ofData(Data{1}), "data");

    EXPECT_TRUE(store->boolForKey("number"));
    EXPECT_EQ(store->integerForKey("number"), 2);
    EXPECT_EQ(store->doubleForKey("number"), 2.5);
    EXPECT_EQ(store->floatForKey("number"), 2.5f);
    EXPECT_EQ(store->stringForKey("number"), "2.5");

    EXPECT_EQ(store->doubleForKey("numeric text"), 42.75);
    EXPECT_EQ(store->integerForKey("numeric text"), 42);
    EXPECT_TRUE(store->boolForKey("yes text"));
    EXPECT_FALSE(store->boolForKey("zero"));

    EXPECT_FALSE(store->boolForKey("absent"));
    EXPECT_EQ(store->integerForKey("absent"), 0);
    EXPECT_EQ(store->doubleForKey("absent"), 0.0);
    EXPECT_EQ(store->stringForKey("absent"), std::nullopt);
    EXPECT_EQ(store->dataForKey("absent"), std::nullopt);
    EXPECT_EQ(store->dataForKey("data"), (Data{1}));
    EXPECT_EQ(store->stringForKey("data"), std::nullopt);
    EXPECT_TRUE(store->objectForKey("absent").isAbsent());
}

TEST_F(UserDefaultsTest, WritingAbsenceRemoves)
{
    auto store = UserDefaults::initWithSuiteName("remove");
    ASSERT_TRUE(store->setInteger(1, "a"));
    ASSERT_TRUE(store->setInteger(2, "b"));
    EXPECT_TRUE(store->setObject(Value(), "a"));
    EXPECT_TRUE(store->objectForKey("a").isAbsent());
    EXPECT_TRUE(store->removeObjectForKey("b"));
    EXPECT_TRUE(store->objectForKey("b").isAbsent());
    // Removing what is not there is no failure.
    EXPECT_TRUE(store->removeObjectForKey("never"));
    // Overwriting changes the kind too.
    ASSERT_TRUE(store->setInteger(5, "c"));
    ASSERT_TRUE(store->setObject(Value::ofText("five"), "c"));
    EXPECT_EQ(store->objectForKey("c"), Value::ofText("five"));
}

TEST_F(UserDefaultsTest, ValuesWrittenTogetherAreReadTogether)
{
    auto store = UserDefaults::initWithSuiteName("together");
    Recorder recorder;
    store->addObserver(&recorder, "b", Platform::keyValueObservingOptionNew);
    ASSERT_TRUE(store->setInteger(9, "c"));
    ASSERT_TRUE(store->setValuesForKeysWithDictionary(
        {{"a", Value::ofDouble(1.5)}, {"b", Value::ofText("two")}, {"c", Value()}}));
    const std::map<std::string, Value> read = store->dictionaryWithValuesForKeys({"a", "b", "c", "never"});
    const std::map<std::string, Value> want
        = {{"a", Value::ofDouble(1.5)}, {"b", Value::ofText("two")}, {"c", Value()}, {"never", Value()}};
    EXPECT_EQ(read, want);
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].newValue, Value::ofText("two"));
    EXPECT_TRUE(store->setValuesForKeysWithDictionary({}));

    // A failed store writes none of them and reads them all as absent.
    auto refused = UserDefaults::initWithSuiteName("a/b");
    EXPECT_FALSE(refused->setValuesForKeysWithDictionary({{"a", Value::ofInteger(1)}}));
    EXPECT_EQ(refused->dictionaryWithValuesForKeys({"a"}), (std::map<std::string, Value>{{"a", Value()}}));
}

TEST_F(UserDefaultsTest, DirectoryIsCreatedPrivateByTheFirstWriteOnly)
{
    const std::string nested = dir.file("a/b/settings");
    UserDefaults::setSettingsDirectory(nested);
    auto store = UserDefaults::initWithSuiteName("first");
    EXPECT_EQ(store->path(), nested + "/first.sqlite");

    EXPECT_TRUE(store->objectForKey("x").isAbsent());
    EXPECT_TRUE(store->synchronize());
    EXPECT_FALSE(std::filesystem::exists(dir.file("a"))) << "a read created the directory";
    EXPECT_FALSE(store->error());

    ASSERT_TRUE(store->setInteger(1, "x"));
    struct stat st;
    ASSERT_EQ(::stat(nested.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_regular_file(store->path()));
}

TEST_F(UserDefaultsTest, SettingsDirectoryFollowsOverrideThenEnvironment)
{
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"CORVALA_SETTINGS_DIR", "XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Row {
        const char* name;
        const char* override;
        const char* settingsDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Row rows[] = {
        {"override wins", "/o", "/s", "/x", "/h", "/o"},
        {"environment variable", "", "/s", "/x", "/h", "/s"},
        {"XDG data home", "", nullptr, "/x", "/h", "/x/corvala"},
        {"empty variable is unset", "", "", "/x", "/h", "/x/corvala"},
        {"relative XDG data home is ignored", "", nullptr, "rel", "/h", "/h/.local/share/corvala"},
        {"home", "", nullptr, nullptr, "/h", "/h/.local/share/corvala"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UserDefaults::setSettingsDirectory(row.override);
        const char* values[] = {row.settingsDir, row.xdg, row.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                ::setenv(saved[i].name.c_str(), values[i], 1);
            } else {
                ::unsetenv(saved[i].name.c_str());
            }
        }
        EXPECT_EQ(UserDefaults::settingsDirectory(), row.expected);
    }
    for (const Saved& s : saved) {
        if (s.value) {
            ::setenv(s.name.c_str(), s.value->c_str(), 1);
        } else {
            ::unsetenv(s.name.c_str());
        }
    }
    UserDefaults::setSettingsDirectory(dir.path());
}

TEST_F(UserDefaultsTest, RefusedSuiteNamesNeverReachTheDisk)
{
    const std::string refused[] = {
        "",
        "/",
        "a/b",
        "../escape",
        "..",
        ".",
        std::string("nul\0byte", 8),
        "control\x01",
        "tab\tname",
        "delete\x7f",
        "line\nbreak",
        "bad utf-8 \xff",
        std::string(201, 'n'),
    };
    const std::string inner = dir.file("inner");
    UserDefaults::setSettingsDirectory(inner);
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UserDefaults::isValidSuiteName(name));
        auto store = UserDefaults::initWithSuiteName(name);
        ASSERT_NE(store, nullptr);
        const auto error = store->error();
        ASSERT_TRUE(error);
        EXPECT_THAT(error->text(), HasSubstr("refused suite name"));
        EXPECT_FALSE(store->setInteger(1, "k"));
        EXPECT_TRUE(store->objectForKey("k").isAbsent());
        EXPECT_FALSE(store->synchronize());
    }
    // Nothing was created, neither in the settings directory nor beside it.
    EXPECT_FALSE(std::filesystem::exists(inner));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 0);
    // The message names the suite, with control characters made visible.
    EXPECT_THAT(UserDefaults::initWithSuiteName("control\x01")->error()->text(), HasSubstr("control\\x01"));

    for (const char* name : {"group.app.corvala", "TEAMID.group.app.corvala", "a..b", ".hidden", "\xC3\xBCnicode"}) {
        EXPECT_TRUE(UserDefaults::isValidSuiteName(name)) << name;
    }
}

// A real store file with enough keys to span several pages.
std::string makeStoreFile(const std::string& suite)
{
    auto store = UserDefaults::initWithSuiteName(suite);
    for (int i = 0; i < 300; ++i) {
        store->setObject(Value::ofText(std::string(120, static_cast<char>('a' + i % 26))), "key" + std::to_string(i));
    }
    return store->path();
}

TEST_F(UserDefaultsTest, BadFilesAreLeftUntouched)
{
    struct Row {
        const char* name;
        std::function<void(const std::string& path)> spoil;
    };
    const Row rows[] = {
        {"not a database",
         [](const std::string& path) { SettingsTest::writeFile(path, "these are my notes, not settings\n"); }},
        {"garbage after a database header",
         [](const std::string& path) {
             std::string bytes("SQLite format 3\0", 16);
             bytes += std::string(4000, '\x5a');
             SettingsTest::writeFile(path, bytes);
         }},
        {"corrupt pages",
         [](const std::string& path) {
             std::string bytes = SettingsTest::readFile(makeStoreFile("spoiled"));
             ASSERT_GT(bytes.size(), 3 * 4096u);
             for (std::size_t i = 4096 + 8; i < 3 * 4096; i += 7) bytes[i] = '\x77';
             SettingsTest::writeFile(path, bytes);
         }},
        {"truncated",
         [](const std::string& path) {
             std::string bytes = SettingsTest::readFile(makeStoreFile("cut"));
             ASSERT_GT(bytes.size(), 3 * 4096u);
             SettingsTest::writeFile(path, bytes.substr(0, bytes.size() / 2 + 100));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.file("bad.sqlite");
        row.spoil(path);
        const std::string before = SettingsTest::readFile(path);
        {
            auto store = UserDefaults::initWithSuiteName("bad");
            EXPECT_TRUE(store->objectForKey("key1").isAbsent());
            EXPECT_FALSE(store->setInteger(1, "new"));
            EXPECT_FALSE(store->removeObjectForKey("key1"));
            EXPECT_FALSE(store->synchronize());
            const auto error = store->error();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->path, path);
            EXPECT_THAT(error->text(), HasSubstr(path));
            EXPECT_THAT(error->text(), HasSubstr("left untouched"));
        }
        EXPECT_EQ(SettingsTest::readFile(path), before) << "the bad file was changed";
        std::filesystem::remove(path);
    }
}

// Another program's UPDATE can leave a text or bytes under a number's kind:
// they read as what they are, not as the number SQLite would make of them.
TEST_F(UserDefaultsTest, AValueOfAnotherTypeUnderANumbersKindReadsAsWhatItIs)
{
    auto store = UserDefaults::initWithSuiteName("edited");
    struct Row {
        Value written; // what gives the row its kind
        const char* storedSql;
        Value read;
    };
    const Row rows[] = {
        {Value::ofDouble(51.4769), "'nan'", Value::ofText("nan")},
        {Value::ofDouble(51.4769), "''", Value::ofText("")},
        {Value::ofDouble(51.4769), "'51,4769'", Value::ofText("51,4769")},
        {Value::ofDouble(51.4769), "X'3531'", Value::ofData(Data{'5', '1'})},
        {Value::ofDouble(51.4769), "NULL", Value::ofDouble(std::nan(""))},
        {Value::ofDouble(51.4769), "12", Value::ofDouble(12.0)},
        {Value::ofInteger(46), "'46 m'", Value::ofText("46 m")},
        {Value::ofInteger(46), "NULL", Value::ofDouble(std::nan(""))},
        {Value::ofInteger(46), "46.5", Value::ofInteger(46)},
        {Value::ofBool(true), "'YES'", Value::ofText("YES")},
        {Value::ofBool(true), "NULL", Value()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.storedSql) + " under the kind of " + row.written.debugDescription());
        ASSERT_TRUE(store->setObject(row.written, "key"));
        ASSERT_TRUE(SettingsTest::executeSql(
            store->path(), std::string("UPDATE defaults SET value = ") + row.storedSql + " WHERE key = 'key'"));
        EXPECT_EQ(store->objectForKey("key"), row.read) << store->objectForKey("key").debugDescription();
        EXPECT_EQ(store->dictionaryWithValuesForKeys({"key"}).at("key"), row.read);
    }
}

// A store keeps no connection to a file that is no longer the one at its
// path: one deleted and created again by another process is followed (reads
// and writes go to the new file), and one written over with garbage while
// the store had it open is refused and left as it is, with no checkpoint
// into it at the end, until it is replaced by a sound one.
TEST_F(UserDefaultsTest, AStoreFollowsItsFile)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    auto store = UserDefaults::initWithSuiteName("followed");
    const std::string path = store->path();
    const std::vector<std::string> sideFiles = {path + "-wal", path + "-shm"};
    for (const bool withSideFiles : {false, true}) {
        SCOPED_TRACE(withSideFiles ? "deleted with its side files" : "main file deleted");
        ASSERT_TRUE(store->setInteger(1, "k"));
        ASSERT_EQ(store->integerForKey("k"), 1);
        std::filesystem::remove(path);
        if (withSideFiles) {
            for (const std::string& side : sideFiles) std::filesystem::remove(side);
        }
        EXPECT_TRUE(store->objectForKey("k").isAbsent()) << "read from the deleted file";
        ASSERT_EQ(SettingsTest::runHelper({dir.path(), "followed", "set", "k", "2"}), 0);
        EXPECT_EQ(store->integerForKey("k"), 2);
        ASSERT_TRUE(store->setInteger(3, "k"));
        std::string output;
        ASSERT_EQ(SettingsTest::runHelper({dir.path(), "followed", "get", "k"}, &output), 0);
        EXPECT_EQ(output, "3\n") << "written into the deleted file";
        EXPECT_FALSE(store->error());
    }

    // Deleted, and made again by another process before this store looks:
    // the new store must not take over this store's log and index.
    ASSERT_TRUE(store->setInteger(1, "k"));
    ASSERT_TRUE(store->setInteger(1, "old only"));
    std::filesystem::remove(path);
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "followed", "set", "k", "2"}), 0);
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "followed", "set", "new", "3"}), 0);
    EXPECT_EQ(store->integerForKey("k"), 2);
    EXPECT_EQ(store->integerForKey("new"), 3);
    EXPECT_TRUE(store->objectForKey("old only").isAbsent());
    EXPECT_FALSE(store->error());
    {
        std::string output;
        ASSERT_EQ(SettingsTest::runHelper({dir.path(), "followed", "get", "k"}, &output), 0);
        EXPECT_EQ(output, "2\n") << "the new store's write was lost";
    }

    // Overwritten in place (same inode) while open, with writes in its WAL.
    ASSERT_TRUE(store->setInteger(4, "k"));
    std::string garbage(8192, '\0');
    std::uint32_t seed = 99;
    for (char& c : garbage) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    SettingsTest::writeFile(path, garbage);
    EXPECT_TRUE(store->objectForKey("k").isAbsent());
    EXPECT_FALSE(store->setInteger(5, "k"));
    ASSERT_TRUE(store->error());
    EXPECT_THAT(store->error()->text(), HasSubstr(path));
    EXPECT_THAT(store->error()->text(), HasSubstr("left untouched"));
    store.reset(); // the last connection of all: it must not checkpoint
    EXPECT_EQ(SettingsTest::readFile(path), garbage) << "the damaged file was changed";

    // A sound file in its place is used again.
    store = UserDefaults::initWithSuiteName("followed");
    EXPECT_TRUE(store->objectForKey("k").isAbsent());
    std::filesystem::remove(path);
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "followed", "set", "k", "6"}), 0);
    EXPECT_EQ(store->integerForKey("k"), 6);
    EXPECT_FALSE(store->error());
}

// Another store copied over the file (the same inode) or renamed onto its
// path while this one has it open, with pages of the old file in the log
// beside it: reads and writes go to the new file, and nothing of the old one
// comes back, neither at the next operation nor through the checkpoint of
// the last connection. Paired with the old log, a smaller replacement read
// as the old file and a larger one as a malformed database.
TEST_F(UserDefaultsTest, AStoreReplacedWhileOpenIsReadWithoutTheOldFilesLog)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    struct Row {
        const char* name;
        bool renamed;
        bool largerReplacement;
    };
    const Row rows[] = {
        {"copied over, smaller", false, false},
        {"copied over, larger", false, true},
        {"renamed onto it, smaller", true, false},
        {"renamed onto it, larger", true, true},
    };
    std::map<std::string, Value> padding;
    for (int i = 0; i < 2000; ++i) padding["pad" + std::to_string(i)] = Value::ofText(std::string(40, 'p'));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string suite
            = std::string("replaced-") + (row.renamed ? "r" : "c") + (row.largerReplacement ? "l" : "s");
        const std::string backup = suite + "-backup";
        {
            // The replacement, written and closed: a file without side files.
            auto other = UserDefaults::initWithSuiteName(backup);
            ASSERT_TRUE(other->setInteger(2, "k"));
            if (row.largerReplacement) {
                ASSERT_TRUE(other->setValuesForKeysWithDictionary(padding));
            }
        }
        ASSERT_FALSE(std::filesystem::exists(dir.file(backup + ".sqlite-wal")));
        auto store = UserDefaults::initWithSuiteName(suite);
        const std::string path = store->path();
        if (!row.largerReplacement) {
            ASSERT_TRUE(store->setValuesForKeysWithDictionary(padding));
        }
        ASSERT_TRUE(store->setInteger(1, "k"));
        ASSERT_TRUE(store->setInteger(1, "old only"));
        ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u) << "the old file's pages are not in its log";

        if (row.renamed) {
            std::filesystem::rename(dir.file(backup + ".sqlite"), path);
        } else {
            SettingsTest::writeFile(path, SettingsTest::readFile(dir.file(backup + ".sqlite")));
        }
        EXPECT_EQ(store->objectForKey("k"), Value::ofInteger(2));
        EXPECT_TRUE(store->objectForKey("old only").isAbsent());
        EXPECT_EQ(store->objectForKey("pad1999").isAbsent(), !row.largerReplacement);
        EXPECT_TRUE(store->setInteger(3, "new"));
        EXPECT_FALSE(store->error()) << store->error()->text();
        store.reset(); // the last connection of all: its checkpoint goes into the new file

        for (const auto& [key, expected] : std::vector<std::pair<std::string, std::string>>{
                 {"k", "2\n"}, {"new", "3\n"}, {"old only", "(absent)\n"}}) {
            std::string output;
            EXPECT_EQ(SettingsTest::runHelper({dir.path(), suite, "get", key}, &output), 0) << key;
            EXPECT_EQ(output, expected) << key;
        }
    }
}

// A checkpoint that another process makes changes the main file under an
// open store as a replacement does. It is none: the log that holds what the
// others wrote since stays, and nothing written on either side is lost.
TEST_F(UserDefaultsTest, ACheckpointByAnotherProcessIsNoReplacement)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    auto store = UserDefaults::initWithSuiteName("shared");
    const std::string path = store->path();
    ASSERT_TRUE(store->setInteger(1, "mine"));
    const auto mainFileBefore = std::filesystem::last_write_time(path);
    // More transactions than SQLite lets the log hold before it copies it into
    // the main file; the helper's last ones start the log anew.
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "shared", "write", "theirs", "1200"}), 0);
    ASSERT_NE(std::filesystem::last_write_time(path), mainFileBefore) << "no checkpoint reached the main file";
    EXPECT_EQ(store->integerForKey("theirs1199"), 1199);
    EXPECT_EQ(store->integerForKey("mine"), 1);
    ASSERT_TRUE(store->setInteger(2, "mine"));
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "shared", "set", "late", "5"}), 0);
    EXPECT_EQ(store->integerForKey("late"), 5);
    store.reset();
    for (const auto& [key, expected] :
         std::vector<std::pair<std::string, std::string>>{{"mine", "2\n"}, {"late", "5\n"}, {"theirs1199", "1199\n"}}) {
        std::string output;
        EXPECT_EQ(SettingsTest::runHelper({dir.path(), "shared", "get", key}, &output), 0) << key;
        EXPECT_EQ(output, expected) << key;
    }
}

// SQLite gives the side files it creates the main file's mode, so a reader
// of a read-only store (0400) could leave 0400 -wal and -shm files that
// keep the store unwritable once its mode is fixed. The reader and the
// writers run as an ordinary user (nobody when this test runs as the
// superuser, for whom permission checks do not bite): then the writes
// after the fix prove the store usable. The side files' own modes are
// checked as well, which shows the store usable for any user.
TEST_F(UserDefaultsTest, AReadOnlyStoreLeavesSideFilesTheNextWriterCanUse)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    const bool superuser = ::geteuid() == 0;
    const uid_t user = superuser ? 65534 : ::geteuid();
    const gid_t group = superuser ? 65534 : ::getegid();
    if (superuser) {
        ASSERT_EQ(::chown(dir.path().c_str(), user, group), 0);
    }
    auto helper = [&](std::vector<std::string> arguments, std::string* output = nullptr) {
        arguments.insert(arguments.begin(), {dir.path(), "readonly"});
        return SettingsTest::runHelperAs(user, group, dir.path(), arguments, output);
    };
    const std::string path = dir.file("readonly.sqlite");
    auto sideFileModes = [&] {
        std::vector<std::pair<std::string, unsigned>> modes;
        for (const char* suffix : {"-wal", "-shm"}) {
            struct stat st;
            if (::stat((path + suffix).c_str(), &st) == 0) modes.emplace_back(suffix, st.st_mode & 0777);
        }
        return modes;
    };

    ASSERT_EQ(helper({"set", "k", "1"}), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
    std::string output;
    ASSERT_EQ(helper({"get", "k"}, &output), 0);
    EXPECT_EQ(output, "1\n");
    const auto leftBehind = sideFileModes();
    EXPECT_FALSE(leftBehind.empty()) << "a reader of a read-only store keeps its side files";
    for (const auto& [suffix, mode] : leftBehind)
        EXPECT_EQ(mode & 0600, 0600u) << suffix << " mode " << std::oct << mode;

    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(helper({"set", "k", "2"}), 0) << "the store stayed unwritable after its mode was fixed";

    // Side files left read-only by an earlier reader are given back to their
    // owner once the main file is writable.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        SettingsTest::writeFile(side, "");
        ASSERT_EQ(::chown(side.c_str(), user, group), 0);
        ASSERT_EQ(::chmod(side.c_str(), 0400), 0);
    }
    EXPECT_EQ(helper({"set", "k", "3"}), 0);
    ASSERT_EQ(helper({"get", "k"}, &output), 0);
    EXPECT_EQ(output, "3\n");
    for (const auto& [suffix, mode] : sideFileModes())
        EXPECT_EQ(mode & 0600, 0600u) << suffix << " mode " << std::oct << mode;
}

TEST_F(UserDefaultsTest, UnopenableFilesAreLeftUntouched)
{
    // A directory where the file should be.
    std::filesystem::create_directory(dir.file("folder.sqlite"));
    auto store = UserDefaults::initWithSuiteName("folder");
    EXPECT_FALSE(store->setInteger(1, "k"));
    ASSERT_TRUE(store->error());
    EXPECT_EQ(store->error()->path, dir.file("folder.sqlite"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.sqlite")));

    // A file this user may not read (meaningless for the superuser).
    if (::geteuid() != 0) {
        auto locked = UserDefaults::initWithSuiteName("locked");
        ASSERT_TRUE(locked->setInteger(1, "k"));
        locked.reset();
        ::chmod(dir.file("locked.sqlite").c_str(), 0);
        auto again = UserDefaults::initWithSuiteName("locked");
        EXPECT_TRUE(again->objectForKey("k").isAbsent());
        EXPECT_FALSE(again->setInteger(2, "k"));
        ASSERT_TRUE(again->error());
        EXPECT_EQ(again->error()->path, dir.file("locked.sqlite"));
        ::chmod(dir.file("locked.sqlite").c_str(), 0600);
        again.reset();
        EXPECT_EQ(UserDefaults::initWithSuiteName("locked")->integerForKey("k"), 1);
    }
}

TEST_F(UserDefaultsTest, WritesNotifyObserversAtOnce)
{
    auto store = UserDefaults::initWithSuiteName("notices");
    auto sameSuite = UserDefaults::initWithSuiteName("notices");
    Recorder plain, withNew;
    int context = 0;
    store->addObserver(&plain, "watched");
    store->addObserver(&withNew, "watched", Platform::keyValueObservingOptionNew, &context);

    ASSERT_TRUE(store->setInteger(1, "watched"));
    ASSERT_TRUE(store->setInteger(9, "other"));
    ASSERT_TRUE(sameSuite->setObject(Value::ofText("two"), "watched")); // another store, same suite
    ASSERT_TRUE(store->setInteger(1, "watched"));
    ASSERT_TRUE(store->setInteger(1, "watched")); // the platform notices every write
    ASSERT_TRUE(store->removeObjectForKey("watched"));

    ASSERT_EQ(plain.notices.size(), 5u);
    for (const auto& n : plain.notices) {
        EXPECT_EQ(n.key, "watched");
        EXPECT_EQ(n.object, store.get());
        EXPECT_TRUE(n.newValue.isAbsent()); // not asked for
        EXPECT_EQ(n.context, nullptr);
    }
    ASSERT_EQ(withNew.notices.size(), 5u);
    EXPECT_EQ(withNew.notices[0].newValue, Value::ofInteger(1));
    EXPECT_EQ(withNew.notices[1].newValue, Value::ofText("two"));
    EXPECT_TRUE(withNew.notices[4].newValue.isAbsent());
    EXPECT_EQ(withNew.notices[0].context, &context);

    store->removeObserver(&plain, "watched");
    store->removeObserver(&plain, "watched"); // nothing left to remove
    ASSERT_TRUE(store->setInteger(3, "watched"));
    EXPECT_EQ(plain.notices.size(), 5u);
    EXPECT_EQ(withNew.notices.size(), 6u);

    // A store going away takes its registrations with it.
    store.reset();
    ASSERT_TRUE(sameSuite->setInteger(4, "watched"));
    EXPECT_EQ(withNew.notices.size(), 6u);
}

TEST_F(UserDefaultsTest, AnObserverMayRemoveAnotherDuringANotice)
{
    auto store = UserDefaults::initWithSuiteName("removal");
    Recorder second;
    struct Remover : KeyValueObserver {
        UserDefaults* store;
        KeyValueObserver* victim;
        int calls = 0;
        void observeValueForKeyPath(const std::string& key, UserDefaults&, const KeyValueChange&, void*) override
        {
            ++calls;
            store->removeObserver(victim, key);
            // Reading and writing from inside a notice does not dead-lock.
            store->objectForKey(key);
            store->setInteger(1, "elsewhere");
        }
    } first;
    first.store = store.get();
    first.victim = &second;
    store->addObserver(&first, "k");
    store->addObserver(&second, "k");
    ASSERT_TRUE(store->setInteger(1, "k"));
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(second.notices.empty());
}

TEST_F(UserDefaultsTest, AWriteIsSeenByASecondProcess)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    auto store = UserDefaults::initWithSuiteName("shared");
    // The other process creates the file; this one reads at once.
    EXPECT_TRUE(store->objectForKey("from child").isAbsent());
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "shared", "set", "from child", "17"}), 0);
    EXPECT_EQ(store->objectForKey("from child"), Value::ofInteger(17));

    ASSERT_TRUE(store->setObject(Value::ofText("hello"), "from parent"));
    std::string output;
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "shared", "get", "from parent"}, &output), 0);
    EXPECT_EQ(output, "\"hello\"\n");
}

TEST_F(UserDefaultsTest, ChangesOfAnotherProcessAreNoticedOnSynchronize)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    auto store = UserDefaults::initWithSuiteName("sync");
    ASSERT_TRUE(store->setInteger(1, "watched"));
    Recorder recorder;
    store->addObserver(&recorder, "watched", Platform::keyValueObservingOptionNew);

    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "sync", "set", "watched", "2"}), 0);
    EXPECT_TRUE(recorder.notices.empty()) << "noticed before synchronize";
    EXPECT_TRUE(store->synchronize());
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].newValue, Value::ofInteger(2));

    EXPECT_TRUE(store->synchronize());
    EXPECT_EQ(recorder.notices.size(), 1u) << "nothing changed since";

    // A change of another key, or the same value written again, is no
    // change of the watched value.
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "sync", "set", "unwatched", "5"}), 0);
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "sync", "set", "watched", "2"}), 0);
    EXPECT_TRUE(store->synchronize());
    EXPECT_EQ(recorder.notices.size(), 1u);

    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "sync", "settext", "watched", "three"}), 0);
    EXPECT_TRUE(store->synchronize());
    ASSERT_EQ(recorder.notices.size(), 2u);
    EXPECT_EQ(recorder.notices[1].newValue, Value::ofText("three"));
}

// Storing what is stored already changes nothing on disk (the journal
// does not grow) and still tells the observers; a value of another kind
// or another payload is written.
TEST_F(UserDefaultsTest, AValueEqualToTheStoredOneIsNotWrittenAgain)
{
    auto store = UserDefaults::initWithSuiteName("unchanged");
    Recorder recorder;
    store->addObserver(&recorder, "k");
    const std::string journal = dir.path() + "/unchanged.sqlite-wal";
    const auto journalSize = [&] { return std::filesystem::file_size(journal); };
    ASSERT_TRUE(store->setObject(Value::ofData(Data{1, 2, 3}), "k"));
    const auto written = journalSize();
    ASSERT_TRUE(store->setObject(Value::ofData(Data{1, 2, 3}), "k"));
    ASSERT_TRUE(store->setValuesForKeysWithDictionary({{"k", Value::ofData(Data{1, 2, 3})}}));
    EXPECT_EQ(journalSize(), written) << "the same value was written again";
    EXPECT_EQ(recorder.notices.size(), 3u);

    struct Change {
        const char* what;
        Value value;
    };
    const Change changes[] = {
        {"other bytes", Value::ofData(Data{1, 2, 4})},
        {"text", Value::ofText("1")},
        {"an integer", Value::ofInteger(1)},
        {"true, equal to 1 in value", Value::ofBool(true)},
        {"removed", Value()},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const auto before = journalSize();
        ASSERT_TRUE(store->setObject(change.value, "k"));
        EXPECT_GT(journalSize(), before);
        EXPECT_EQ(store->objectForKey("k"), change.value);
    }
    // Removing what is absent writes nothing either.
    const auto before = journalSize();
    ASSERT_TRUE(store->removeObjectForKey("k"));
    EXPECT_EQ(journalSize(), before);
    store->removeObserver(&recorder, "k");
}

TEST_F(UserDefaultsTest, SynchronizeNoticesAFileCreatedByAnotherProcess)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    auto store = UserDefaults::initWithSuiteName("late");
    Recorder recorder;
    store->addObserver(&recorder, "k");
    EXPECT_TRUE(store->synchronize());
    ASSERT_EQ(SettingsTest::runHelper({dir.path(), "late", "set", "k", "1"}), 0);
    EXPECT_TRUE(store->synchronize());
    EXPECT_EQ(recorder.notices.size(), 1u);
}

TEST_F(UserDefaultsTest, AKilledWriterLeavesEveryCommittedValue)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    constexpr int bytes = 64 * 1024; // large values: the kill lands inside a write
    SettingsTest::Child child
        = SettingsTest::startHelper({dir.path(), "killed", "forever", "blob", std::to_string(bytes)});
    ASSERT_GT(child.pid, 0);
    std::string line;
    long lastCommitted = -1;
    while (lastCommitted < 40 && SettingsTest::readLine(child, line)) lastCommitted = std::stol(line);
    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    EXPECT_EQ(SettingsTest::finish(child), -1);
    ASSERT_GE(lastCommitted, 40);

    auto store = UserDefaults::initWithSuiteName("killed");
    for (long i = 0; i <= lastCommitted; ++i) {
        const auto data = store->dataForKey("blob" + std::to_string(i));
        ASSERT_TRUE(data) << "committed value " << i << " is lost";
        ASSERT_EQ(data->size(), static_cast<std::size_t>(bytes));
        EXPECT_EQ((*data)[bytes - 1], static_cast<std::uint8_t>(i));
    }
    EXPECT_FALSE(store->error());
    // And the store still takes writes.
    EXPECT_TRUE(store->setInteger(1, "after"));
}

} // namespace
