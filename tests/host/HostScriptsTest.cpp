// The first commands a user runs: scripts/bootstrap installs what is
// missing, for scripts/run only what building and running need, with the
// tests' tools for scripts/test, and brings tzdata to Debian's current
// release; scripts/run says what it does and shows the build's progress.
//
// The scripts run from a copy in a scratch tree, with the system's package
// tools and CMake replaced by stand-ins on PATH that log how they were
// called and answer as a machine in a given state would: nothing is
// installed and nothing is built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::runCommand;
using HostTest::RunResult;

// The packages of each kind, as a user would name them.
const char* const kRunPackages[] = {"build-essential", "cmake",      "ninja-build",       "libicu-dev",
                                    "libgeonames-dev", "pkg-config", "fonts-dejavu-core", "libnotify-dev"};
const char* const kTestPackages[]
    = {"libgtest-dev", "libbenchmark-dev", "nlohmann-json3-dev", "strace", "clang", "python3-dbusmock", "dbus"};

class HostScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(_tree.file("scripts"));
        std::filesystem::create_directories(_tree.file("bin"));
        for (const char* script : {"bootstrap", "run"})
            std::filesystem::copy_file(std::string(CORVALA_SOURCE_DIR "/scripts/") + script,
                                       _tree.file(std::string("scripts/") + script));
        // dpkg-query: the packages of installed.txt ("name version" lines).
        stub("dpkg-query", R"sh(format=$2; name=$3
line=$(grep "^$name " "$TREE/installed.txt" 2>/dev/null) || exit 1
case $format in *Status*) printf 'install ok installed' ;; *Version*) printf '%s' "${line#* }" ;; esac)sh");
        stub("apt-cache", R"sh(echo "$*" >>"$TREE/apt.log"
printf 'tzdata:\n  Installed: %s\n  Candidate: %s\n' "$(cat "$TREE/installed-tzdata")" "$(cat "$TREE/candidate")")sh");
        stub("apt-get", R"sh(echo "$*" >>"$TREE/apt.log"
[ -e "$TREE/offline" ] && [ "$1" = update -o "$1" = install ] && exit 100
exit 0)sh");
        stub("sudo", R"sh(exec "$@")sh");
        // apt's own setting names where the package lists are: lists/ here,
        // read today or long ago as a case needs.
        stub("apt-config", R"sh(echo "lists_dir='$TREE/lists/'")sh");
        std::filesystem::create_directories(_tree.file("lists"));
        setListsAge(false);
        // CMake: configuring makes build.ninja; building prints a build's
        // progress and makes a program that prints the widget's lines.
        stub("cmake", R"sh(echo "$*" >>"$TREE/cmake.log"
case $1 in
  -S) mkdir -p build && : >build/build.ninja ;;
  --build)
    echo "[1/2] Building CXX object host/CMakeFiles/corvala-widget.dir/Program.cpp.o"
    echo "[2/2] Linking CXX executable host/corvala-widget"
    mkdir -p build/host
    printf '#!/bin/sh\ncase "$*" in *update*) echo "Sunrise 6:42 AM"; : >widget.png ;; esac\n' >build/host/corvala-widget
    printf '#!/bin/sh\necho "window with $*"\n' >build/host/corvala-desktop
    chmod +x build/host/corvala-widget build/host/corvala-desktop ;;
