// Test support for the desktop window: programs started in the background
// (an X server, a Wayland compositor, the window itself) and stopped at the
// end, waits for a condition with a generous limit, and screenshots read
// and compared with the pictures the command-line program draws.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Image.h"
#include "tests/host/HostRunner.h"

namespace DisplayTest {

// A program running in the background, with its standard output and error
// in files; stopped (SIGTERM, then SIGKILL when it does not end) when it
// goes out of scope.
class Background {
public:
    Background(const std::vector<std::string>& command, const std::vector<std::string>& environment,
               const std::string& logPath, int keepDescriptor = -1)
    {
        _pid = fork();
        if (_pid != 0) return;
        for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        if (nothing >= 0) dup2(nothing, 0);
        if (keepDescriptor >= 0) fcntl(keepDescriptor, F_SETFD, 0);
        // Its own process group, so that stopping it stops what it started.
        setpgid(0, 0);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ~Background() { stop(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t pid() const { return _pid; }

    // Whether it is still running.
    bool running()
    {
        if (_status) return false;
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) _status = status;
        return !_status;
    }

    // Its exit status once it ended (-1 when a signal ended it); waits for it.
    int wait()
    {
        if (!_status) {
            int status = 0;
            waitpid(_pid, &status, 0);
            _status = status;
        }
        return WIFEXITED(*_status) ? WEXITSTATUS(*_status) : -1;
    }

    // SIGTERM, and SIGKILL after a while; the exit status as wait() gives it.
    int stop()
    {
        if (_pid <= 0) return -1;
        if (running()) {
            kill(_pid, SIGTERM);
            for (int i = 0; i < 200 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (running()) kill(-_pid, SIGKILL);
        }
        const int status = wait();
        kill(-_pid, SIGKILL); // what it left behind
        return status;
    }

private:
    pid_t _pid = -1;
    std::optional<int> _status;
};

// Polls `condition` until it holds or `seconds` have passed; whether it held.
inline bool waitFor(const std::function<bool()>& condition, double seconds = 60.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

inline bool commandExists(const std::string& name)
{
    return HostTest::runCommand({"sh", "-c", "command -v " + name}).status == 0;
}

// The first of `tools` that is missing, or empty.
inline std::string missingTool(const std::vector<std::string>& tools)
{
    for (const std::string& tool : tools)
        if (!commandExists(tool)) return tool;
    return "";
}

// How many pixels of `shot` differ from `expected` drawn over an opaque
// `background` (0xRRGGBB) by more than `tolerance` (0 … 255) in a channel.
// Both pictures the same size; -1 otherwise.
inline long differingPixels(const Platform::Image& shot, const Platform::Image& expected, std::uint32_t background,
                            int tolerance)
{
    if (shot.pixelWidth() != expected.pixelWidth() || shot.pixelHeight() != expected.pixelHeight()) return -1;
    const double under[3]
        = {double((background >> 16) & 0xFF), double((background >> 8) & 0xFF), double(background & 0xFF)};
    long differing = 0;
    for (int y = 0; y < shot.pixelHeight(); ++y) {
        for (int x = 0; x < shot.pixelWidth(); ++x) {
            const std::uint32_t seen = shot.pixelRGBA(x, y), wanted = expected.pixelRGBA(x, y);
            const double alpha = (wanted & 0xFF) / 255.0;
            for (int channel = 0; channel < 3; ++channel) {
                const int shift = 24 - 8 * channel;
                const double blended = ((wanted >> shift) & 0xFF) * alpha + under[channel] * (1.0 - alpha);
                if (std::abs(double((seen >> shift) & 0xFF) - blended) > tolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

} // namespace DisplayTest
