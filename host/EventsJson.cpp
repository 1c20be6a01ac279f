/*
 * Writes each listed day as one JSON object on a line of its own, from values that listEvents has
 * already computed. A day's object holds the date and place, then either a skipped mark or the
 * daylight and one record each for the Sun and the Moon; the twilight and the golden and blue
 * hours go inside the Sun's. The helpers share one JsonWriter per day and write in sequence, so
 * each must close what it opens before it returns. Searches that gave up get keys of their own,
 * present only when there are some.
 */
#include "host/EventsJson.h"

#include <cmath>

#include "astro/Twilight.h"
#include "host/Json.h"
#include "host/SearchGaveUp.h"
#include "host/SkyInstant.h"

namespace Host {

namespace {

// Seconds rounded to the millisecond, as the events' UTC instants are.
double milliseconds(double seconds)
{
    // The value is scaled to whole milliseconds, rounded and scaled back: 34215.6789 becomes
    // 34215678.9, then 34215679, then 34215.679. std::round treats both signs alike, so a
    // shortening day's -83.2146 gives -83.215.
    return std::round(seconds * 1000.0) / 1000.0;
}

// One event of a record or of the twilight.
void writeEventJson(JsonWriter& json, const char* type, double julianDateTD, const Widget::DayRecords& day)
{
    // Writes exactly one value, so the caller must be inside an array or have just written a key;
    // both uses occur below.
    json.beginObject();
    json.key("type").string(type);
    json.key("instant");
    writeInstantJson(json, julianDateTD);
    // Later events are marked, not dropped. An event exactly at the day's end counts as after it,
    // since the comparison is >=.
    json.key("afterDayEnd").boolean(afterDayEnd(julianDateTD, day));
    json.endObject();
}

// The Sun's twilight, and what the night is when a twilight's altitude is
// not crossed (null when every one is).
void writeTwilightJson(JsonWriter& json, const ListedDay& listed)
{
    // The records are dereferenced without a test: writeEventsJson gets here only for a day that
    // has them.
    const Widget::DayRecords& day = *listed.records;
    json.key("twilight").beginArray();
    for (const Astro::TwilightEvent& event : day.twilight)
        writeEventJson(json, Astro::twilightTypeName(event._type), event._julianDateTD, day);
    json.endArray();
    // When this key is present, listEvents has left twilightState unset, so the null written below
    // then means undecided, not that every altitude is crossed.
    if (!day.twilightGaveUp.empty()) {
        json.key("twilightGaveUp").beginArray();
        for (const Astro::TwilightGaveUp& search : day.twilightGaveUp)
            writeSearchGaveUpJson(json, Astro::twilightTypeName(search._type), search._status);
        json.endArray();
    }
    json.key("twilightState");
    if (listed.twilightState) {
        json.beginObject();
        json.key("state").string(listed.twilightState->name);
        json.key("text").string(listed.twilightState->text);
        json.endObject();
    } else {
        json.null();
    }
}

void writeGoldenBlueJson(JsonWriter& json, const ListedDay& listed)
{
    const Widget::DayRecords& day = *listed.records;
    json.key("goldenBlue").beginArray();
    for (const GoldenBlueSpan& span : listed.goldenBlueSpans) {
        json.beginObject();
        // Kinds and way names pass through camelCase here, while the calendar writer uses the same
        // names unchanged in its UIDs; renaming one changes both outputs.
        json.key("type").string(camelCase(span.kind));
        json.key("start");
        // The temporary string lives until the call returns, which is as long as its c_str()
        // pointer is needed.
        writeEventJson(json, camelCase(span.startWay->name).c_str(), span.startTD, day);
        // The key is written even for a span without an end, with null as its value. An end taken
        // from the next day's crossings is still compared with the starting day, so its
        // afterDayEnd is true.
        json.key("end");
        if (span.endWay)
            writeEventJson(json, camelCase(span.endWay->name).c_str(), span.endTD, day);
        else
            json.null();
        json.endObject();
    }
    json.endArray();
    const auto gaveUp = goldenAndBlueHourGaveUp(day);
    if (!gaveUp.empty()) {
        json.key("goldenBlueGaveUp").beginArray();
        for (const auto& [way, status] : gaveUp) writeSearchGaveUpJson(json, camelCase(way->name), status);
        json.endArray();
    }
}

// A record's events; for the Sun the twilight and the golden and blue
// hours asked for (`listed` given).
void writeRecordJson(JsonWriter& json, const Astro::RiseSetData& record, const Widget::DayRecords& day,
                     const ListedDay* listed, const EventsRequest& request)
{
    json.beginObject();
    json.key("upAtStart").boolean(record.isUpAtStartDate());
    json.key("isFastMoving").boolean(record.isFastMoving());
    json.key("events").beginArray();
    for (const Astro::Transition& event : record.getTransitions())
        writeEventJson(json, transitionTypeName(event._type), event._julianDateTD, day);
    json.endArray();
    // An event whose refinement gave up is reported here by type and status, which tells a reader
    // that the list above may not be the full result.
    if (!record.refinementsGaveUp().empty()) {
        json.key("eventsGaveUp").beginArray();
        for (const Astro::TransitionGaveUp& search : record.refinementsGaveUp())
            writeSearchGaveUpJson(json, transitionTypeName(search._type), search._status);
        json.endArray();
    }
    // `listed` is null for the Moon, so these keys appear only in the Sun's object, and only when
    // their option was given.
    if (listed && request.twilight) writeTwilightJson(json, *listed);
    if (listed && request.goldenBlue) writeGoldenBlueJson(json, *listed);
    json.endObject();
}

} // namespace

void writeEventsJson(const EventsListing& listing, const EventsRequest& request, std::ostream& out)
{
    const Widget::ObserverLocation& location = listing.observer.location;
    for (const ListedDay& day : listing.days) {
        // A new writer for each day keeps the objects independent, and the text is taken only
        // after the outermost object is closed.
        JsonWriter json;
        json.beginObject();
        json.key("date").string(day.day.isoDate());
        json.key("timeZone").string(listing.observer.zone->name());
        json.key("latitude").number(location.latitude);
        json.key("longitude").number(location.longitude);
        json.key("elevation").number(location.elevation);
        if (!day.records) {
            // The zone's clocks jump over the whole date: it has no events.
            json.key("skipped").boolean(true);
        } else {
            // The two values are rounded separately, so they may disagree by a millisecond: days
            // of 100.0004 and 200.0016 seconds print as 100 and 200.002, but their change of
            // 100.0012 prints as 100.001.
            json.key("daylightSeconds").number(milliseconds(day.daylightSeconds));
            json.key("daylightChangeSeconds").number(milliseconds(day.daylightChangeSeconds));
            json.key("sun");
            writeRecordJson(json, day.records->sun, *day.records, &day, request);
            json.key("moon");
            writeRecordJson(json, day.records->moon, *day.records, nullptr, request);
        }
        json.endObject();
        out << json.text() << "\n";
    }
}

} // namespace Host
