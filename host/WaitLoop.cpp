/*
 * Computes the instant to wait for and sleeps towards it in bounded steps. waitForTarget
 * alternates between asking its target function, normally EventTarget::instant, and sleeping on
 * the WaitClock, and it compares the two after each wake. All instants passed between them are
 * platform seconds; EventTarget converts to Julian dates for the search and back again.
 * sleepUntilUpdate is the simpler loop for an instant that is already fixed.
 */
#include "host/WaitLoop.h"

#include "calendar/JulianCalendar.h"
#include "host/SearchGaveUp.h"
#include "host/TimeText.h"
#include "platform/Clock.h"
#include "platform/WallClockTimer.h"
#include "settings/SharedDefaults.h"

namespace Host {

double SystemWaitClock::now()
{
    return Platform::Clock::now();
}

// With the installed clock at 1000, the system clock at 5000 and `until` at 1060, the timer is set
// for 5060.
WaitClock::Wake SystemWaitClock::sleepUntil(double until, double maxSeconds)
{
    // The installed clock may stand apart from the system's (--now): the
    // same distance ahead on the system clock.
    return Platform::WallClockTimer::sleepUntil(Platform::Clock::systemNow() + (until - Platform::Clock::now()),
                                                maxSeconds, _stop);
}

// A clock change returns true although `due` may still lie ahead. Only an ended step loops, and
// the remaining time is then measured afresh: at 100 with `due` at 160 the step is 61 seconds.
bool sleepUntilUpdate(WaitClock& clock, double due)
{
    for (;;) {
        const double now = clock.now();
        if (now >= due) return true;
        // The step a second beyond the instant, so that the timer, not the
        // step, ends the sleep.
        switch (clock.sleepUntil(due, due - now + 1.0)) {
        case WaitClock::Wake::stopRequested:
            return false;
        case WaitClock::Wake::reached:
        case WaitClock::Wake::clockChanged:
            return true;
        case WaitClock::Wake::stepEnded:
            break;
        }
    }
}

// The single event is kept in a vector because findOccurrences takes a list. `clock` is stored as
// a pointer and must outlive the target.
EventTarget::EventTarget(SkyEvent event, double offsetSeconds, double since,
                         std::optional<Widget::ObserverLocation> given, ZoneFor zoneFor,
                         const Calendar::LeapSecondClock* clock)
    : _events{std::move(event)}, _offsetSeconds(offsetSeconds), _since(since), _given(std::move(given)),
      _zoneFor(std::move(zoneFor)), _clock(clock)
{}

Widget::Outcome<std::optional<double>> EventTarget::instant()
{
    const Widget::ObserverSettings settings = Widget::readObserverSettings(Application::sharedDefaults());
    // Tested before the scene is opened, so a missing location is reported first. A given location
    // makes the stored one's failure irrelevant.
    if (!_given && !settings.location) return settings.location.failure();
    // The scene is opened on the first call and kept for later ones. A failed opening leaves the
    // flag false, so another call would try again.
    if (!_opened) {
        if (auto failure = _scene.open()) return *failure;
        _opened = true;
    }
    const double sinceTD = Calendar::convertUTCToTDT(julianDateUTCFromPlatformSeconds(_since));
    // The search takes the offset in days: -1800 seconds is about -0.0208. With it, a wait begun
    // at 17:50 for a sunset at 18:00 less 30 minutes passes over that sunset, whose shifted
    // instant of 17:30 is already gone.
    OccurrenceSearch search{_zoneFor(settings), _given ? *_given : *settings.location, sinceTD,
                            _offsetSeconds / 86400.0, 1};
    search.clock = _clock;
    const auto found = findOccurrences(_scene.records(), _events, search);
    if (!found) return found.failure();
    const EventOccurrences& event = found->front();
    // Waiting past an event that may lie in the stretch would miss it.
    if (event.gaveUp)
        return Widget::DayRecordsFailure{Widget::DayRecordsFailure::Reason::preciseUnavailable,
                                         eventSearchGaveUpText(event.gaveUp->way->name, event.gaveUp->status,
                                                               Calendar::convertTDTToUTC(event.gaveUp->fromTD))
                                             + ": the next " + event.gaveUp->event->name + " cannot be known"};
    // An empty value inside a successful outcome: the search worked but found no event, which
    // callers must keep apart from a failure.
    if (event.found.empty()) return std::optional<double>();
    const double eventUTC = Calendar::convertTDTToUTC(event.found.front().julianDateTD);
    // The occurrence found is the event itself, so the offset is added here, in seconds.
    return std::optional<double>(platformSecondsFromJulianDateUTC(eventUTC) + _offsetSeconds);
}

// A target 150 seconds ahead with a step of 60 takes sleeps of 60, 60 and 30 seconds if the clock
// runs evenly; one already passed returns with no sleep.
WaitOutcome waitForTarget(WaitClock& clock, const std::function<Widget::Outcome<std::optional<double>>()>& target,
                          double stepSeconds)
{
    WaitOutcome outcome;
    for (;;) {
        Widget::Outcome<std::optional<double>> instant = target();
        if (!instant) {
            outcome.end = WaitOutcome::End::failed;
            outcome.failure = instant.failure();
            return outcome;
        }
        if (!*instant) {
            outcome.end = WaitOutcome::End::noEvent;
            return outcome;
        }
        outcome.target = **instant;
        // Read after the target was computed, so that the time the computation took counts as
        // well.
        const double now = clock.now();
        if (now >= outcome.target) {
            outcome.end = WaitOutcome::End::reached;
            outcome.wokeAt = now;
            return outcome;
        }
        // Apart from a stop, the kind of wake does not matter: the next pass decides from a fresh
        // target and clock reading whether the wait is over.
        const WaitClock::Wake wake = clock.sleepUntil(outcome.target, stepSeconds);
        ++outcome.sleeps;
        if (wake == WaitClock::Wake::stopRequested) {
            outcome.end = WaitOutcome::End::stopped;
            return outcome;
        }
    }
}

} // namespace Host
