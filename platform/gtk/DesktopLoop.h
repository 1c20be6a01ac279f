// GLib's main loop as the desktop window runs in it: the one place the
// program sleeps, woken only by its sources (the display, a descriptor it
// watches, a timeout it asked for).
#pragma once

#include <functional>

namespace Platform {

class DesktopLoop {
public:
    using Source = unsigned int;

    // Calls `ready` whenever `fd` can be read, until removed.
    static Source watchReadable(int fd, std::function<void()> ready);
    // Calls `due` once after `milliseconds`.
    static Source after(unsigned int milliseconds, std::function<void()> due);
    // Removes a source; 0 is ignored.
    static void remove(Source source);

    // Calls `signalled` from the loop when SIGINT or SIGTERM comes.
    static void onTermination(std::function<void()> signalled);

    // Runs the loop until quit().
    static void run();
    static void quit();
    // Runs what is ready now, without waiting (for tests and start-up).
    static void iterate();
};

} // namespace Platform
