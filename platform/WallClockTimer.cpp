/*
 * Waits in poll on a one-shot timerfd set to an absolute real-time instant and turns what ended
 * the wait into a Wake. Each call makes and closes its own descriptor, so nothing carries over
 * between calls. A caller that must reach the instant calls again after any result other than
 * reached.
 */
#include "platform/WallClockTimer.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>

#include "platform/Clock.h"

namespace Platform {

WallClockTimer::Wake WallClockTimer::sleepUntil(double systemSeconds, double maxSeconds)
{
    if (!(systemSeconds > Clock::systemNow())) {
        return Wake::reached;
    }
    const double unixSeconds = systemSeconds + Clock::unixTimeOfReferenceDate;
    // The clamp to one day keeps the product within int (at most 86400000 ms). Rounding up makes a
    // step of 0.0004 s wait 1 ms instead of returning at once.
    const int timeoutMs = static_cast<int>(std::ceil(std::fmin(std::fmax(maxSeconds, 0.0), 86400.0) * 1000.0));
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    if (fd < 0) {
        // No timer: a bounded sleep, after which the caller looks again.
        const double left = std::fmin(systemSeconds - Clock::systemNow(), maxSeconds);
        poll(nullptr, 0, static_cast<int>(std::ceil(std::fmax(left, 0.0) * 1000.0)));
        return systemSeconds <= Clock::systemNow() ? Wake::reached : Wake::stepEnded;
    }
    itimerspec when = {};
    const double whole = std::floor(unixSeconds);
    when.it_value.tv_sec = static_cast<time_t>(whole);
    // The kernel refuses a tv_nsec of 1000000000 or more.
    when.it_value.tv_nsec = static_cast<long>(std::fmin((unixSeconds - whole) * 1e9, 999999999.0));
    Wake wake = Wake::stepEnded;
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) != 0) {
        close(fd);
        return systemSeconds <= Clock::systemNow() ? Wake::reached : Wake::clockChanged;
    }
    pollfd watched = {fd, POLLIN, 0};
    if (poll(&watched, 1, timeoutMs) > 0) {
        std::uint64_t expirations = 0;
        const ssize_t n = read(fd, &expirations, sizeof expirations);
        wake = n < 0 && errno == ECANCELED ? Wake::clockChanged : Wake::reached;
    }
    close(fd);
    return wake;
}

}  // namespace Platform
