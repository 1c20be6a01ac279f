// The events a user can name (next, wait, is, watch --notify-events,
// events --format ics), and their occurrences, found through the widget's
// one entry point for a local day's records (Widget::recordsOfLocalDay) on
// the precise path, so that every instant agrees with events --precise.
//
// The names:
//   sunrise, sunset            the Sun's precise rise and set (upper limb,
//                              refraction of the records' convention)
//   noon, midnight             the Sun's meridian passages (hour angle 0 h
//                              and 12 h)
//   moonrise, moonset          the Moon's precise rise and set
//   civil-dawn, civil-dusk, nautical-dawn, nautical-dusk,
//   astronomical-dawn, astronomical-dusk
//                              the Sun's centre climbing or sinking through
//                              −6°, −12°, −18°
//   golden-hour-start, golden-hour-end
//                              the Sun's centre entering or leaving the band
//                              from −4° to +6°: in the morning it enters at
//                              −4° and leaves at +6°, in the evening it
//                              enters at +6° and leaves at −4°
//   blue-hour-start, blue-hour-end
//                              the same for the band from −6° to −4°:
//                              morning −6° then −4°, evening −4° then −6°
//   morning-golden-hour-start, morning-golden-hour-end,
//   evening-golden-hour-start, evening-golden-hour-end,
//   morning-blue-hour-start, morning-blue-hour-end,
//   evening-blue-hour-start, evening-blue-hour-end
//                              one of the two of each ("morning": the Sun
//                              climbing, "evening": sinking)
//   altitude:DEG[:rising|:setting]
//                              the Sun's centre crossing DEG (−90 to 90),
//                              either way unless one is named
// The altitudes are the Sun's centre, apparent, geometric (unrefracted) and
// topocentric, as the twilight's. An occurrence belongs to the local day
// that holds its instant, in the zone of the request.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "astro/Transitions.h"
#include "astro/Twilight.h"
#include "astro/UpwardCrossing.h"
#include "sky/SkyScene.h"
#include "widget/DayRecords.h"

namespace Host {

// One way an event happens: a record's event, or a crossing of an altitude.
struct SkyEventWay {
    // The name of this way ("morning-golden-hour-start"; the event's own name
    // when it has one way).
    std::string name;
    // A record's event: whose (the Moon's or the Sun's) and which type.
    bool moon = false;
    std::optional<Astro::TransitionType> recordType;
    // Or a crossing of the Sun's centre: degrees, and the direction.
    double altitudeDegrees = 0.0;
    bool rising = false;
};

struct SkyEvent {
    std::string name; // as the user names it
    std::vector<SkyEventWay> ways;
};

// The named events with fixed ways, in the order skyEventNames lists them.
const std::vector<SkyEvent>& namedSkyEvents();

// A way of the Sun's centre crossing `degrees`, climbing or sinking.
SkyEventWay altitudeCrossingWay(const std::string& name, double degrees, bool rising);

// The eight ways of the golden and blue hours, morning and evening, start
// and end ("morning-blue-hour-start", ...), as events --golden-blue lists
// them.
std::vector<SkyEventWay> goldenAndBlueHourWays();

// The way's title in the user's language ("Sunset", "Evening golden hour
// begins", "Sun climbing through -7.5°"), from the localized table.
std::string skyEventTitle(const SkyEventWay& way);

// The way of a record's event (the Sun's or the Moon's rise and set, the
// Sun's transits) or of a twilight's type; null for any other.
const SkyEventWay* recordEventWay(bool moon, Astro::TransitionType type);
const SkyEventWay* twilightWay(Astro::TwilightType type);

// Every name, for the usage texts: "sunrise, sunset, ...".
std::string skyEventNames();
// Every name as a word, and "altitude:" for the start of the others.
std::vector<std::string> skyEventWords();

struct SkyEventOccurrence {
    const SkyEvent* event;
    const SkyEventWay* way;
    double julianDateTD;
};

// A search of a day's records for one way of an event that gave up (its
// evaluations spent, a value that is not finite): an occurrence may lie in
// the stretch it searched, from `fromTD` on, and none is known there.
struct SkyEventGaveUp {
    const SkyEvent* event;
    const SkyEventWay* way;
    Astro::UpwardCrossing::Status status;
    double fromTD; // the start of the stretch searched, Julian date TD
};

// The options a day's request needs to hold every way of `events`, on the
// precise path and `clock`.
Widget::DayRecordsOptions recordsOptionsFor(const std::vector<SkyEvent>& events,
                                            const Calendar::LeapSecondClock* clock);

// The occurrences of `event` in a day's records that belong to that day,
// [localDay.startTD, localDay.endTD), ascending by date.
std::vector<SkyEventOccurrence> occurrencesOfDay(const Widget::DayRecords& day, const SkyEvent& event);

// The earliest search of a day's records for a way of `event` that gave up
// over a stretch that reaches into that day and past `afterTD`; nullopt
// when every search for it ended.
std::optional<SkyEventGaveUp> firstGaveUpOfDay(const Widget::DayRecords& day, const SkyEvent& event, double afterTD);

// The first `count` occurrences of each event whose instant plus
// `offsetDays` lies after `afterTD`, searched day by day from the local day
// of that instant, each no more than a year (366 days) after the one before
// it (the first: after afterTD). An event with fewer has the ones found,
// and, when a day's search for it gave up before the rest were found, that
// search: what comes after its stretch's start is not known, so the event's
// search ends there.
struct OccurrenceSearch {
    Platform::TimeZone::Ptr zone;
    Widget::ObserverLocation location;
    double afterTD = 0.0;
    double offsetDays = 0.0;
    int count = 1;
    // Only the earliest of them matters (is: the next change): the search
    // ends with the first day that holds an occurrence of any.
    bool firstOfAny = false;
    // No occurrence after this instant (Julian date TD) is wanted: the search
    // ends there (watch's reminders, which look a lead time ahead).
    double untilTD = INFINITY;
    // The evaluations each precise search may make
    // (Astro::PreciseOptions::maxEvaluationsPerEvent); 0 for the records' own.
    // Only a test asks for fewer, to see searches give up.
    int evaluationsPerEvent = 0;
    // The precise path's clock (the system's: widget/PreciseClock.h; null:
    // ΔT from the documented polynomial). Not owned.
    const Calendar::LeapSecondClock* clock = nullptr;
};
inline constexpr double kSearchHorizonDays = 366.0;
struct EventOccurrences {
    std::vector<SkyEventOccurrence> found;
    // The search that gave up after them, if one did.
    std::optional<SkyEventGaveUp> gaveUp;
};
Widget::Outcome<std::vector<EventOccurrences>> findOccurrences(const Widget::DayRecordsScene& scene,
                                                               const std::vector<SkyEvent>& events,
                                                               const OccurrenceSearch& search);

} // namespace Host
