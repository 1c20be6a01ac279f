/*
 * Runs Bundle against real directories: finding a resource by name, type and subdirectory,
 * choosing localizations, reading the user's languages, and picking the resources directory.
 * BundleFixture builds a small tree in the temporary directory before each test that uses it and
 * removes it afterwards. The environment and the main bundle belong to the whole process, so tests
 * that change variables do it through a ScopedEnvironment, whose destructor puts the old values
 * back. The installed layout depends on where a program lies, so directoryChosenBy runs a copied
 * helper program and reads the line it prints.
 */
#include "platform/Bundle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <unistd.h>

namespace fs = std::filesystem;
using Platform::Bundle;

namespace {

// Sets or clears environment variables for one test and puts them back.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value)
    {
        // Only the first change of a name is recorded. CORVALA_RESOURCES is set three times in one
        // test; saving again would replace the outside value with the test's own, and the
        // destructor would restore that.
        if (!_saved.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because a later setenv may invalidate getenv's pointer. An empty
            // optional means the variable was unset, which differs from set but empty.
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value unsets the variable, while "" leaves it set with no text; the language
        // table below needs both.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : _saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

class BundleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests running at the same time out of each
        // other's trees.
        _root = fs::temp_directory_path()
            / ("corvala-bundle-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(_root / "images");
        fs::create_directories(_root / "de.lproj");
        fs::create_directories(_root / "en.lproj");
        fs::create_directories(_root / "pt_BR.lproj");
        // A directory with a file's name: a lookup that asked only whether the path exists would
        // return it.
        fs::create_directories(_root / "folder.bin");
        write(_root / "VSOP87D.bin");
        write(_root / "images" / "full_moon.png");
        write(_root / "de.lproj" / "Localizable.strings");
        write(_root / "en.lproj" / "Localizable.strings");
        write(_root / "en.lproj" / "only_english.txt");
        // This file really exists beside the tree, so a lookup of it through "../" can come back
        // empty only because the path is refused, not because nothing is there.
        write(_root.parent_path() / (_root.filename().string() + "-outside.txt"));
    }
    void TearDown() override
    {
        fs::remove_all(_root);
        // It lies next to _root, so remove_all above does not reach it.
        fs::remove(_root.parent_path() / (_root.filename().string() + "-outside.txt"));
    }
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return. Its directory must exist already, as a failed open goes unreported here.
    static void write(const fs::path& path) { std::ofstream(path) << "x"; }

    fs::path _root;
};

} // namespace

TEST_F(BundleFixture, FindsOnlyFilesInsideTheDirectory)
{
    const Bundle bundle(_root.string());
    EXPECT_EQ(bundle.resourcesDirectory(), _root.string());

    struct Case {
        const char* name;
        const char* type;
        const char* subdirectory;
        std::optional<fs::path> want;
    };
    // Kept in a named string because the table stores its c_str(), which must stay valid through
    // the loop.
    const std::string outside = "../" + _root.filename().string() + "-outside.txt";
    // The type works with or without its dot: "VSOP87D" with "bin" or ".bin" gives VSOP87D.bin. A
    // trailing slash on the subdirectory is accepted, but a ".." part is refused even where it
    // leads back inside, as in "images/../images".
    const Case cases[] = {
        {"VSOP87D.bin", "", "", _root / "VSOP87D.bin"},
        {"VSOP87D", "bin", "", _root / "VSOP87D.bin"},
        {"VSOP87D", ".bin", "", _root / "VSOP87D.bin"},
        {"full_moon", "png", "images", _root / "images" / "full_moon.png"},
        {"full_moon.png", "", "images/", _root / "images" / "full_moon.png"},
        {"full_moon.png", "", "", std::nullopt}, // not at the top level
        {"missing.bin", "", "", std::nullopt},
        {"", "", "", std::nullopt},
        {"folder.bin", "", "", std::nullopt}, // a directory is no resource
        {"images", "", "", std::nullopt},
        {"..", "", "", std::nullopt},
        {outside.c_str(), "", "", std::nullopt},
        {"full_moon.png", "", "../", std::nullopt},
        {"full_moon.png", "", "images/../images", std::nullopt},
        {"passwd", "", "/etc", std::nullopt},
        {"/etc/passwd", "", "", std::nullopt},
        {"VSOP87D.bin\n", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = bundle.pathForResource(c.name, c.type, c.subdirectory);
        const std::optional<std::string> want = c.want ? std::optional<std::string>(c.want->string()) : std::nullopt;
        EXPECT_EQ(got, want) << "name '" << c.name << "' type '" << c.type << "' in '" << c.subdirectory << "'";
    }
}

TEST_F(BundleFixture, LooksInLocalizationsInOrderAfterTheTopLevel)
{
    const Bundle bundle(_root.string());
    // Both languages have the file, so the first in the list wins. Next, "fr" has no directory and
    // is passed over, and then de.lproj exists but lacks only_english.txt, so the search goes on
    // to "en".
    EXPECT_EQ(bundle.pathForResource("Localizable", "strings", "", {"de", "en"}),
              (_root / "de.lproj" / "Localizable.strings").string());
    EXPECT_EQ(bundle.pathForResource("Localizable", "strings", "", {"fr", "en"}),
              (_root / "en.lproj" / "Localizable.strings").string());
    EXPECT_EQ(bundle.pathForResource("only_english", "txt", "", {"de", "en"}),
              (_root / "en.lproj" / "only_english.txt").string());
    // With no localizations given, files in the .lproj directories are not found.
    EXPECT_EQ(bundle.pathForResource("Localizable", "strings"), std::nullopt);
    // With ".lproj" added, this name would lead out of the tree and back to the real de.lproj, so
    // the empty result shows that a localization is checked as a name, not merely tried as a path.
    EXPECT_EQ(bundle.pathForResource("Localizable", "strings", "", {"../" + _root.filename().string() + "/de"}),
              std::nullopt);
    // The names come without ".lproj" and in sorted order, which directory iteration does not
    // promise by itself; images and folder.bin are left out.
    EXPECT_EQ(bundle.localizations(), (std::vector<std::string>{"de", "en", "pt_BR"}));
}

TEST(Bundle, ChoosesLocalizationsFromPreferences)
{
    const std::vector<std::string> available = {"de", "en", "es", "fr", "ja", "pt_BR"};
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string> want;
    };
    // Encoding and modifier are cut off, case and "-" against "_" do not matter, and a region
    // without its own entry falls back to the bare language: "de_CH.UTF-8" gives "de". "en"
    // follows as the last resort unless it was already chosen, so {"en_GB", "de"} gives {"en",
    // "de"}.
    const Case cases[] = {
        {{"de_CH.UTF-8"}, {"de", "en"}},
        {{"de-AT"}, {"de", "en"}},
        {{"fr_FR@euro"}, {"fr", "en"}},
        {{"ja"}, {"ja", "en"}},
        {{"pt_BR.UTF-8"}, {"pt_BR", "en"}},
        {{"pt-br"}, {"pt_BR", "en"}},
        {{"pt_PT"}, {"en"}}, // only Brazilian is there; no "pt" to fall back on
        {{"DE_de"}, {"de", "en"}},
        {{"nl_NL", "es"}, {"es", "en"}},
        {{"fr", "de"}, {"fr", "de", "en"}},
        {{"sv_SE"}, {"en"}},
        {{"C"}, {"en"}},
        {{"POSIX", "C.UTF-8"}, {"en"}},
        {{}, {"en"}},
        {{"en_GB", "de"}, {"en", "de"}},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& p : c.preferred) label += p + " ";
        EXPECT_EQ(Bundle::preferredLocalizationsFrom(available, c.preferred), c.want) << label;
    }
    // English is added only where it is available, so the result can be empty and callers must
    // allow for that.
    EXPECT_EQ(Bundle::preferredLocalizationsFrom({"de"}, {"fr"}), std::vector<std::string>{});
}

