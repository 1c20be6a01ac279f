// `cmake --install` puts the program, its resources, its manual page, the
// user service and the bash completion where they belong, and the
// installed program runs from any directory on the installed resources
// alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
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

  // The user service names the installed program and passes systemd's own
  // check, its manual page included, where systemd is there to ask.
  const std::string service = prefix.file("share/systemd/user/corvala-widget.service");
  EXPECT_NE(SettingsTest::readFile(service).find("\nExecStart=" + program + " watch --png %C/corvala/widget.png"),
            std::string::npos)
      << SettingsTest::readFile(service);
  // A usage error (a typo in widget.env) is not restarted for ever.
  EXPECT_NE(SettingsTest::readFile(service).find("\nRestartPreventExitStatus=64\n"), std::string::npos)
      << SettingsTest::readFile(service);
  if (isExecutableFile("/usr/bin/systemd-analyze")) {
    SettingsTest::ScratchDirectory runtime;
    RunOptions systemd;
    systemd.executable = "/usr/bin/systemd-analyze";
    systemd.environment = {"XDG_RUNTIME_DIR=" + runtime.path(), "MANPATH=" + prefix.file("share/man") + ":"};
    const RunResult verified = runHost({"--user", "verify", service}, systemd);
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.err, "");
  } else {
    std::printf("systemd-analyze not found: the unit's own check is skipped\n");
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(prefix.file("share/bash-completion/completions/corvala-widget")));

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

// The options of a help text's "Options:" or global options section: each
// line that begins with two spaces and "--".
std::set<std::string> optionsIn(const std::string& help, const std::string& section) {
  std::set<std::string> options;
  std::istringstream in(help);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(section, 0) == 0) {
      inside = true;
      continue;
    }
    if (inside && !line.empty() && line[0] != ' ') break;
    if (inside && line.rfind("  --", 0) == 0) {
      const std::string option = line.substr(2, line.find_first_of(" ,", 2) - 2);
      if (option != "--") options.insert(option);
    }
  }
  return options;
}

// The completion is written by hand: every command and option that the
// program's own help lists must be in it, so that a new one is not
// forgotten there.
TEST(HostInstallTest, TheBashCompletionKnowsEveryCommandAndOption) {
  const std::string completion =
      SettingsTest::readFile(std::string(CORVALA_SOURCE_DIR) + "/host/desktop/corvala-widget.bash-completion");
  ASSERT_FALSE(completion.empty());
  const auto lineWith = [&](const std::string& start) {
    const std::size_t at = completion.find(start);
    return at == std::string::npos ? std::string() : completion.substr(at, completion.find('\n', at) - at);
  };
  const RunResult help = runHost({"--help"});
  ASSERT_EQ(help.status, 0);
  const std::string commands = lineWith("local commands=");
  std::string globals = lineWith("local globals=");
  std::replace(globals.begin(), globals.end(), '"', ' ');
  for (const std::string& option : optionsIn(help.out, "Global options"))
    EXPECT_NE((globals + " ").find(" " + option + " "), std::string::npos) << option << " missing from: " << globals;
  std::istringstream in(help.out);
  bool inCommands = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "Commands:") {
      inCommands = true;
      continue;
    }
    if (inCommands && line.empty()) break;
    if (!inCommands || line.rfind("  ", 0) != 0 || line[2] == ' ') continue;
    const std::string command = line.substr(2, line.find(' ', 2) - 2);
    SCOPED_TRACE(command);
    EXPECT_NE(commands.find(command), std::string::npos) << commands;
    if (command == "help") continue;
    const RunResult commandHelp = runHost({command, "--help"});
    ASSERT_EQ(commandHelp.status, 0);
    const std::set<std::string> options = optionsIn(commandHelp.out, "Options:");
    if (options.empty()) continue;
    std::string cases;
    for (std::istringstream lines(completion); std::getline(lines, line);)
      if (line.find(") options=") != std::string::npos &&
          (line.find(" " + command + ")") != std::string::npos || line.find(" " + command + "|") != std::string::npos ||
           line.find("|" + command + ")") != std::string::npos))
        cases = line;
    std::replace(cases.begin(), cases.end(), '"', ' ');
    for (const std::string& option : options)
      EXPECT_NE((cases + " ").find(" " + option + " "), std::string::npos) << option << " missing from: " << cases;
  }
}

}  // namespace
