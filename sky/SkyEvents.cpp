/*
 * Names the events of the sky and finds when they occur. A fixed table expands each name into
 * ways: an event type in the Sun's or Moon's record, or an altitude the Sun crosses in one
 * direction. findOccurrences turns the requested ways into record options, then walks from one
 * local day to the next, reading each through occurrencesOfDay and firstGaveUpOfDay. Its results
 * point into the caller's event list, which must outlive them unchanged.
 */
#include "sky/SkyEvents.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "astro/AltitudeCrossings.h"
#include "astro/PreciseOptions.h"
#include "astro/PreciseTransitions.h"
#include "astro/SkyBands.h"
#include "format/Format.h"
#include "format/Resources.h"
#include "toolbox/MathConstants.h"

namespace Host {

namespace {

using Math::kRadiansPerDegree;

// A set recordType is what marks a way as read from a record; the searches then ignore
// altitudeDegrees and rising, which keep their defaults.
SkyEventWay recordWay(const std::string& name, bool moon, Astro::TransitionType type)
{
    SkyEventWay way;
    way.name = name;
    way.moon = moon;
    way.recordType = type;
    return way;
}

} // namespace

SkyEventWay altitudeCrossingWay(const std::string& name, double degrees, bool rising)
{
    SkyEventWay way;
    way.name = name;
    way.altitudeDegrees = degrees;
    way.rising = rising;
    return way;
}

const std::vector<SkyEvent>& namedSkyEvents()
{
    // Built once, on first use, and not altered afterwards: recordEventWay and twilightWay hand
    // out pointers into this vector, which a later insertion could leave dangling.
    static const std::vector<SkyEvent> table = [] {
        std::vector<SkyEvent> events = {
            {"sunrise", {recordWay("sunrise", false, Astro::Rise)}},
            {"sunset", {recordWay("sunset", false, Astro::Set)}},
            {"noon", {recordWay("noon", false, Astro::Transit)}},
            {"midnight", {recordWay("midnight", false, Astro::LowerTransit)}},
            {"moonrise", {recordWay("moonrise", true, Astro::Rise)}},
            {"moonset", {recordWay("moonset", true, Astro::Set)}},
            {"civil-dawn", {altitudeCrossingWay("civil-dawn", Astro::kCivilTwilightDegrees, true)}},
            {"civil-dusk", {altitudeCrossingWay("civil-dusk", Astro::kCivilTwilightDegrees, false)}},
            {"nautical-dawn", {altitudeCrossingWay("nautical-dawn", Astro::kNauticalTwilightDegrees, true)}},
            {"nautical-dusk", {altitudeCrossingWay("nautical-dusk", Astro::kNauticalTwilightDegrees, false)}},
            {"astronomical-dawn",
             {altitudeCrossingWay("astronomical-dawn", Astro::kAstronomicalTwilightDegrees, true)}},
            {"astronomical-dusk",
             {altitudeCrossingWay("astronomical-dusk", Astro::kAstronomicalTwilightDegrees, false)}},
        };
        // The bands: the Sun's centre enters at `low` climbing (morning) and at
        // `high` sinking (evening), and leaves the other way.
        struct Band {
            const char* name;
            double low, high;
        };
        for (const Band& band : {Band{"golden-hour", Astro::kGoldenHour.lowDegrees, Astro::kGoldenHour.highDegrees},
                                 Band{"blue-hour", Astro::kBlueHour.lowDegrees, Astro::kBlueHour.highDegrees}}) {
            const std::string name = band.name;
            const SkyEventWay morningStart = altitudeCrossingWay("morning-" + name + "-start", band.low, true);
            const SkyEventWay morningEnd = altitudeCrossingWay("morning-" + name + "-end", band.high, true);
            const SkyEventWay eveningStart = altitudeCrossingWay("evening-" + name + "-start", band.high, false);
            const SkyEventWay eveningEnd = altitudeCrossingWay("evening-" + name + "-end", band.low, false);
            events.push_back({name + "-start", {morningStart, eveningStart}});
            events.push_back({name + "-end", {morningEnd, eveningEnd}});
            for (const SkyEventWay& way : {morningStart, morningEnd, eveningStart, eveningEnd})
                events.push_back({way.name, {way}});
        }
        return events;
    }();
    return table;
}

std::vector<SkyEventWay> goldenAndBlueHourWays()
{
    std::vector<SkyEventWay> ways;
    for (const SkyEvent& event : namedSkyEvents())
        if (event.ways.size() == 1 && (event.name.rfind("morning-", 0) == 0 || event.name.rfind("evening-", 0) == 0))
            ways.push_back(event.ways.front());
    return ways;
}

std::string skyEventTitle(const SkyEventWay& way)
{
    // A crossing named by its altitude has no key of its own, so its title is built from direction
    // and number; %g drops trailing zeros, giving 6° for 6.0 and -7.5° for -7.5.
    if (!way.recordType && way.name.rfind("altitude:", 0) == 0) {
        char degrees[32];
        std::snprintf(degrees, sizeof degrees, "%g°", way.altitudeDegrees);
        return Format::stringf(
            Application::getLocalizedString(way.rising ? "SUN_CLIMBING_THROUGH" : "SUN_SINKING_THROUGH"), degrees);
    }
    std::string key;
    // The name itself yields the key: civil-dawn becomes CIVIL_DAWN. The cast to unsigned char is
    // needed because toupper is undefined for negative char values.
    for (const char c : way.name)
        key += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Application::getLocalizedString(key);
}

// Crossing ways never match, since an empty optional is unequal to any type. The table has no
// lunar transits, so asking for the Moon's Transit gives null.
const SkyEventWay* recordEventWay(bool moon, Astro::TransitionType type)
{
    for (const SkyEvent& event : namedSkyEvents())
        for (const SkyEventWay& way : event.ways)
            if (way.recordType == type && way.moon == moon) return &way;
    return nullptr;
}

const SkyEventWay* twilightWay(Astro::TwilightType type)
{
    // "civilDawn" is the way "civil-dawn".
    std::string name;
    for (const char* c = Astro::twilightTypeName(type); *c; ++c)
        name += *c >= 'A' && *c <= 'Z' ? std::string("-") + static_cast<char>(*c - 'A' + 'a') : std::string(1, *c);
    for (const SkyEvent& event : namedSkyEvents())
        if (event.name == name) return &event.ways.front();
    return nullptr;
}

std::string skyEventNames()
{
    std::string names;
    for (const SkyEvent& event : namedSkyEvents()) names += (names.empty() ? "" : ", ") + event.name;
    return names + ", altitude:DEG[:rising|:setting]";
}

std::vector<std::string> skyEventWords()
{
    std::vector<std::string> words;
    for (const SkyEvent& event : namedSkyEvents()) words.push_back(event.name);
    words.push_back("altitude:");
    return words;
}

// Collects the altitudes that the day's records must cover. occurrencesOfDay only filters what the
// records hold, so an altitude missing here would later look like a day without that event.
Widget::DayRecordsOptions recordsOptionsFor(const std::vector<SkyEvent>& events, const Calendar::LeapSecondClock* clock)
{
    Widget::DayRecordsOptions options{.precise = true, .clock = clock};
    for (const SkyEvent& event : events)
        for (const SkyEventWay& way : event.ways) {
            if (way.recordType) continue;
            const double altitude = way.altitudeDegrees * kRadiansPerDegree;
            // civil-dawn and civil-dusk share -6°, so it is asked for once and the direction is
            // told apart later. Exact comparison works because occurrencesOfDay and
            // firstGaveUpOfDay form the radians by the same multiplication; keep the three alike.
            if (std::find(options.sunAltitudes.begin(), options.sunAltitudes.end(), altitude)
                == options.sunAltitudes.end())
                options.sunAltitudes.push_back(altitude);
        }
    return options;
}

std::vector<SkyEventOccurrence> occurrencesOfDay(const Widget::DayRecords& day, const SkyEvent& event)
{
    std::vector<SkyEventOccurrence> found;
    auto add = [&](const SkyEventWay& way, double julianDateTD) {
        // A record can reach past the day's end; the half-open test gives an instant on the
        // boundary to the day that starts there, so a walk over successive days counts it once.
        if (julianDateTD >= day.localDay.startTD && julianDateTD < day.localDay.endTD)
            found.push_back({&event, &way, julianDateTD});
    };
    for (const SkyEventWay& way : event.ways) {
        if (way.recordType) {
            for (const Astro::Transition& transition : (way.moon ? day.moon : day.sun).getTransitions())
                if (transition._type == *way.recordType) add(way, transition._julianDateTD);
            continue;
        }
        const double altitude = way.altitudeDegrees * kRadiansPerDegree;
        for (const Astro::AltitudeCrossing& crossing : day.sunCrossings)
            if (crossing._altitude == altitude && crossing._rising == way.rising) add(way, crossing._julianDateTD);
    }
    // The ways are read one after another, so their dates can interleave; findOccurrences stops at
    // the first date beyond its limit and depends on this order.
    std::stable_sort(found.begin(), found.end(), [](const SkyEventOccurrence& a, const SkyEventOccurrence& b) {
        return a.julianDateTD < b.julianDateTD;
    });
    return found;
}

std::optional<SkyEventGaveUp> firstGaveUpOfDay(const Widget::DayRecords& day, const SkyEvent& event, double afterTD)
{
    std::optional<SkyEventGaveUp> first;
    auto consider = [&](const SkyEventWay& way, Astro::UpwardCrossing::Status status, double fromTD, double toTD) {
        // Keeps a stretch only if it overlaps the day and ends after afterTD. With a day from 10.0
        // to 11.0 and afterTD 10.5, a stretch from 10.2 to 10.4 is ignored and one from 10.4 to
        // 10.6 counts.
        if (!(fromTD < day.localDay.endTD && toTD > day.localDay.startTD && toTD > afterTD)) return;
        if (!first || fromTD < first->fromTD) first = SkyEventGaveUp{&event, &way, status, fromTD};
    };
    // A refinement looks for its event this far either side of the guess.
    const double windowDays = Astro::PreciseOptions{}.searchWindowDays;
    for (const SkyEventWay& way : event.ways) {
        if (way.recordType) {
            // These searches report only the guess they started from, so the stretch is rebuilt as
            // the guess plus and minus the window; the crossing searches below carry their own
            // bounds.
            for (const Astro::TransitionGaveUp& search : (way.moon ? day.moon : day.sun).refinementsGaveUp())
                if (search._type == *way.recordType)
                    consider(way, search._status, search._guessTD - windowDays, search._guessTD + windowDays);
            continue;
        }
        const double altitude = way.altitudeDegrees * kRadiansPerDegree;
        for (const Astro::AltitudeCrossingGaveUp& search : day.sunCrossingsGaveUp)
            if (search._altitude == altitude && search._rising == way.rising)
                consider(way, search._status, search._afterTD, search._beforeTD);
    }
    return first;
}

Widget::Outcome<std::vector<EventOccurrences>> findOccurrences(const Widget::DayRecordsScene& scene,
                                                               const std::vector<SkyEvent>& events,
                                                               const OccurrenceSearch& search)
{
    std::vector<EventOccurrences> found(events.size());
    // An occurrence counts when its instant lies after this one.
    const double thresholdTD = search.afterTD - search.offsetDays;
    // The threshold takes the offset off again: with afterTD 100 and offsetDays -0.25, only
    // instants after 100.25 count. Each event has its own horizon, first measured from that
    // threshold and cut short by untilTD.
    std::vector<double> horizons(events.size(), std::min(search.untilTD, thresholdTD + kSearchHorizonDays));
    Widget::DayRecordsOptions options = recordsOptionsFor(events, search.clock);
    options.evaluationsPerEvent = search.evaluationsPerEvent;
    Widget::DayRecordsRequest request
        = Widget::DayRecordsRequest::forInstant(search.zone, thresholdTD, search.location, options);
    // Another day is needed while some event is short of count, has not given up and has a horizon
    // not yet passed. firstOfAny is tested between days, so each event's occurrences on the
    // deciding day are gathered; a search that gave up also ends the walk, as it may hide the
    // earliest.
    auto pending = [&] {
        if (search.firstOfAny && std::any_of(found.begin(), found.end(), [](const EventOccurrences& event) {
                return !event.found.empty() || event.gaveUp;
            }))
            return false;
        for (std::size_t i = 0; i < events.size(); ++i)
            if (static_cast<int>(found[i].found.size()) < search.count && !found[i].gaveUp
                && request.day.startTD <= horizons[i])
                return true;
        return false;
    };
    while (pending()) {
        if (!request.day.isSkipped()) {
            Widget::Outcome<Widget::DayRecords> day = Widget::recordsOfLocalDay(scene, request);
            if (!day) return day.failure();
            for (std::size_t i = 0; i < events.size(); ++i) {
                std::vector<SkyEventOccurrence>& list = found[i].found;
                if (found[i].gaveUp) continue;
                const std::optional<SkyEventGaveUp> gaveUp = firstGaveUpOfDay(*day, events[i], thresholdTD);
                for (const SkyEventOccurrence& occurrence : occurrencesOfDay(*day, events[i])) {
                    // The list is ascending, so the first occurrence beyond the horizon ends this
                    // event's day; one not after the threshold is merely passed over, as later
                    // ones may qualify.
                    if (static_cast<int>(list.size()) >= search.count || occurrence.julianDateTD > horizons[i]) break;
                    // Past a search that gave up an earlier occurrence may be missing.
                    if (gaveUp && occurrence.julianDateTD >= gaveUp->fromTD) break;
                    if (!(occurrence.julianDateTD > thresholdTD)) continue;
                    list.push_back(occurrence);
                    // The horizon restarts from each occurrence found: after one on day 10 the
                    // next may lie as late as day 376, unless untilTD comes first.
                    horizons[i] = std::min(search.untilTD, occurrence.julianDateTD + kSearchHorizonDays);
                }
                // A search that gave up matters only if it leaves the list short and its stretch
                // starts within the horizon. Once recorded, it closes this event while the others
                // go on.
                if (gaveUp && static_cast<int>(list.size()) < search.count && gaveUp->fromTD <= horizons[i])
                    found[i].gaveUp = gaveUp;
            }
        }
        request = request.dayAfter();
    }
    return found;
}

} // namespace Host