TEST(Bundle, ReadsLanguagePreferencesFromTheEnvironment)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> want;
    };
    // The first non-empty one of LC_ALL, LC_MESSAGES and LANG supplies the locale, and the
    // LANGUAGE list goes before it: "ja:fr" with LC_ALL "es_ES" gives ja, fr, es_ES, and LANG is
    // not consulted. Blank entries, as in "ja::fr:", are dropped.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "de_CH.UTF-8", {"de_CH"}},
        {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", {"fr_FR"}},
        {nullptr, "es_ES", "fr_FR", "de_DE", {"es_ES"}},
        {"ja:fr", "es_ES", nullptr, "de_DE", {"ja", "fr", "es_ES"}},
        {"ja::fr:", nullptr, nullptr, nullptr, {"ja", "fr"}},
        {"", "", "", "de_DE", {"de_DE"}},     // empty variables count as unset
        {nullptr, "C", nullptr, "de_DE", {}}, // LC_ALL decides, and names no language
        {nullptr, nullptr, nullptr, "C.UTF-8", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        // Made anew for each row, and all four variables are set or cleared, so neither the
        // previous row nor the tester's own locale shows through.
        ScopedEnvironment env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(Bundle::userPreferredLanguages(), c.want)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(BundleFixture, MainBundleDirectoryFromEnvironmentOverrideAndSourceTree)
{
    ScopedEnvironment env;
    Bundle& main = Bundle::mainBundle();

    env.set("CORVALA_RESOURCES", _root.string().c_str());
    EXPECT_EQ(Bundle::defaultResourcesDirectory(), _root.string());
    // The main bundle holds its own directory; an empty one makes it choose again, with the
    // override that is set at this moment.
    main.setResourcesDirectory(""); // choose again from the environment
    EXPECT_EQ(main.resourcesDirectory(), _root.string());
    EXPECT_EQ(main.pathForResource("VSOP87D.bin"), (_root / "VSOP87D.bin").string());

    // Kept as named even when it does not exist, so a wrong setting shows.
    env.set("CORVALA_RESOURCES", (_root / "nowhere").string().c_str());
    EXPECT_EQ(Bundle::defaultResourcesDirectory(), (_root / "nowhere").string());

    env.set("CORVALA_RESOURCES", nullptr);
    EXPECT_EQ(Bundle::defaultResourcesDirectory(), fs::path(CORVALA_SOURCE_RESOURCES_DIR).lexically_normal().string());

    // A directory set by hand becomes the top level, so full_moon.png is now found without naming
    // "images".
    main.setResourcesDirectory((_root / "images").string());
    EXPECT_EQ(main.resourcesDirectory(), (_root / "images").string());
    EXPECT_EQ(main.pathForResource("full_moon.png"), (_root / "images" / "full_moon.png").string());

    // Besides checking the fallback, this takes the shared main bundle off the fixture's tree,
    // which is about to be deleted.
    main.setResourcesDirectory("");
    EXPECT_EQ(main.resourcesDirectory(), fs::path(CORVALA_SOURCE_RESOURCES_DIR).lexically_normal().string());
}

namespace {

// What a copy of the helper program at `program` chooses, run with
// `environment` (words for env(1)); none when it did not run.
std::optional<std::string> directoryChosenBy(const fs::path& program, const std::string& environment)
{
    // The environment words stay unquoted so that the shell splits "-u NAME" into two arguments;
    // the program's path is quoted because it may hold spaces.
    const std::string command = "env " + environment + " '" + program.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char buffer[512];
    // A line longer than 511 characters arrives in pieces, which are joined here.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    // pclose returns the command's wait status, which is not zero when env could not start the
    // program. The newline check makes sure that a whole line came through.
    if (::pclose(pipe) != 0 || out.empty() || out.back() != '\n') {
        return std::nullopt;
    }
    out.pop_back();
    return out;
}

} // namespace

TEST_F(BundleFixture, InstalledDirectoryBesideTheProgram)
{
    // A program in <prefix>/bin finds <prefix>/share/corvala/resources
    // before the source tree, and CORVALA_RESOURCES before both.
    const fs::path prefix = _root / "prefix";
    fs::create_directories(prefix / "bin");
    const fs::path installed = prefix / "share" / "corvala" / "resources";
    fs::create_directories(installed);
    const fs::path copy = prefix / "bin" / "bundle-helper-copy";
    // A real copy, which keeps the execute permission, so that the running program lies in
    // <prefix>/bin and not in the build directory.
    fs::copy_file(CORVALA_BUNDLE_HELPER, copy);

    // "-u" drops an override inherited from the test's own environment, which would otherwise win
    // over the installed directory.
    EXPECT_EQ(directoryChosenBy(copy, "-u CORVALA_RESOURCES"), installed.string());
    EXPECT_EQ(directoryChosenBy(copy, "CORVALA_RESOURCES='" + _root.string() + "'"), _root.string());
    // The same copy is run again with the installed directory gone, so the changed answer comes
    // from that alone.
    fs::remove_all(installed);
    EXPECT_EQ(directoryChosenBy(copy, "-u CORVALA_RESOURCES"),
              fs::path(CORVALA_SOURCE_RESOURCES_DIR).lexically_normal().string());
}

TEST(Bundle, RelativeDirectoryIsMadeAbsolute)
{
    // The directory need not exist: the path is completed from the working directory as text.
    const Bundle bundle("some/relative/dir");
    EXPECT_EQ(bundle.resourcesDirectory(), (fs::current_path() / "some/relative/dir").lexically_normal().string());
}
