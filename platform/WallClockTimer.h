#pragma once
// Sleeping until an instant of the wall clock (the system's real-time
// clock), which a monotonic sleep cannot do: a monotonic clock stops while
// the machine is suspended and never follows a clock that is set, so a
// sleep of the remaining seconds wakes late by the time suspended, or at
// the wrong wall time after a change. The timer here is on the real-time
// clock at an absolute instant (Linux timerfd, CLOCK_REALTIME,
// TFD_TIMER_ABSTIME), so it fires at that wall time whenever it comes,
// across a suspend; it is cancelled when the clock is set
// (TFD_TIMER_CANCEL_ON_SET), so that the caller can look again; and no
// sleep is longer than the step the caller allows. Given the program's
// StopSignals, it ends as soon as a stop is requested, also when the
// signal came just before the sleep began.

namespace Platform {

class StopSignals;

class WallClockTimer {
public:
    enum class Wake {
        reached,       // the wall clock reached the instant
        clockChanged,  // the clock was set (a jump either way)
        stepEnded,     // the step ran out first, or another signal came
        stopRequested, // a stop was requested (StopSignals), before or during the sleep
    };

    // Sleeps until the system clock (Clock::systemNow, platform seconds)
    // reads `systemSeconds`, for at most `maxSeconds`, or until `stop` (when
    // given) has a stop requested. An instant already past returns reached
    // at once, unless a stop is requested.
    static Wake sleepUntil(double systemSeconds, double maxSeconds, const StopSignals* stop = nullptr);
};

} // namespace Platform
