// How wait and watch wait: on one clock, for an instant of the wall
// clock. wait looks again after every wake (the instant reached, the clock
// set, a bounded step), taking the instant afresh each time from the
// store's snapshot, so that a location stored while it waits moves the
// instant; watch sleeps until its next update is due, and updates at once
// when the clock is set meanwhile.
//
// The clock is an interface so that the loops run on a simulated clock in
// the tests, with jumps and location changes and no real waiting; the
// program's own is the platform clock with the wall-clock timer
// (Platform::WallClockTimer), which a stop request (Platform::StopSignals)
// ends.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "sky/SkyEvents.h"
#include "platform/StopSignals.h"
#include "platform/WallClockTimer.h"
#include "widget/ObserverSettings.h"

namespace Host {

class WaitClock {
public:
    using Wake = Platform::WallClockTimer::Wake;
    virtual ~WaitClock() = default;
    // The instant, platform seconds.
    virtual double now() = 0;
    // Sleeps until now() reaches `until` (platform seconds), for at most
    // `maxSeconds`, until the clock is set, or until a stop is requested;
    // says which.
    virtual Wake sleepUntil(double until, double maxSeconds) = 0;
};

// Platform::Clock (a --now clock runs on from its instant) and the
// wall-clock timer, which `stop`, when given, ends.
class SystemWaitClock : public WaitClock {
public:
    explicit SystemWaitClock(const Platform::StopSignals* stop = nullptr) : _stop(stop) {}
    double now() override;
    Wake sleepUntil(double until, double maxSeconds) override;

private:
    const Platform::StopSignals* _stop;
};

// watch's wait for its next update, due at `due` (platform seconds): until
// the clock reaches it, in one sleep; at once when the clock is set
// meanwhile (the times shown have moved with it). False when a stop was
// requested.
bool sleepUntilUpdate(WaitClock& clock, double due);

// The instant to wait for, taken afresh at each call: the location of
// `given` or else the store's (one snapshot, as the widget reads it), the
// zone that `zoneFor` names for that snapshot, and the first occurrence of
// the event whose instant plus the offset lies after `since` (platform
// seconds, the instant the wait began: a clock set back meanwhile does not
// move it).
class EventTarget {
public:
    using ZoneFor = std::function<Platform::TimeZone::Ptr(const Widget::ObserverSettings&)>;
    // On `clock`, the precise sky's (not owned).
    EventTarget(SkyEvent event, double offsetSeconds, double since, std::optional<Widget::ObserverLocation> given,
                ZoneFor zoneFor, const Calendar::LeapSecondClock* clock);

    // The shifted instant, platform seconds; none when the event does not
    // come within 366 days; or why it cannot be had.
    Widget::Outcome<std::optional<double>> instant();

private:
    std::vector<SkyEvent> _events;
    double _offsetSeconds;
    double _since;
    std::optional<Widget::ObserverLocation> _given;
    ZoneFor _zoneFor;
    const Calendar::LeapSecondClock* _clock;
    SkyScene _scene;
    bool _opened = false;
};

struct WaitOutcome {
    enum class End { reached, noEvent, failed, stopped };
    End end = End::failed;
    // With reached: the instant waited for and the clock's reading on waking.
    double target = 0.0;
    double wokeAt = 0.0;
    // With failed: why.
    std::optional<Widget::DayRecordsFailure> failure;
    // Sleeps made (each bounded by the step).
    long sleeps = 0;
};

// Waits until the clock reaches the target's instant, asking the target
// again after every wake, sleeping at most `stepSeconds` at a time; stopped
// when the clock says a stop was requested.
WaitOutcome waitForTarget(WaitClock& clock, const std::function<Widget::Outcome<std::optional<double>>()>& target,
                          double stepSeconds);

} // namespace Host
