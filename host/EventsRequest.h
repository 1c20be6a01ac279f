// What `events` is asked for: its options read into one request, checked
// before anything is computed or written.
#pragma once

#include <optional>

#include "host/Command.h"
#include "host/TimeText.h"
#include "widget/DayRecords.h"

namespace Host {

// The longest listing, in days.
inline constexpr int kMaxEventDays = 366;

enum class EventsFormat { text, json, calendar };

struct EventsRequest {
    std::optional<CivilDate> firstDate; // --date; none: today
    int days = 1;                       // --days, 1 to kMaxEventDays
    // --latitude, --longitude, --elevation; none: the stored location.
    std::optional<Widget::ObserverLocation> givenLocation;
    bool twilight = false;   // --twilight
    bool records = false;    // --records: the widget's records as they stand
    bool goldenBlue = false; // --golden-blue
    EventsFormat format = EventsFormat::text;
    std::optional<int> alarmMinutes; // --alarm, with the calendar only
    // The current instant (Julian date, TD; the clock of --now), read once:
    // today without --date, and the calendar's stamp.
    double nowTD = 0.0;
    // The precise sky's leap-second clock (CommandContext::preciseClock).
    const Calendar::LeapSecondClock* clock = nullptr;

    // A listing is read as an almanac: refined instants, unless the
    // widget's own records are asked for as they stand.
    bool precise() const { return !records; }
    // How each listed day's records are made.
    Widget::DayRecordsOptions recordsOptions() const;
};

// The request of the command's options, at the current instant. Throws
// UsageError for a bad value or options that exclude each other; writes
// nothing.
EventsRequest eventsRequest(const CommandContext& context);

} // namespace Host
