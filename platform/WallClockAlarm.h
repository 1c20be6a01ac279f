#pragma once
// An alarm at an instant of the wall clock for a program that waits in an
// event loop: the same timer as WallClockTimer (Linux timerfd on
// CLOCK_REALTIME at an absolute instant, cancelled when the clock is set),
// but handed over as a file descriptor that the loop watches, so that the
// program sleeps in one place with its other sources (the display, the
// session bus) and wakes for none of them in between.

namespace Platform {

class WallClockAlarm {
public:
    enum class Wake {
        none,         // nothing yet (a spurious wake-up)
        reached,      // the wall clock reached the instant
        clockChanged, // the clock was set (a jump either way), or a suspend ended
    };

    WallClockAlarm();
    ~WallClockAlarm();
    WallClockAlarm(const WallClockAlarm&) = delete;
    WallClockAlarm& operator=(const WallClockAlarm&) = delete;

    // The descriptor to watch for reading; -1 when the system has no timer.
    int fd() const { return _fd; }

    // Arms the alarm for the system clock (Clock::systemNow, platform
    // seconds) reading `systemSeconds`; an instant already past fires at
    // once. Replaces an earlier instant. False when the timer cannot be set.
    bool setFor(double systemSeconds);

    // After the descriptor became readable: what woke it. The alarm is
    // spent after reached or clockChanged until set again.
    Wake take();

private:
    int _fd = -1;
};

} // namespace Platform