esac)sh");
        setTzdata("2025b-0+deb12u2", "2025b-0+deb12u2");
    }

    void stub(const std::string& name, const std::string& body) const
    {
        const std::string path = _tree.file("bin/" + name);
        SettingsTest::writeFile(path, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
    }
    // Marks these packages installed (tzdata at its installed version).
    void install(const std::vector<std::string>& names) const
    {
        std::string list;
        for (const std::string& name : names)
            if (name != "tzdata") list += name + " 1.0\n";
        list += "tzdata " + SettingsTest::readFile(_tree.file("installed-tzdata")) + "\n";
        SettingsTest::writeFile(_tree.file("installed.txt"), list);
    }
    // The package lists as read a minute or two days ago.
    void setListsAge(bool old) const
    {
        const std::string release = _tree.file("lists/deb.debian.org_debian_dists_bookworm_InRelease");
        SettingsTest::writeFile(release, "");
        std::filesystem::last_write_time(release,
                                         std::filesystem::file_time_type::clock::now()
                                             - (old ? std::chrono::hours(48) : std::chrono::minutes(1)));
    }
    void setTzdata(const std::string& installed, const std::string& candidate) const
    {
        SettingsTest::writeFile(_tree.file("installed-tzdata"), installed);
        SettingsTest::writeFile(_tree.file("candidate"), candidate);
    }
    // Every package either script names, installed.
    void installEverything() const
    {
        std::vector<std::string> all;
        std::istringstream listed(SettingsTest::readFile(CORVALA_SOURCE_DIR "/scripts/bootstrap"));
        for (std::string word; listed >> word;)
            if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.+-") == std::string::npos)
                all.push_back(word);
        install(all);
    }

    // The command in the scratch tree, the stand-ins first on PATH.
    RunResult run(const std::vector<std::string>& command) const
    {
        std::vector<std::string> inTree = {"sh",
                                           "-c",
                                           "cd \"$1\" && shift && exec \"$@\"",
                                           "sh",
                                           _tree.path(),
                                           "env",
                                           "PATH=" + _tree.file("bin") + ":" + std::getenv("PATH"),
                                           "TREE=" + _tree.path()};
        inTree.insert(inTree.end(), command.begin(), command.end());
        return runCommand(inTree);
    }
    // What apt-get was asked to install (the names after the options).
    std::vector<std::string> installed() const
    {
        std::vector<std::string> names;
        std::istringstream log(SettingsTest::readFile(_tree.file("apt.log")));
        for (std::string line; std::getline(log, line);) {
            if (line.rfind("install ", 0) != 0) continue;
            std::istringstream words(line.substr(8));
            for (std::string word; words >> word;)
                if (word[0] != '-') names.push_back(word);
        }
        return names;
    }
    std::string aptLog() const { return SettingsTest::readFile(_tree.file("apt.log")); }
    const std::string& tree() const { return _tree.path(); }

private:
    SettingsTest::ScratchDirectory _tree;
};

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(HostScriptsTest, BootstrapInstallsForRunningWhatRunningNeedsAndForTestingTheTestsTools)
{
    install({});
    const RunResult forRunning = run({"scripts/bootstrap"});
    ASSERT_EQ(forRunning.status, 0) << forRunning.err;
    const std::vector<std::string> running = installed();
    for (const char* name : kRunPackages) EXPECT_TRUE(contains(running, name)) << name;
    for (const char* name : kTestPackages) EXPECT_FALSE(contains(running, name)) << name;
    EXPECT_NE(forRunning.out.find("bootstrap: installing build-essential cmake"), std::string::npos) << forRunning.out;
    // The lists are read before anything is installed from them.
    EXPECT_LT(aptLog().find("update"), aptLog().find("install "));

    std::filesystem::remove(tree() + "/apt.log");
    const RunResult forTesting = run({"scripts/bootstrap", "--test"});
    ASSERT_EQ(forTesting.status, 0) << forTesting.err;
    const std::vector<std::string> testing = installed();
    for (const char* name : kRunPackages) EXPECT_TRUE(contains(testing, name)) << name;
    for (const char* name : kTestPackages) EXPECT_TRUE(contains(testing, name)) << name;

    // With everything there, nothing more.
    installEverything();
    std::filesystem::remove(tree() + "/apt.log");
    const RunResult again = run({"scripts/bootstrap", "--test"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(installed().empty()) << aptLog();
    EXPECT_EQ(run({"scripts/bootstrap", "--bogus"}).status, 64);
}

TEST_F(HostScriptsTest, BootstrapBringsTzdataToDebiansCurrentRelease)
{
    struct Row {
        const char* what;
        const char* installed;
        const char* candidate;
        bool oldLists;
        bool offline;
        bool listsRead; // apt-get update
        bool upgraded;  // apt-get install --only-upgrade tzdata, and it worked
    };
    const Row rows[] = {
        {"an old release", "2025b-0+deb12u2", "2026f-0+deb12u1", false, false, false, true},
        {"an old release, lists of long ago", "2025b-0+deb12u2", "2026f-0+deb12u1", true, false, true, true},
        {"the current release", "2026f-0+deb12u1", "2026f-0+deb12u1", true, false, true, false},
        {"newer than the lists know", "2026f-0+deb12u1", "2026b-0+deb12u1", false, false, false, false},
        {"no candidate", "2025b-0+deb12u2", "(none)", false, false, false, false},
        // Without the archive the old rules stay, with a warning, and the
        // machine still bootstraps.
        {"offline", "2025b-0+deb12u2", "2026f-0+deb12u1", true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setTzdata(row.installed, row.candidate);
        installEverything();
        setListsAge(row.oldLists);
        std::filesystem::remove(tree() + "/apt.log");
        std::filesystem::remove(tree() + "/offline");
        if (row.offline) SettingsTest::writeFile(tree() + "/offline", "");
        const RunResult result = run({"scripts/bootstrap"});
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string log = aptLog();
        const std::size_t update = log.find("update");
        const std::size_t upgrade = log.find("install -y -qq --only-upgrade tzdata");
        EXPECT_EQ(update != std::string::npos, row.listsRead) << log;
        if (row.listsRead && upgrade != std::string::npos) {
            EXPECT_LT(update, upgrade);
        }
        if (row.upgraded) {
            EXPECT_NE(upgrade, std::string::npos) << log;
            EXPECT_NE(
                result.out.find(std::string("bootstrap: upgrading tzdata ") + row.installed + " to " + row.candidate),
                std::string::npos)
                << result.out;
        } else if (!row.offline) {
            EXPECT_EQ(upgrade, std::string::npos) << log;
        }
        if (row.offline) {
            EXPECT_NE(result.err.find("bootstrap: cannot read the package lists; tzdata stays as it is"),
                      std::string::npos)
                << result.err;
            EXPECT_NE(result.err.find("bootstrap: cannot upgrade tzdata; it stays at 2025b-0+deb12u2"),
                      std::string::npos)
                << result.err;
        }
    }
}

TEST_F(HostScriptsTest, RunSaysWhatItDoesAndShowsTheBuildsProgress)
{
    installEverything();
    const RunResult result = run({"scripts/run"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // Standard output: the widget's lines alone.
    EXPECT_EQ(result.out, "Sunrise 6:42 AM\n");
    for (const char* said : {"scripts/run: checking the Debian packages that building and running need\n",
                             "scripts/run: configuring build/", "scripts/run: building the programs in build/",
                             "[1/2] Building CXX object", "[2/2] Linking CXX executable host/corvala-widget\n",
                             "scripts/run: updating the widget\n", "scripts/run: picture of the widget: "})
        EXPECT_NE(result.err.find(said), std::string::npos) << said << "\n" << result.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(tree() + "/widget.png"));

    // Built once, configured once.
    const RunResult again = run({"scripts/run"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("configuring"), std::string::npos) << again.err;

    // The window, with its own options, both programs built.
    const RunResult desktop = run({"scripts/run", "desktop", "--corner", "bottom-left"});
    ASSERT_EQ(desktop.status, 0) << desktop.err;
    EXPECT_EQ(desktop.out, "window with --corner bottom-left\n");
    EXPECT_NE(desktop.err.find("scripts/run: starting the widget's window on the desktop"), std::string::npos)
        << desktop.err;
    EXPECT_NE(SettingsTest::readFile(tree() + "/cmake.log").find("--target corvala-widget corvala-desktop"),
              std::string::npos);
}

} // namespace
