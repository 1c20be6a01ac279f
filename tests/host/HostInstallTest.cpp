// `cmake --install` puts the program, its resources and its manual page
// where they belong, and the installed program runs from any directory
// on the installed resources alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::RunOptions;
using HostTest::RunResult;
using HostTest::runHost;

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

TEST(HostInstallTest, AnInstalledProgramRunsFromAnyDirectory) {
  SettingsTest::ScratchDirectory prefix;
  SettingsTest::ScratchDirectory elsewhere;
  SettingsTest::ScratchDirectory settings;

  // From the existing build tree: nothing is built again.
  RunOptions cmake;
  cmake.executable = CORVALA_CMAKE_COMMAND;
  const RunResult installed = runHost({"--install", CORVALA_BINARY_DIR, "--prefix", prefix.path()}, cmake);
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

  const std::string program = prefix.file("bin/corvala-widget");
  const std::string resources = prefix.file("share/corvala/resources");
  EXPECT_TRUE(isExecutableFile(program));
  for (const char* file : {"VSOP87D.bin", "en.lproj/Localizable.strings", "de.lproj/Localizable.strings",
                           "images/large_full_moon.png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(resources + "/" + file)) << file;

  const std::string manual = SettingsTest::readFile(prefix.file("share/man/man1/corvala-widget.1"));
  EXPECT_EQ(manual.rfind(".TH CORVALA-WIDGET 1 ", 0), 0u) << manual.substr(0, 80);
  for (const char* part : {".SH SYNOPSIS", ".SH \"COMMANDS\"", ".SH \"GLOBAL OPTIONS\"", ".SH \"EXIT STATUS\"",
                           ".SH \"ENVIRONMENT\"", ".SS update", ".SS set\\-location", ".B \\-\\-color WHEN"})
    EXPECT_NE(manual.find(part), std::string::npos) << part;

  RunOptions run;
  run.executable = program;
  run.workingDirectory = elsewhere.path();
  run.unset = {"CORVALA_RESOURCES"};
  const RunResult version = runHost({"--version"}, run);
  ASSERT_EQ(version.status, 0) << version.err;
  // The installed resources, not the source tree's.
  EXPECT_NE(version.out.find("(" + resources + "/VSOP87D.bin)"), std::string::npos) << version.out;

  const std::vector<std::string> globals = {"--settings-dir", settings.path(), "--time-zone", "Europe/London",
                                            "--now", "2024-03-05T09:00:00Z"};
  std::vector<std::string> store = globals;
  store.insert(store.end(), {"set-location", "--latitude", "51.4769", "--longitude", "-0.0005"});
  ASSERT_EQ(runHost(store, run).status, 0);
  std::vector<std::string> update = globals;
  update.insert(update.end(), {"update", "--png", "widget.png"});
  const RunResult updated = runHost(update, run);
  ASSERT_EQ(updated.status, 0) << updated.err;
  EXPECT_EQ(updated.out.rfind("Sunrise ", 0), 0u) << updated.out;
  EXPECT_NE(updated.out.find("Moonrise "), std::string::npos) << updated.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere.file("widget.png")));
}

}  // namespace
