// Test support for readers that must not wait on a named pipe: a pipe made
// in a scratch place, and a call run with a limit, after which the pipe is
// given a writer (which sets a reader waiting in open() free) and the test
// fails. Header only.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include <gtest/gtest.h>

namespace PipeTest {

// Runs `read` and returns what it gives; should it still wait after a
// generous limit, fails the test and frees it.
template<typename Read> auto withoutWaitingOn(const std::string& pipe, Read read)
{
    auto running = std::async(std::launch::async, read);
    if (running.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "waited on the named pipe " << pipe << " for a writer";
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    return running.get();
}

inline bool makePipe(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

} // namespace PipeTest
