// What the tz database tells about itself: its release, from tzdata.zi,
// and the current names of zones through its links, a country's own zone
// (zone.tab) keeping its name. On a database of the test's own (TZDIR)
// and on the system's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/TimeZoneCatalog.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using Platform::TimeZoneCatalog;

// TZDIR for the life of the object.
class DatabaseDirectory {
public:
    explicit DatabaseDirectory(const std::string& path)
    {
        const char* old = std::getenv("TZDIR");
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (old) _saved = old;
        // Kept apart from the saved text so that a variable that was unset is removed again rather
        // than left set to an empty value.
        _had = old != nullptr;
        setenv("TZDIR", path.c_str(), 1);
    }
    ~DatabaseDirectory()
    {
        if (_had)
            setenv("TZDIR", _saved.c_str(), 1);
        else
            unsetenv("TZDIR");
    }

private:
    bool _had = false;
    std::string _saved;
};

TEST(TimeZoneCatalogTest, LinksLeadToTheCurrentNameAndCountriesKeepTheirOwn)
{
    // Declared before the TZDIR guard and so destroyed after it: the variable is restored before
    // the directory disappears.
    SettingsTest::ScratchDirectory scratch;
    // An L line gives the target first and the alias second. Both streams are temporaries, closed
    // at the end of their statement, so the files are complete before the catalogue is asked.
    std::ofstream(scratch.file("tzdata.zi")) << "# version 2099z\n"
                                                "Z Europe/Kyiv 2:2:4 - LMT 1880\n"
                                                "L Europe/Kyiv Europe/Kiev\n"
                                                "L Europe/Kiev Europe/Old_Kiev\n"
                                                "L Europe/Berlin Europe/Oslo\n"
                                                "L Loop/A Loop/B\n"
                                                "L Loop/B Loop/A\n";
    std::ofstream(scratch.file("zone.tab")) << "# comment\nUA\t+5026+03031\tEurope/Kyiv\tmost of Ukraine\n"
                                               "NO\t+5955+01045\tEurope/Oslo\n";
    const DatabaseDirectory directory(scratch.path());
    EXPECT_EQ(TimeZoneCatalog::version(), "2099z");
    struct Row {
        const char* name;
        const char* current;
    };
    // Europe/Old_Kiev needs two steps, through Europe/Kiev to Europe/Kyiv. Europe/Oslo is a link
    // to Berlin but is listed in zone.tab, so it stays. An unknown name comes back unchanged, and
    // so does Loop/A, whose links form a circle that must not be followed for ever.
    const Row rows[] = {
        {"Europe/Kiev", "Europe/Kyiv"}, {"Europe/Old_Kiev", "Europe/Kyiv"}, {"Europe/Kyiv", "Europe/Kyiv"},
        {"Europe/Oslo", "Europe/Oslo"}, {"Mars/Olympus", "Mars/Olympus"},   {"Loop/A", "Loop/A"},
    };
    for (const Row& row : rows) EXPECT_EQ(TimeZoneCatalog::currentName(row.name), row.current) << row.name;
}

TEST(TimeZoneCatalogTest, ADatabaseWithoutItsSourceKnowsNoReleaseAndNoLinks)
{
    SettingsTest::ScratchDirectory scratch;
    // The directory is empty. When these tests share a process, answers remembered from another
    // TZDIR would show up here.
    const DatabaseDirectory directory(scratch.path());
    EXPECT_EQ(TimeZoneCatalog::version(), "");
    EXPECT_EQ(TimeZoneCatalog::currentName("Europe/Kiev"), "Europe/Kiev");
}

TEST(TimeZoneCatalogTest, TheSystemsDatabaseNamesItsRelease)
{
    const DatabaseDirectory directory("/usr/share/zoneinfo");
    std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
    std::string first;
    // Reads the first line independently of the catalogue, and skips where the system has no such
    // file.
    if (!std::getline(in, first)) GTEST_SKIP() << "/usr/share/zoneinfo has no tzdata.zi (Debian package tzdata)";
    EXPECT_EQ("# version " + TimeZoneCatalog::version(), first);
    EXPECT_EQ(TimeZoneCatalog::currentName("Europe/Kiev"), "Europe/Kyiv");
    EXPECT_EQ(TimeZoneCatalog::currentName("Asia/Calcutta"), "Asia/Kolkata");
    EXPECT_EQ(TimeZoneCatalog::currentName("Arctic/Longyearbyen"), "Arctic/Longyearbyen");
}

} // namespace
