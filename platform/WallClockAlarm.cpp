#include "platform/WallClockAlarm.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>

#include "platform/Clock.h"

namespace Platform {

WallClockAlarm::WallClockAlarm() : _fd(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK)) {}

WallClockAlarm::~WallClockAlarm()
{
    if (_fd >= 0) {
        close(_fd);
    }
}

bool WallClockAlarm::setFor(double systemSeconds)
{
    if (_fd < 0) {
        return false;
    }
    const double unixSeconds = systemSeconds + Clock::unixTimeOfReferenceDate;
    itimerspec when = {};
    // An instant at or before the epoch would disarm the timer: the
    // smallest instant after it fires at once instead.
    const double clamped = std::fmax(unixSeconds, 1e-9);
    const double whole = std::floor(clamped);
    when.it_value.tv_sec = static_cast<time_t>(whole);
    when.it_value.tv_nsec = static_cast<long>(std::fmin((clamped - whole) * 1e9, 999999999.0));
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) {
        when.it_value.tv_nsec = 1;
    }
    return timerfd_settime(_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) == 0;
}

WallClockAlarm::Wake WallClockAlarm::take()
{
    if (_fd < 0) {
        return Wake::none;
    }
    std::uint64_t expirations = 0;
    const ssize_t n = read(_fd, &expirations, sizeof expirations);
    if (n < 0 && errno == ECANCELED) {
        // The timer stays cancelled until it is set again; disarm it so
        // that the descriptor stops being readable.
        itimerspec never = {};
        timerfd_settime(_fd, 0, &never, nullptr);
        return Wake::clockChanged;
    }
    return n == static_cast<ssize_t>(sizeof expirations) ? Wake::reached : Wake::none;
}

} // namespace Platform
