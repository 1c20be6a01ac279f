// When the desktop window draws the widget again, and at no other time:
// the widget's lines change only when one of the day's events passes (a
// line turns from "rises at" to "rose at"), once a minute while an event
// is less than an hour ahead (its line counts down the time remaining),
// and at local midnight (a new day, a new Moon picture). Everything else
// that changes the card (the clock set, a resume, the store, the style)
// comes as an outside wake-up and needs no timer.
#pragma once

#include <vector>

class TodayViewController;

namespace Host {

// The lead time of the countdown: an event less than this far ahead shows
// the time remaining.
inline constexpr double kCountdownSeconds = 3600.0;

// The first instant after `now` at which the card must be drawn again, all
// in platform seconds: the next event, the next whole minute before an
// event less than an hour ahead (counted back from the event, so that
// each drawing shows a whole number of minutes), the instant an event
// comes within the hour, or the next local midnight, whichever is first.
double nextRedraw(double now, const std::vector<double>& events, double nextMidnight);

// The instants (platform seconds, UTC) of the rises and sets the widget's
// lines show for its local day, and the end of that day (the next local
// midnight), from the controller's records after an update.
struct WidgetDay {
    std::vector<double> events;
    double nextMidnight = 0.0;
};
WidgetDay widgetDay(const TodayViewController& widget);

} // namespace Host
