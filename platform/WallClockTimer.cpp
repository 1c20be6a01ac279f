/*
 * Sleeps in one poll on two descriptors, a one-shot real-time timer and the pipe of the stop, and
 * turns what ended the poll into a Wake. The stop is looked at before the sleep and again after
 * it. The timer lives for one call and is closed before the return, so nothing is kept between
 * calls.
 */
#include "platform/WallClockTimer.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>

#include "platform/Clock.h"
#include "platform/StopSignals.h"

namespace Platform {

WallClockTimer::Wake WallClockTimer::sleepUntil(double systemSeconds, double maxSeconds, const StopSignals* stop)
{
    if (stop && stop->requested()) {
        return Wake::stopRequested;
    }
    // The negation makes a NaN instant count as reached, so that no timer is armed with it.
    if (!(systemSeconds > Clock::systemNow())) {
        return Wake::reached;
    }
    const double unixSeconds = systemSeconds + Clock::unixTimeOfReferenceDate;
    // Rounded up, so 0.0004 s waits 1 ms instead of spinning, and capped at a day, 86400000 ms,
    // which fits an int.
    const int timeoutMs = static_cast<int>(std::ceil(std::fmin(std::fmax(maxSeconds, 0.0), 86400.0) * 1000.0));
    // The stop's pipe is readable from the signal on: one that came since
    // the look above ends the poll at once.
    pollfd watched[2] = {{-1, POLLIN, 0}, {stop ? stop->wakeDescriptor() : -1, POLLIN, 0}};
    const auto stopped = [&] { return stop && stop->requested(); };
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    if (fd < 0) {
        // No timer: a bounded sleep, after which the caller looks again.
        const double left = std::fmin(systemSeconds - Clock::systemNow(), maxSeconds);
        poll(watched, 2, static_cast<int>(std::ceil(std::fmax(left, 0.0) * 1000.0)));
        if (stopped()) {
            return Wake::stopRequested;
        }
        return systemSeconds <= Clock::systemNow() ? Wake::reached : Wake::stepEnded;
    }
    itimerspec when = {};
    const double whole = std::floor(unixSeconds);
    when.it_value.tv_sec = static_cast<time_t>(whole);
    // 1000.25 splits into 1000 s and 250000000 ns; the kernel rejects 1000000000 ns or more.
    when.it_value.tv_nsec = static_cast<long>(std::fmin((unixSeconds - whole) * 1e9, 999999999.0));
    Wake wake = Wake::stepEnded;
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) != 0) {
        close(fd);
        return systemSeconds <= Clock::systemNow() ? Wake::reached : Wake::clockChanged;
    }
    watched[0].fd = fd;
    // The read tells an expiry from a set clock, for which it fails with ECANCELED. A timeout or a
    // signal leaves wake at stepEnded.
    if (poll(watched, 2, timeoutMs) > 0 && (watched[0].revents & POLLIN)) {
        std::uint64_t expirations = 0;
        const ssize_t n = read(fd, &expirations, sizeof expirations);
        wake = n < 0 && errno == ECANCELED ? Wake::clockChanged : Wake::reached;
    }
    close(fd);
    return stopped() ? Wake::stopRequested : wake;
}

} // namespace Platform
