// Test support for the host program: run corvala-widget as a child process
// and read what it prints, and read its --json output. Header only;
// included by the tests of tests/host.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace HostTest {

struct RunResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  bool killedAtLimit = false;  // still running at RunOptions::limitSeconds: killed
  std::string out;
  std::string err;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Where the child's standard output goes.
enum class Output {
  file,      // a scratch file, read back into RunResult::out
  terminal,  // a pseudo-terminal, read back into RunResult::out
  full,      // /dev/full: every write fails with ENOSPC
  closed,    // no file descriptor 1 at all
  brokenPipe,  // a pipe whose reading end is closed: every write fails with EPIPE
};

struct RunOptions {
  // "NAME=value" entries added to the test's own environment.
  std::vector<std::string> environment;
  // Names removed from it.
  std::vector<std::string> unset;
  Output output = Output::file;
  // The program to run (default: the built one) and where (default: here).
  std::string executable = CORVALA_HOST_EXE;
  std::string workingDirectory;
  // When not 0: a program still running after this many seconds is killed
  // (a hang found, not waited on for ever). Only with Output::file.
  int limitSeconds = 0;
};

namespace detail {

// Everything the master side of a pseudo-terminal gives until the child
// closes its side.
inline std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return text;  // EIO once the child's side is closed
  }
}

}  // namespace detail

// Runs the program with the arguments as `options` say. Standard input is
// /dev/null.
inline RunResult runHost(const std::vector<std::string>& arguments, const RunOptions& options) {
  char outPath[] = "/tmp/corvala-host-out-XXXXXX";
  char errPath[] = "/tmp/corvala-host-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  RunResult result;
  if (outFd < 0 || errFd < 0) return result;
  // The terminal's far side is opened here, before the child runs, so
  // that reading ends only when the child has closed it; without output
  // processing, lines end in "\n" as in a file.
  int terminal = -1;
  int terminalSide = -1;
  if (options.output == Output::terminal) {
    terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return result;
    terminalSide = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    if (terminalSide < 0) return result;
    termios settings;
    tcgetattr(terminalSide, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(terminalSide, TCSANOW, &settings);
  }

  int pipeEnds[2] = {-1, -1};
  if (options.output == Output::brokenPipe) {
    if (pipe(pipeEnds) != 0) return result;
    close(pipeEnds[0]);
  }

  std::vector<std::string> argvStrings = {options.executable};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    switch (options.output) {
      case Output::file: dup2(outFd, 1); break;
      case Output::terminal: dup2(terminalSide, 1); break;
      case Output::full: dup2(open("/dev/full", O_WRONLY), 1); break;
      case Output::closed: close(1); break;
      case Output::brokenPipe: dup2(pipeEnds[1], 1); break;
    }
    dup2(errFd, 2);
    if (terminal >= 0) {
      close(terminal);
      close(terminalSide);
    }
    for (const std::string& name : options.unset) unsetenv(name.c_str());
    for (const std::string& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    // A name without a '/' is looked up on PATH.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (terminalSide >= 0) close(terminalSide);
  if (pipeEnds[1] >= 0) close(pipeEnds[1]);
  if (terminal >= 0) result.out = detail::drain(terminal);
  int waitStatus = 0;
  if (pid > 0 && options.limitSeconds > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.limitSeconds);
    while (waitpid(pid, &waitStatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        result.killedAtLimit = true;
        waitpid(pid, &waitStatus, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!result.killedAtLimit && WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
  } else if (pid > 0 && waitpid(pid, &waitStatus, 0) == pid && WIFEXITED(waitStatus))
    result.status = WEXITSTATUS(waitStatus);
  close(outFd);
  close(errFd);
  if (terminal >= 0)
    close(terminal);
  else
    result.out = readWholeFile(outPath);
  result.err = readWholeFile(errPath);
  unlink(outPath);
  unlink(errPath);
  return result;
}

// Runs the program with the arguments; `environment` entries ("NAME=value")
// are added to the test's own environment. Standard input is /dev/null.
inline RunResult runHost(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}) {
  RunOptions options;
  options.environment = environment;
  return runHost(arguments, options);
}

// Runs a command (its first word found on PATH when it has no '/'): the
// rest as for runHost.
inline RunResult runCommand(const std::vector<std::string>& command,
                            const std::vector<std::string>& environment = {}) {
  RunOptions options;
  options.environment = environment;
  options.executable = command.front();
  return runHost(std::vector<std::string>(command.begin() + 1, command.end()), options);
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
