/*
 * Runs one command from its options to its exit status: it turns the operands into events, checks
 * the options, finds the observer and searches once for all events together. The results come back
 * in the order of the events, and the loop over them prints occurrences on the context's out and
 * shortfalls on its err. Usage errors in the operands, offset, count and format are thrown before
 * the observer is looked up or the scene opened. A shortfall in one event does not stop the
 * others; it changes only the status returned at the end.
 */
#include <cmath>
#include <cstdio>

#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/NextCommand.h"
#include "host/ObserverOptions.h"
#include "host/SearchGaveUp.h"
#include "host/SkyEventNames.h"
#include "host/SkyInstant.h"
#include "host/TimeText.h"
#include "host/WidgetFailures.h"
#include "platform/Clock.h"

namespace Host {

namespace {

constexpr int kMaxCount = 1000;

// Seconds since 1970 with three decimals. The clock functions count from the platform's reference
// date, so the Unix time of that date is added. The caller has already refused instants outside
// the years 1 to 9999, so the text stays far shorter than the buffer.
std::string unixText(double julianDateUTC)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.3f",
                  platformSecondsFromJulianDateUTC(julianDateUTC) + Platform::Clock::unixTimeOfReferenceDate);
    return text;
}

int runNext(const CommandContext& context)
{
    if (context.options.operands().empty()) throw UsageError("next needs at least one event (" + skyEventNames() + ")");
    std::vector<SkyEvent> events;
    // A name given twice stays two entries, because results are matched to events by index further
    // down.
    for (const std::string& name : context.options.operands()) events.push_back(skyEventNamed(name));
    const double offsetSeconds
        = context.options.value("offset") ? parseOffsetSeconds("--offset", *context.options.value("offset")) : 0.0;
    int count = 1;
    if (const auto text = context.options.value("count")) {
        const double value = parseNumber("--count", *text);
        // The test precedes the cast to int, so a fraction or a huge value does not reach it: 2.5
        // differs from its floor and is refused, 0 is below 1, while 1e3 passes as 1000.
        if (value != std::floor(value) || value < 1 || value > kMaxCount)
            throw UsageError("option --count needs a whole number from 1 to " + std::to_string(kMaxCount) + ", not '"
                             + *text + "'");
        count = static_cast<int>(value);
    }
    const std::string format = context.options.value("format").value_or("iso");
    if (format != "iso" && format != "unix" && format != "local")
        throw UsageError("unknown format for --format: '" + format + "' (iso, unix or local)");
    const bool json = context.options.has("json");
    // Asks whether --format was given, not what it says, so --json with an explicit --format iso
    // is refused too.
    if (json && context.options.value("format")) throw UsageError("options --json and --format exclude each other");

    const std::optional<SkyObserver> observer = preciseSkyObserver(context);
    // preciseSkyObserver has already said the reason on err; a second message here would repeat
    // it.
    if (!observer) return kExitUpdateFailure;
    SkyScene scene;
    if (const auto failure = scene.open()) {
        reportFailure(context.err, *failure);
        return kExitUpdateFailure;
    }
    const double nowTD = Calendar::getCurrentJulianDateTD();
    // Julian dates count days: an offset of -30m is -1800 seconds, about -0.0208 days.
    const double offsetDays = offsetSeconds / 86400.0;
    // The search is told the offset because it decides which occurrence is next: with -30m at
    // 17:45, an event at 18:00 has its shifted instant at 17:30, already past. The occurrences
    // come back unshifted, so the offset is added again wherever the shifted instant is written.
    OccurrenceSearch search{observer->zone, observer->location, nowTD, offsetDays, count};
    search.clock = context.preciseClock.get();
    const auto found = findOccurrences(scene.records(), events, search);
    if (!found) {
        reportFailure(context.err, found.failure());
        return kExitUpdateFailure;
    }

    // The worst result over all events. kExitUpdateFailure, once set, is kept; kExitNoEvent
    // replaces success only.
    int status = kExitSuccess;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Counts the occurrences written, which can be fewer than those found when one of them
        // lies outside the writable years.
        int listed = 0;
        bool unwritable = false;
        for (const SkyEventOccurrence& occurrence : (*found)[i].found) {
            // Both the shifted instant and the event's own must be writable, since a JSON line
            // carries both; the plain formats keep to the same rule.
            const double atUTC = Calendar::convertTDTToUTC(occurrence.julianDateTD + offsetDays);
            // An instant past 9999 (or before year 1) cannot be said; saying
            // "invalid" with success would hand a script a time that is none.
            if (!isWritableInstant(atUTC) || !isWritableInstant(Calendar::convertTDTToUTC(occurrence.julianDateTD))) {
                reportError(context.err,
                            (listed > 0 ? "the " + events[i].name + " after the " + std::to_string(listed) + " listed"
                                        : "the next " + events[i].name)
                                + " falls outside the years 1 to 9999 (UTC), the instants that can be written");
                if (status != kExitUpdateFailure) status = kExitNoEvent;
                // Silences the two messages after the loop, so that the event gets one explanation
                // and not two.
                unwritable = true;
                break;
            }
            ++listed;
            if (json) {
                JsonWriter line;
                line.beginObject();
                line.key("event").string(occurrence.event->name);
                line.key("type").string(occurrence.way->name);
                line.key("instant");
                writeInstantJson(line, occurrence.julianDateTD);
                line.key("offsetSeconds").number(offsetSeconds);
                line.key("at");
                writeInstantJson(line, occurrence.julianDateTD + offsetDays);
                // Goes through the text of the unix format, so the JSON number is rounded to the
                // same millisecond as that format prints.
                line.key("atUnix").number(std::stod(unixText(atUTC)));
                line.endObject();
                context.out << line.text() << "\n";
            } else {
                const std::string time = format == "unix" ? unixText(atUTC)
                    : format == "local"                   ? isoLocalString(atUTC, *observer->zone)
                                                          : isoUTCString(atUTC, 3);
                context.out << occurrence.way->name << " " << time << "\n";
            }
        }
        const std::vector<SkyEventOccurrence>& listedOnes = (*found)[i].found;
        // Measured against what was found, not what was written: occurrences found but unwritable
        // are not missing.
        const int missing = count - static_cast<int>(listedOnes.size());
        if (const auto& gaveUp = (*found)[i].gaveUp; gaveUp && !unwritable) {
            // Nothing after the stretch can be said: an occurrence in it would
            // come first.
            reportError(
                context.err,
                eventSearchGaveUpText(gaveUp->way->name, gaveUp->status, Calendar::convertTDTToUTC(gaveUp->fromTD))
                    + ": "
                    + (listed > 0 ? "the " + events[i].name + " after the " + std::to_string(listed) + " listed"
                                  : "the next " + events[i].name)
                    + " cannot be known");
            // Set without a test, for it outranks a kExitNoEvent left by an earlier event.
            status = kExitUpdateFailure;
        } else if (missing > 0 && !unwritable) {
            char where[96];
            std::snprintf(where, sizeof where, "%.4f, %.4f", observer->location.latitude, observer->location.longitude);
            // With some occurrences found the message says "again" and leaves out the date, as the
            // 366 days then do not run from now.
            const std::string which = listedOnes.empty() ? "" : " again";
            reportError(context.err,
                        events[i].name + " does not happen" + which + " within 366 days"
                            + (listedOnes.empty() ? " of " + isoUTCString(Calendar::convertTDTToUTC(nowTD)) : "")
                            + " at " + where);
            if (status != kExitUpdateFailure) status = kExitNoEvent;
        }
    }
    return status;
}

} // namespace

