// `events`: the options read into an EventsRequest (EventsRequest.h), the
// days computed into an EventsListing (EventsListing.h), and one writer
// per format: text (EventsText.h), JSON (EventsJson.h), calendar
// (EventsCalendar.h).
#include <string>
#include <vector>

#include "host/EventsCalendar.h"
#include "host/EventsJson.h"
#include "host/EventsListing.h"
#include "host/EventsRequest.h"
#include "host/EventsText.h"
#include "host/Messages.h"
#include "host/ObserverOptions.h"
#include "host/WidgetCommands.h"
#include "host/WidgetFailures.h"

namespace Host {

namespace {

// Every failure path returns kExitUpdateFailure before anything is written to context.out, so a
// caller reading the output sees either the whole listing or none of it.
int runEvents(const CommandContext& context)
{
    // The request is parsed once and then passed on, so the checks, the computation and the
    // writers all work from the same options and the same current instant (nowTD).
    const EventsRequest request = eventsRequest(context);
    const Widget::DayRecordsOptions recordsOptions = request.recordsOptions();
    // Twilight and golden-blue are tested beside precise because their crossings are computed
    // precisely even when --records leaves the rises and sets unrefined.
    if (recordsOptions.precise || recordsOptions.twilight || request.goldenBlue)
        warnWithoutPreciseClock(context.preciseClock, context.err);

    // The place and its zone from one snapshot of the store, as the widget
    // reads them; a given location keeps the stored zone's place in the order.
    const Widget::Outcome<SkyObserver> observer = skyObserver(context, request.givenLocation);
    // This test must come before the next use of observer: both the first day and the range check
    // dereference its zone.
    if (!observer) {
        reportFailure(context.err, observer.failure());
        return kExitUpdateFailure;
    }
    // Without --date the first day is today in the observer's zone, not in the machine's. The
    // range checked next includes its last day: with --days 3 from day number 100 it runs from 100
    // to 100 + 3 - 1 = 102, plus 1/24 of a day, which is the hour after the end.
    const std::int32_t firstDay = firstEventDay(request, *observer->zone);
    // The events of the hour after each day's end are listed too.
    requireDaysWithin(*observer->zone, firstDay, firstDay + request.days - 1, 1.0 / 24.0,
                      request.format == EventsFormat::calendar ? kCalendarFileInstants : kWrittenInstants);

    // All days are computed before the first is written. One day whose records cannot be had fails
    // the whole listing, even when the days before it succeeded.
    const Widget::Outcome<EventsListing> listing = listEvents(request, *observer, firstDay);
    if (!listing) {
        reportFailure(context.err, listing.failure());
        return kExitUpdateFailure;
    }
    switch (request.format) {
    case EventsFormat::text:
        writeEventsText(*listing, request, context.out);
        break;
    case EventsFormat::json:
        writeEventsJson(*listing, request, context.out);
        break;
    case EventsFormat::calendar: {
        std::string error;
        // The calendar is built as one string rather than streamed, because an empty result is the
        // sign of failure; `error` is read only in that case. A writer that put text straight on
        // context.out could leave half a calendar there.
        const std::string calendar = eventsCalendarText(*listing, request, error);
        if (calendar.empty()) {
            reportError(context.err, "cannot write the calendar: " + error);
            return kExitUpdateFailure;
        }
        context.out << calendar;
        break;
    }
    }
    return kExitSuccess;
}

} // namespace

Command eventsCommand()
{
    // The list is built in three steps so that the shared observer options stand between the day
    // options and those special to this command, the same order as in the usage line below. It is
    // not const because it is moved into the Command at the end.
    std::vector<OptionSpec> options = {
        {"date", "YYYY-MM-DD", "the local day (default: today)"},
        {"days", "N", "the N days from that day (default 1)"},
    };
    for (const OptionSpec& option : observerOptionSpecs()) options.push_back(option);
    options.insert(
        options.end(),
        {
            {"records", "", "the widget's records as they are (the hourly search), not refined"},
            {"twilight", "", "also the Sun's civil, nautical and astronomical dawn and dusk (precise)"},
            {"golden-blue", "",
             "also the golden hours (the Sun's centre from -4 to +6 degrees) and blue hours (-6 to -4), morning and "
             "evening (precise)"},
            {"json", "", "print one JSON object per day instead of text"},
            {"format", "text|json|ics",
             "text (default), json (as --json) or ics: an iCalendar file of the days' rises and sets (and the "
             "twilight, "
             "golden and blue hours asked for), one event each, in UTC",
             ValueKind::choice},
            {"alarm", "MINUTES", "with --format ics: a reminder this many minutes before each event"},
        });
    // The fields are filled by position: name, usage, summary, description, options and the
    // function to run. The usage line is written by hand, so an option added to the list above has
    // to be added there as well.
    return Command{
        "events",
        "events [--date YYYY-MM-DD] [--days N] [--latitude DEG --longitude DEG [--elevation M]] [--records]"
        " [--twilight] [--golden-blue] [--json | --format text|json|ics [--alarm MINUTES]]",
        "the Sun's and the Moon's events of a local day: precise instants, or the widget's own records",
        "Lists the Sun's and the Moon's events of a local day (from its first instant to the next\n"
        "day's in the zone): every rise, set and transit with its Julian date TD, UTC instant and\n"
        "local short time, each refined to its precise instant (rises and sets to the millisecond,\n"
        "transits as meridian passages), as an almanac gives them. With --records, the widget's own\n"
        "records as they stand instead: the hourly search's events exactly as the widget computes\n"
        "them (the widget and bar follow the stored precise_event_times setting or --precise, not\n"
        "this option). Events of the hour after the day's end, which belong to the next day, are\n"
        "marked, and their clock time follows their local date. Each day also gives its daylight (sunrise to sunset; 0 "
        "or 24 hours when the Sun\n"
        "neither rises nor sets) and the change from the day before. Default: today (the local day\n"
        "of the current instant) at the stored location. With --json, one object per day, one per\n"
        "line. A date the zone's clocks jump over is listed as skipped.",
        std::move(options),
        runEvents,
    };
}

} // namespace Host
