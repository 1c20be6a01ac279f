// Test support for the host program: run corvala-widget as a child process
// and read what it prints, and read its --json output; included by the
// tests of tests/host and compiled once, in HostRunner.cpp (the library
// corvala_host_test_support; see tests/host/extra.cmake for the
// precompiled header the host tests share). Every run of the built program that
// prints a command's JSON has it validated against the command's schema
// (docs/schema/, by tests/host/validate_json.py), a failure of the test
// when it does not hold.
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

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace HostTest {

struct RunResult {
    int status = -1;            // exit status; -1 when the program did not exit normally
    bool killedAtLimit = false; // still running at RunOptions::limitSeconds: killed
    std::string out;
    std::string err;
};

std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& bytes);

// Where the child's standard output goes.
enum class Output {
    file,       // a scratch file, read back into RunResult::out
    terminal,   // a pseudo-terminal, read back into RunResult::out
    full,       // /dev/full: every write fails with ENOSPC
    closed,     // no file descriptor 1 at all
    brokenPipe, // a pipe whose reading end is closed: every write fails with EPIPE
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

// Fails the test when `out`, the JSON the program printed for `command`,
// does not hold to the command's schema.
void expectValidJson(const std::string& command, const std::string& out);

// Runs the program with the arguments as `options` say. Standard input is
// /dev/null.
RunResult runHost(const std::vector<std::string>& arguments, const RunOptions& options);

// Runs the program with the arguments; `environment` entries ("NAME=value")
// are added to the test's own environment. Standard input is /dev/null.
RunResult runHost(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// Runs a command (its first word found on PATH when it has no '/'): the
// rest as for runHost.
RunResult runCommand(const std::vector<std::string>& command, const std::vector<std::string>& environment = {});

// The program's --json output as the tests read it: objects keep their keys
// in the order written, so that a test can check that order. Json::parse
// takes exactly one value (white space around it allowed) and throws
// nlohmann::json::parse_error on anything else; at() throws for a missing
// key or index.
using Json = nlohmann::ordered_json;

// The keys of an object, in order.
std::vector<std::string> keys(const Json& object);

} // namespace HostTest
