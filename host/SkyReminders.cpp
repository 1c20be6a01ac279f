/*
 * Splits a comma-separated option into sky events and, at each call, searches the stretch from now
 * to the lead time for their occurrences. The settings and the zone are read afresh for each
 * search, while the opened scene and the list of failed searches already reported are kept between
 * calls. Occurrences of all events end up in one list sorted by time.
 */
#include "host/SkyReminders.h"

#include <algorithm>

#include "calendar/JulianCalendar.h"
#include "host/LocationTimeZone.h"
#include "host/SearchGaveUp.h"
#include "host/SkyEventNames.h"
#include "settings/SharedDefaults.h"
#include "widget/ObserverSettings.h"

namespace Host {

std::vector<SkyEvent> skyEventList(const std::string& option, const std::string& text)
{
    std::vector<SkyEvent> events;
    std::size_t start = 0;
    // The test is <= so that an empty text, or the nothing after a trailing comma, is still read
    // as a name and refused. For "sunset," start becomes 7, the text's size, and the empty name
    // throws; for "sunset" it becomes 7 past a size of 6 and the loop ends.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = text.substr(start, comma - start);
        if (name.empty())
            throw UsageError("option " + option + " needs event names separated by commas, not '" + text + "'");
        events.push_back(skyEventNamed(name));
        start = comma + 1;
    }
    return events;
}

// `globals` is kept by reference and `clock` as a pointer, so both must outlive this object.
SkyReminders::SkyReminders(std::vector<SkyEvent> events, const GlobalOptions& globals,
                           const Calendar::LeapSecondClock* clock)
    : _events(std::move(events)), _globals(globals), _clock(clock)
{}

// `problem` is written only on failure and `gaveUp` is only appended to, so the caller has to
// clear them between calls.
std::vector<EventReminders::Event> SkyReminders::upcoming(double nowTD, double leadDays, std::string& problem,
                                                          std::vector<std::string>& gaveUp)
{
    std::vector<EventReminders::Event> reminders;
    const Widget::ObserverSettings settings = Widget::readObserverSettings(Application::sharedDefaults());
    if (!settings.location) {
        problem = settings.location.failure().message;
        return reminders;
    }
    // A failed open leaves _opened false, so the next call tries again; after a success the scene
    // is reused.
    if (!_opened) {
        if (const auto failure = _scene.open()) {
            problem = failure->message;
            return reminders;
        }
        _opened = true;
    }
    // The widget's update has said what there is to say about the zone.
    const Platform::TimeZone::Ptr zone
        = Widget::resolveTimeZone(hostTimeZone(_globals), settings.timeZone, Application::sharedDefaults().path(),
                                  Platform::TimeZone::defaultTimeZone())
              .zone;
    OccurrenceSearch search{zone, *settings.location, nowTD, 0.0, 8};
    search.untilTD = nowTD + leadDays;
    search.clock = _clock;
    const auto found = findOccurrences(_scene.records(), _events, search);
    if (!found) {
        problem = found.failure().message;
        return reminders;
    }
    for (const EventOccurrences& event : *found) {
        if (!event.gaveUp) continue;
        // The way is compared by address and the start by exact value, so the same way giving up
        // from another start is told again.
        const std::pair<const SkyEventWay*, double> told{event.gaveUp->way, event.gaveUp->fromTD};
        if (std::find(_toldGaveUp.begin(), _toldGaveUp.end(), told) != _toldGaveUp.end()) continue;
        _toldGaveUp.push_back(told);
        gaveUp.push_back(eventSearchGaveUpText(event.gaveUp->way->name, event.gaveUp->status,
                                               Calendar::convertTDTToUTC(event.gaveUp->fromTD))
                         + ": a reminder of it may be missing");
    }
    for (const EventOccurrences& event : *found)
        for (const SkyEventOccurrence& occurrence : event.found) {
            const SkyEventWay& way = *occurrence.way;
            reminders.push_back({way.name, occurrence.julianDateTD, skyEventTitle(way),
                                 way.moon ? RiseOrSet::Body::moon : RiseOrSet::Body::sun});
        }
    // The loop above appends one event's occurrences after another's, so times interleave only
    // after this sort. Being stable, it keeps equal times in the order they were appended.
    std::stable_sort(reminders.begin(), reminders.end(),
                     [](const auto& a, const auto& b) { return a.julianDateTD < b.julianDateTD; });
    return reminders;
}

} // namespace Host
