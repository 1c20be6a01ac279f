#include "host/EventsListing.h"

#include <algorithm>

#include "astro/DayLength.h"
#include "astro/TopocentricPlace.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "sky/SkyScene.h"
#include "toolbox/MathConstants.h"

namespace Host {

namespace {

// What the night of a day is when a twilight's altitude is not crossed,
// from the Sun's altitude at the day's start, on the twilight's clock.
std::optional<TwilightState> twilightStateOfDay(const Widget::DayRecords& records, const SkyScene& scene,
                                                const Widget::ObserverLocation& location, double startTD,
                                                const Calendar::LeapSecondClock* clock)
{
    const Widget::SolarSystemScene& objects = scene.objects();
    objects.viewer->setLocation(location.longitude, location.latitude, location.elevation);
    Astro::TopocentricPlace sun(objects.sun.get(), objects.viewer.get(), clock);
    const auto& transitions = records.sun.getTransitions();
    const bool upAllDay = records.sun.isUpAtStartDate()
        && transitions.end() == std::find_if(transitions.begin(), transitions.end(), [](const Astro::Transition& e) {
               return Astro::isRiseOrSet(e._type);
           });
    return twilightState(records.twilight, upAllDay, sun.at(startTD).altitude * Math::kDegreesPerRadian);
}

// The records of the first day before or after `request` (by `step`) that
// the zone does not skip, for its Sun record or its crossings only.
Widget::Outcome<Widget::DayRecords> nearestUnskippedDay(const Widget::DayRecordsScene& scene,
                                                        Widget::DayRecordsRequest request, int step)
{
    while (request.day.isSkipped()) request = request.dayAfter(step);
    request.options.twilight = false;
    return Widget::recordsOfLocalDay(scene, request);
}

// Each listed day's golden and blue hours, ended from its own crossings or
// those of the next listed day that has records, past the last `dayAfter`.
void addGoldenBlueSpans(std::vector<ListedDay>& listed, const Widget::DayRecords& dayAfter)
{
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!listed[i].records) continue;
        const Widget::DayRecords* next = &dayAfter;
        for (std::size_t j = i + 1; j < listed.size(); ++j)
            if (listed[j].records) {
                next = &*listed[j].records;
                break;
            }
        listed[i].goldenBlueSpans = goldenBlueSpans(*listed[i].records, next);
    }
}

} // namespace

const char* transitionTypeName(Astro::TransitionType type)
{
    switch (type) {
    case Astro::Rise:
        return "rise";
    case Astro::Set:
        return "set";
    case Astro::Transit:
        return "transit";
    case Astro::LowerTransit:
        return "lowerTransit";
    }
    return "unknown";
}

std::int32_t firstEventDay(const EventsRequest& request, const Platform::TimeZone& zone)
{
    if (const auto& date = request.firstDate)
        return Calendar::dayMonthYearToDays(date->day, date->month, date->year, true);
    return Calendar::localDayOfInstant(zone, request.nowTD).dayNumber;
}

Widget::Outcome<EventsListing> listEvents(const EventsRequest& request, const SkyObserver& observer,
                                          std::int32_t firstDay)
{
    const Widget::ObserverLocation& location = observer.location;
    const Widget::DayRecordsRequest first
        = Widget::DayRecordsRequest::forDayNumber(observer.zone, firstDay, location, request.recordsOptions());

    // One scene and one mapping of the coefficient file for all the days.
    SkyScene scene;
    if (auto failure = scene.open()) return std::move(*failure);
    const Widget::DayRecordsScene& recordsScene = scene.records();
    EventsListing listing{observer, {}};
    std::vector<ListedDay>& listed = listing.days;
    listed.reserve(request.days);
    for (int i = 0; i < request.days; ++i) {
        const Widget::DayRecordsRequest dayRequest = first.dayAfter(i);
        ListedDay day{dayRequest.day, std::nullopt, 0.0, 0.0, std::nullopt, {}};
        if (!dayRequest.day.isSkipped()) {
            Widget::Outcome<Widget::DayRecords> records = Widget::recordsOfLocalDay(recordsScene, dayRequest);
            if (!records) return records.failure();
            day.daylightSeconds = Astro::daylightSeconds(records->sun);
            if (request.twilight && records->twilightGaveUp.empty())
                day.twilightState
                    = twilightStateOfDay(*records, scene, location, dayRequest.day.startTD, dayRequest.options.clock);
            day.records = std::move(*records);
        }
        listed.push_back(std::move(day));
    }
    // Each day's change from the day before, from the Sun records as they are
    // listed; the first day's from the last day before it that the zone has,
    // made the same way.
    Widget::DayRecordsRequest before = first.dayAfter(-1);
    before.options.sunAltitudes.clear();
    const Widget::Outcome<Widget::DayRecords> dayBefore = nearestUnskippedDay(recordsScene, before, -1);
    if (!dayBefore) return dayBefore.failure();
    // A golden or blue hour that starts on a day may end on the next: the
    // day after the last listed too, for its crossings only.
    if (request.goldenBlue) {
        Widget::DayRecordsRequest after = first.dayAfter(request.days);
        after.options.precise = false;
        const Widget::Outcome<Widget::DayRecords> dayAfter = nearestUnskippedDay(recordsScene, after, 1);
        if (!dayAfter) return dayAfter.failure();
        addGoldenBlueSpans(listed, *dayAfter);
    }
    scene.close();
    double previousDaylight = Astro::daylightSeconds(dayBefore->sun);
    for (ListedDay& day : listed) {
        if (!day.records) continue;
        day.daylightChangeSeconds = day.daylightSeconds - previousDaylight;
        previousDaylight = day.daylightSeconds;
    }
    return listing;
}

} // namespace Host
