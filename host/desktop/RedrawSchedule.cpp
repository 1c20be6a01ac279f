/*
 * Collects the rises and sets of the widget's local day and finds the single next instant at which
 * to draw. widgetDay turns an updated controller's records into platform seconds, the unit in
 * which nextRedraw compares them with the current time.
 */
#include "host/desktop/RedrawSchedule.h"

#include <algorithm>
#include <cmath>

#include "calendar/JulianCalendar.h"
#include "host/TimeText.h"
#include "widget/TodayViewController.h"

namespace Host {

double nextRedraw(double now, const std::vector<double>& events, double nextMidnight)
{
    // A midnight already past, such as the 0.0 of an unfilled WidgetDay, is replaced by one day
    // from now.
    double next = nextMidnight > now ? nextMidnight : now + 86400.0;
    for (const double event : events) {
        if (!(event > now)) continue;
        const double ahead = event - now;
        if (ahead <= kCountdownSeconds) {
            // The next instant a whole number of minutes before the event.
            const double minutes = std::ceil(ahead / 60.0) - 1.0;
            // With 150 s to go, ceil(2.5) - 1 = 2 gives event - 120, 30 s from now; with exactly
            // 120 s it gives event - 60, not now itself.
            next = std::min(next, event - 60.0 * std::max(minutes, 0.0));
        } else {
            next = std::min(next, event - kCountdownSeconds);
        }
    }
    return next;
}

WidgetDay widgetDay(const TodayViewController& widget)
{
    WidgetDay day;
    const double endTD = widget.localDayEndJulianDateTD();
    day.nextMidnight = platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(endTD));
    for (const Astro::RiseSetData* record : {&widget.sunRiseSetData(), &widget.moonRiseSetData()}) {
        for (const Astro::Transition& transition : record->getTransitions()) {
            if (!Astro::isRiseOrSet(transition._type) || transition._julianDateTD >= endTD) continue;
            day.events.push_back(platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(transition._julianDateTD)));
        }
    }
    std::sort(day.events.begin(), day.events.end());
    return day;
}

} // namespace Host
