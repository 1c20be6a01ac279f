// The reminders of watch --notify-events: the named events of the sky
// (SkyEvents.h) that lie within the lead time ahead, at the location and
// zone the store holds at each call (as the widget reads them), found on
// the precise path as next finds them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/EventReminders.h"
#include "host/Options.h"
#include "sky/SkyEvents.h"

namespace Host {

// "sunset,civil-dusk,golden-hour-start": the events of --notify-events.
// Throws UsageError for an empty list or an unknown name.
std::vector<SkyEvent> skyEventList(const std::string& option, const std::string& text);

class SkyReminders {
public:
    // On `clock`, the precise sky's (not owned).
    SkyReminders(std::vector<SkyEvent> events, const GlobalOptions& globals, const Calendar::LeapSecondClock* clock);

    // The occurrences after nowTD and up to leadDays later, in time order,
    // titled as the calendar titles them, with the Sun's picture (the Moon's
    // for its rises and sets);
    // none, with `problem` set, when they cannot be had (no location, no
    // coefficient file). An event whose search gave up has the occurrences
    // found before it; `gaveUp` gets a line for each such search not told
    // of before.
    std::vector<EventReminders::Event> upcoming(double nowTD, double leadDays, std::string& problem,
                                                std::vector<std::string>& gaveUp);

private:
    std::vector<SkyEvent> _events;
    const GlobalOptions& _globals;
    const Calendar::LeapSecondClock* _clock;
    SkyScene _scene;
    bool _opened = false;
    // The searches that gave up and were told of: way and stretch.
    std::vector<std::pair<const SkyEventWay*, double>> _toldGaveUp;
};

} // namespace Host