Command nextCommand()
{
    std::vector<OptionSpec> options = {
        {"offset", "DURATION",
         "shift each instant by this much, such as -30m (30 minutes before the event) or +1h30m; the first occurrence "
         "whose shifted instant is still ahead"},
        {"count", "N", "the next N occurrences of each event (default 1, at most 1000)"},
        {"format", "iso|unix|local",
         "iso: UTC to the millisecond (default); unix: seconds since 1970 to the millisecond; local: local time with "
         "its "
         "offset, to the second",
         ValueKind::choice},
        {"json", "", "one JSON object per occurrence, one per line"},
    };
    // The parser accepts only options in this table, so the location options that
    // preciseSkyObserver reads have to be added to it.
    for (const OptionSpec& option : observerOptionSpecs()) options.push_back(option);
    // The help text gives the exit statuses as plain digits; they have to be kept in step with the
    // constants runNext returns.
    return Command{
        "next",
        "next EVENT... [--offset DURATION] [--count N] [--json | --format iso|unix|local]"
        " [--latitude DEG --longitude DEG [--elevation M]]",
        "the next occurrence of each named event of the sky, precise",
        "Prints, for each EVENT, its next occurrence after now (or --now) at the stored location (or\n"
        "--latitude and --longitude): one line of the event's name and instant, computed on the\n"
        "precise path exactly as events lists it. EVENT is one of "
            + skyEventNames()
            + ". An event that does not happen within 366 days (a polar day's sunset, a white night's "
              "astronomical dusk) is said on standard error, with status 3; one whose search gave up, so that its "
              "next occurrence cannot be known, is said there too, with status 2; the others are still printed.",
        options,
        runNext,
        true,
        kExitFailure,
        skyEventWords(),
    };
}

} // namespace Host
