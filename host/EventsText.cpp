/*
 * Prints a finished listing to a stream, day by day, and computes no events itself.
 * writeEventsText writes a heading, then hands the day to one helper per section: daylight, Sun,
 * twilight and golden or blue hours if requested, Moon. Instants arrive as Julian dates in TD and
 * are converted to UTC just before they are formatted. Searches that gave up are printed after the
 * events found, so that a missing event is not mistaken for one that did not happen.
 */
#include "host/EventsText.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "astro/Twilight.h"
#include "calendar/JulianCalendar.h"
#include "host/SearchGaveUp.h"
#include "host/TimeText.h"

namespace Host {

namespace {

// One event's line of the text listing; the type in a column of `width`,
// the local date before the clock time when it is not the day's (the hour
// after the day's end).
void printEventText(const char* type, int width, double julianDateTD, const Widget::DayRecords& day, std::ostream& out)
{
    const double utc = Calendar::convertTDTToUTC(julianDateTD);
    char line[160];
    // The fixed buffer takes the columns up to the UTC time, and snprintf cuts at its size. The
    // local clock text is streamed separately and has no such limit. A type longer than the width
    // is not cut; it pushes the rest of the line to the right.
    std::snprintf(line, sizeof line, "    %-*s JD %.6f TD  %s  ", width, type, julianDateTD,
                  isoUTCString(utc, 3).c_str());
    out << line << clockTextOnDate(utc, day.localDay.isoDate())
        << (afterDayEnd(julianDateTD, day) ? "  (after the day's end)" : "") << "\n";
}

void printRecordText(const char* name, const Astro::RiseSetData& record, const Widget::DayRecords& day,
                     std::ostream& out)
{
    out << "  " << name
        << (record.isUpAtStartDate() ? " (up at the start of the day" : " (down at the start of the day")
        << (record.isFastMoving() ? ", fast moving)" : ")") << "\n";
    // An empty list alone does not prove a quiet day: when a search gave up, its line below is
    // printed instead of "no events".
    if (record.getTransitions().empty() && record.refinementsGaveUp().empty()) out << "    no events\n";
    for (const Astro::Transition& event : record.getTransitions())
        printEventText(transitionTypeName(event._type), 13, event._julianDateTD, day, out);
    for (const Astro::TransitionGaveUp& search : record.refinementsGaveUp())
        out << "    " << searchGaveUpText(transitionTypeName(search._type)) << "\n";
}

// "eveningGoldenHour  10:06 PM to Tue, Jun 22 4:53 AM  (2027-06-21T22:06:12.345Z to
// 2027-06-22T04:52:40.118Z)": a clock time's local date before it when it is not the day's.
void printGoldenBlueText(const ListedDay& listed, std::ostream& out)
{
    // Dereferenced without a test: writeEventsText leaves skipped days before it gets to the
    // sections.
    const Widget::DayRecords& day = *listed.records;
    out << "  Sun's golden and blue hours\n";
    const auto gaveUp = goldenAndBlueHourGaveUp(day);
    if (listed.goldenBlueSpans.empty() && gaveUp.empty()) out << "    no golden or blue hour\n";
    for (const GoldenBlueSpan& span : listed.goldenBlueSpans) {
        const double startUTC = Calendar::convertTDTToUTC(span.startTD);
        char kind[32];
        // Room for the longest kinds, such as "eveningGoldenHour" with 17 characters, so that the
        // times line up.
        std::snprintf(kind, sizeof kind, "%-18s", camelCase(span.kind).c_str());
        const std::string date = listed.day.isoDate();
        out << "    " << kind << " " << clockTextOnDate(startUTC, date);
        // Without an end way, endTD still has its default 0.0 and must not be converted or printed
        // as an instant.
        if (!span.endWay) {
            out << ", no end within the next day  (" << isoUTCString(startUTC, 3) << ")\n";
            continue;
        }
        const double endUTC = Calendar::convertTDTToUTC(span.endTD);
        out << " to " << clockTextOnDate(endUTC, date) << "  (" << isoUTCString(startUTC, 3) << " to "
            << isoUTCString(endUTC, 3) << ")\n";
    }
    for (const auto& [way, status] : gaveUp) out << "    " << searchGaveUpText(camelCase(way->name)) << "\n";
}

void printTwilightText(const ListedDay& listed, std::ostream& out)
{
    const Widget::DayRecords& day = *listed.records;
    out << "  Sun's twilight\n";
    // The state line is optional and comes before the events; a day may have either, both or
    // neither.
    if (listed.twilightState) out << "    " << listed.twilightState->text << "\n";
    for (const Astro::TwilightEvent& event : day.twilight)
        printEventText(Astro::twilightTypeName(event._type), 16, event._julianDateTD, day, out);
    for (const Astro::TwilightGaveUp& search : day.twilightGaveUp)
        out << "    " << searchGaveUpText(Astro::twilightTypeName(search._type)) << "\n";
}

// "10 h 52 min 13.4 s", "2 min 31.2 s", "5.0 s": tenths of a second, the
// larger units from the first that is not 0.
std::string durationText(double seconds)
{
    // Rounded to tenths before it is split, so 59.96 s becomes 600 tenths and prints as "1 min 0.0
    // s", not "60.0 s". 39133.4 s gives 391334 tenths: 10 hours, 652 % 60 = 52 minutes and 134
    // tenths, 13.4 s. The sign is dropped here, so the caller has to put it into words.
    const long long tenths = std::llround(std::fabs(seconds) * 10.0);
    const long long hours = tenths / 36000, minutes = tenths / 600 % 60;
    const double rest = static_cast<double>(tenths % 600) / 10.0;
    char text[64];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld h %lld min %.1f s", hours, minutes, rest);
    else if (minutes > 0)
        std::snprintf(text, sizeof text, "%lld min %.1f s", minutes, rest);
    else
        std::snprintf(text, sizeof text, "%.1f s", rest);
    return text;
}

void printDaylightText(const ListedDay& day, std::ostream& out)
{
    out << "  Daylight " << durationText(day.daylightSeconds) << ", ";
    const double change = day.daylightChangeSeconds;
    // The same rounding as in durationText: a change of 0.04 s counts as none, which avoids "0.0 s
    // longer". From 0.05 s on it rounds to a tenth and is printed.
    if (std::llround(change * 10.0) == 0)
        out << "as long as the day before\n";
    else
        out << durationText(change) << (change > 0.0 ? " longer" : " shorter") << " than the day before\n";
}

} // namespace

void writeEventsText(const EventsListing& listing, const EventsRequest& request, std::ostream& out)
{
    const Widget::ObserverLocation& location = listing.observer.location;
    const std::string& zoneName = listing.observer.zone->name();
    for (const ListedDay& day : listing.days) {
        char heading[200];
        std::snprintf(heading, sizeof heading, "%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m%s",
                      day.day.isoDate().c_str(), zoneName.c_str(), location.latitude, location.longitude,
                      location.elevation, request.precise() ? ", precise" : ", the widget's records");
        out << heading << placeNameHeading(listing.observer.placeName) << "\n";
        // A day without records has nothing to dereference, so it gets its heading and this line,
        // and the listing goes on with the next day.
        if (!day.records) {
            out << "  skipped: the clocks of " << zoneName << " jump over this whole date\n";
            continue;
        }
        printDaylightText(day, out);
        printRecordText("Sun", day.records->sun, *day.records, out);
        if (request.twilight) printTwilightText(day, out);
        if (request.goldenBlue) printGoldenBlueText(day, out);
        printRecordText("Moon", day.records->moon, *day.records, out);
    }
}

} // namespace Host
