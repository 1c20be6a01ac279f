/*
 * Turns SIGINT and SIGTERM into flags and a byte in a pipe, kept in globals because a signal
 * handler is given no object. The constructor makes the pipe before it installs the handler, and
 * the destructor restores the previous handlers before it closes the pipe.
 */
#include "platform/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

namespace {

volatile sig_atomic_t gRequested = 0;
volatile sig_atomic_t gSignal = 0;
// The pipe's ends; the handler writes one byte to the second.
int gPipe[2] = {-1, -1};
struct sigaction gPreviousInterrupt = {};
struct sigaction gPreviousTerminate = {};

extern "C" void onStopSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    gRequested = 1;
    gSignal = signal;
    if (gPipe[1] >= 0) {
        const char byte = 1;
        // A full pipe is readable already.
        [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
    }
    errno = saved;
}

} // namespace

StopSignals::StopSignals()
{
    gRequested = 0;
    gSignal = 0;
    if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
    }
    // sa_flags stays 0, without SA_RESTART, so a signal can end a blocking call with EINTR.
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &gPreviousInterrupt);
    sigaction(SIGTERM, &action, &gPreviousTerminate);
}

StopSignals::~StopSignals()
{
    sigaction(SIGINT, &gPreviousInterrupt, nullptr);
    sigaction(SIGTERM, &gPreviousTerminate, nullptr);
    for (int& end : gPipe) {
        if (end >= 0) {
            close(end);
        }
        end = -1;
    }
}

bool StopSignals::requested() const
{
    return gRequested != 0;
}

int StopSignals::signalNumber() const
{
    return gSignal;
}

int StopSignals::wakeDescriptor() const
{
    return gPipe[0];
}

} // namespace Platform
