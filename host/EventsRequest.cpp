/*
 * Turns the parsed command line into one EventsRequest and derives from it how the day records are
 * to be made. eventsRequest reads the options in a fixed order and throws UsageError at the first
 * check that fails, so a caller gets a consistent request or none. The format is settled before
 * the alarm and the calendar checks, which depend on it. recordsOptions works from the request's
 * own fields, so it is for a request that has been filled in.
 */
#include "host/EventsRequest.h"

#include <cmath>
#include <string>

#include "calendar/JulianCalendar.h"
#include "host/ObserverOptions.h"
#include "host/SkyEventNames.h"

namespace Host {

namespace {

// --format, or --json as its short form.
EventsFormat formatOption(const ParsedOptions& options)
{
    const std::string format = options.value("format").value_or(options.has("json") ? "json" : "text");
    if (format != "text" && format != "json" && format != "ics")
        throw UsageError("unknown format for --format: '" + format + "' (text, json or ics)");
    // By here the format is a known name. --json with --format json passes as a repetition, but
    // --json with --format text throws, although text is the default.
    if (options.has("json") && options.value("format") && format != "json")
        throw UsageError("options --json and --format " + format + " exclude each other");
    if (format == "json") return EventsFormat::json;
    return format == "ics" ? EventsFormat::calendar : EventsFormat::text;
}

// A whole number from `low` to `high` of the option's text; UsageError
// with `needs` ("whole minutes from 0 to 10080") otherwise.
int wholeNumberOption(const std::string& option, const std::string& text, int low, int high, const std::string& needs)
{
    const double value = parseNumber(option, text);
    // Tested as a double, before the cast, so 1e12 is refused instead of overflowing an int. 2.0
    // passes; 2.5 differs from its floor, 2, and throws.
    if (value != std::floor(value) || value < low || value > high)
        throw UsageError("option " + option + " needs " + needs + ", not '" + text + "'");
    return static_cast<int>(value);
}

} // namespace

Widget::DayRecordsOptions EventsRequest::recordsOptions() const
{
    Widget::DayRecordsOptions options{.precise = precise(), .twilight = twilight, .clock = clock};
    // Just the altitudes are taken from the two named events' options; precise and twilight stay
    // as this request has them.
    if (goldenBlue)
        options.sunAltitudes
            = recordsOptionsFor({skyEventNamed("golden-hour-start"), skyEventNamed("blue-hour-start")}, clock)
                  .sunAltitudes;
    return options;
}

EventsRequest eventsRequest(const CommandContext& context)
{
    const ParsedOptions& options = context.options;
    EventsRequest request;
    request.firstDate = dateFromOptions(context);
    if (const auto text = options.value("days"))
        request.days = wholeNumberOption("--days", *text, 1, kMaxEventDays,
                                         "a whole number of days from 1 to " + std::to_string(kMaxEventDays));
    request.givenLocation = locationFromOptions(options);
    request.twilight = options.has("twilight");
    request.records = options.has("records");
    if (request.records && context.globals.precise)
        throw UsageError(
            "options --records and --precise exclude each other: the widget's records are the hourly search's");
    request.goldenBlue = options.has("golden-blue");
    request.format = formatOption(options);
    if (const auto text = options.value("alarm")) {
        if (request.format != EventsFormat::calendar) throw UsageError("option --alarm goes with --format ics");
        request.alarmMinutes = wholeNumberOption("--alarm", *text, 0, 10080, "whole minutes from 0 to 10080");
    }
    if (request.format == EventsFormat::calendar && request.records)
        throw UsageError(
            "options --records and --format ics exclude each other: a calendar takes the precise instants");
    request.nowTD = Calendar::getCurrentJulianDateTD();
    // A plain pointer that the request does not own: the clock held by the context has to outlive
    // it.
    request.clock = context.preciseClock.get();
    return request;
}

} // namespace Host
