// Test support for the host program: run corvala-widget as a child process
// and read what it prints, and read its --json output. Header only;
// included by the tests of tests/host.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace HostTest {

struct RunResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command (its first word found on PATH when it has no '/'): the
// rest as for runHost.
inline RunResult runCommand(const std::vector<std::string>& command,
                            const std::vector<std::string>& environment = {}) {
  char outPath[] = "/tmp/corvala-host-out-XXXXXX";
  char errPath[] = "/tmp/corvala-host-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  RunResult result;
  if (outFd < 0 || errFd < 0) return result;

  std::vector<std::string> argvStrings = command;
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int waitStatus = 0;
  if (pid > 0 && waitpid(pid, &waitStatus, 0) == pid && WIFEXITED(waitStatus))
    result.status = WEXITSTATUS(waitStatus);
  close(outFd);
  close(errFd);
  result.out = readWholeFile(outPath);
  result.err = readWholeFile(errPath);
  unlink(outPath);
  unlink(errPath);
  return result;
}

// Runs the program with the arguments; `environment` entries ("NAME=value")
// are added to the test's own environment (glibc's putenv removes a
// variable given without '='). Standard input is /dev/null.
inline RunResult runHost(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}) {
  std::vector<std::string> command = {CORVALA_HOST_EXE};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runCommand(command, environment);
}

// The program's --json output as the tests read it: objects keep their keys
// in the order written, so that a test can check that order. Json::parse
// takes exactly one value (white space around it allowed) and throws
// nlohmann::json::parse_error on anything else; at() throws for a missing
// key or index.
using Json = nlohmann::ordered_json;

// The keys of an object, in order.
inline std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> names;
  for (const auto& member : object.items()) names.push_back(member.key());
  return names;
}

}  // namespace HostTest
