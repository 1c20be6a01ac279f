// What `events` computes: the listed local days with their records, the
// daylight and its change, the twilight's state and the golden and blue
// hours, from one request at one observer; the writers (EventsText.h,
// EventsJson.h, EventsCalendar.h) only format it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "astro/RiseSetData.h"
#include "calendar/LocalDay.h"
#include "host/EventsRequest.h"
#include "host/GoldenBlueSpans.h"
#include "host/ObserverOptions.h"
#include "sky/TwilightState.h"
#include "widget/DayRecords.h"

namespace Host {

// One day of the listing: what the widget's entry point gave (none for a
// date the zone skips), and the day length from its Sun record.
struct ListedDay {
    Calendar::LocalDay day;
    std::optional<Widget::DayRecords> records;
    double daylightSeconds = 0.0;
    double daylightChangeSeconds = 0.0;
    // With the twilight: what the night is when a twilight's altitude is
    // not crossed.
    std::optional<TwilightState> twilightState;
    // With the golden and blue hours: those that start on the day.
    std::vector<GoldenBlueSpan> goldenBlueSpans;
};

struct EventsListing {
    SkyObserver observer;
    std::vector<ListedDay> days;
};

// The listing of `request.days` days from the local day `firstDay` (a day
// number in the observer's zone). Failure: the coefficient file cannot be
// mapped, or a day's records cannot be had.
Widget::Outcome<EventsListing> listEvents(const EventsRequest& request, const SkyObserver& observer,
                                          std::int32_t firstDay);

// The first listed day of the request: --date, else today in the zone
// (the local day of the request's current instant).
std::int32_t firstEventDay(const EventsRequest& request, const Platform::TimeZone& zone);

// "rise", "set", "transit", "lowerTransit".
const char* transitionTypeName(Astro::TransitionType type);

// The search also reports the hour after the day's end: those events
// belong to the next day, and the widget does not show them.
inline bool afterDayEnd(double julianDateTD, const Widget::DayRecords& day)
{
    return julianDateTD >= day.localDay.endTD;
}

} // namespace Host
