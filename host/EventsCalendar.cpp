#include "host/EventsCalendar.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "astro/Twilight.h"
#include "calendar/JulianCalendar.h"
#include "format/Resources.h"
#include "host/TimeText.h"
#include "platform/CalendarFile.h"

namespace Host {

namespace {

// The listed days' events as calendar entries: the Sun's and the Moon's
// rises and sets, and the twilight and the golden and blue hours when
// listed, each of its own day only; a stable UID from the date, the event
// and the place, so that a calendar importing the file again updates its
// entries instead of adding them twice.
std::vector<Platform::CalendarEntry> calendarEntries(const std::vector<ListedDay>& listed,
                                                     const Widget::ObserverLocation& location,
                                                     const std::string& placeName, bool twilight, bool goldenBlue,
                                                     std::optional<int> alarmMinutes)
{
    // The place's name as LOCATION (the coordinates are GEO's); the
    // coordinates where no name is stored or a location was given.
    char coordinates[96];
    std::snprintf(coordinates, sizeof coordinates, "%.4f° %s, %.4f° %s", std::fabs(location.latitude),
                  location.latitude < 0.0 ? "S" : "N", std::fabs(location.longitude),
                  location.longitude < 0.0 ? "W" : "E");
    const std::string place = placeName.empty() ? std::string(coordinates) : placeName;
    char where[64];
    std::snprintf(where, sizeof where, "%.4f%s%.4f%s", std::fabs(location.latitude),
                  location.latitude < 0.0 ? "S" : "N", std::fabs(location.longitude),
                  location.longitude < 0.0 ? "W" : "E");
    std::vector<Platform::CalendarEntry> entries;
    for (const ListedDay& day : listed) {
        if (!day.records) continue;
        std::vector<std::pair<const SkyEventWay*, double>> events;
        for (const bool moon : {false, true})
            for (const Astro::Transition& event : (moon ? day.records->moon : day.records->sun).getTransitions())
                if (Astro::isRiseOrSet(event._type))
                    events.emplace_back(recordEventWay(moon, event._type), event._julianDateTD);
        if (twilight)
            for (const Astro::TwilightEvent& event : day.records->twilight)
                events.emplace_back(twilightWay(event._type), event._julianDateTD);
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        std::map<std::string, int> seen;
        // A golden or blue hour is one entry from its start to its end.
        if (goldenBlue) {
            for (const GoldenBlueSpan& span : day.goldenBlueSpans) {
                const int n = ++seen[span.kind];
                Platform::CalendarEntry entry;
                entry.uid = day.day.isoDate() + "-" + span.kind + (n > 1 ? "-" + std::to_string(n) : "") + "-" + where
                    + "@corvala-widget";
                entry.startSeconds = platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(span.startTD));
                if (span.endWay)
                    entry.endSeconds = platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(span.endTD));
                std::string key;
                for (const char c : span.kind)
                    key += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                entry.summary = Application::getLocalizedString(key);
                entry.location = place;
                entry.latitude = location.latitude;
                entry.longitude = location.longitude;
                entry.alarmMinutesBefore = alarmMinutes;
                entries.push_back(std::move(entry));
            }
        }
        for (const auto& [way, julianDateTD] : events) {
            if (!way || afterDayEnd(julianDateTD, *day.records)) continue;
            const int n = ++seen[way->name];
            Platform::CalendarEntry entry;
            entry.uid = day.day.isoDate() + "-" + way->name + (n > 1 ? "-" + std::to_string(n) : "") + "-" + where
                + "@corvala-widget";
            entry.startSeconds = platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(julianDateTD));
            entry.summary = skyEventTitle(*way);
            entry.location = place;
            entry.latitude = location.latitude;
            entry.longitude = location.longitude;
            entry.alarmMinutesBefore = alarmMinutes;
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

} // namespace

std::string eventsCalendarText(const EventsListing& listing, const EventsRequest& request, std::string& error)
{
    return Platform::CalendarFile::text(
        calendarEntries(listing.days, listing.observer.location, listing.observer.placeName, request.twilight,
                        request.goldenBlue, request.alarmMinutes),
        platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(request.nowTD)), error);
}

} // namespace Host
