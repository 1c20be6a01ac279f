// The records of a local day: the one way to get the Sun's and the Moon's
// rise/set records of one local day for one observer location, or the
// reason they cannot be had. The widget controller recomputes its records
// through it, and so do the host's `events` listing and its status-bar
// line for the next day, so that all show the same events from the same
// constants.
//
//   const Widget::DayRecordsRequest request =
//       Widget::DayRecordsRequest::forInstant(zone, nowTD, location,
//                                             {.precise = true, .clock = Widget::systemPreciseClock().get()});
//   const Widget::Outcome<Widget::DayRecords> day = Widget::recordsOfLocalDay(scene, request);
//   if (!day) report(day.failure().message);
//   else show(day->sun, day->moon);
//
// A request names everything that decides the records: the zone, the day
// that zone's rules give (Calendar::LocalDay: from its first instant to the
// next date's first instant, 23 or 25 hours on a day whose offset
// changes), the location and the options, the leap-second clock among
// them. Nothing here looks up a zone, a location or a clock of its own. Each record covers the day's first instant to 24
// hours later, searched with hourly altitude samples, and keeps at most 24
// events; events in the hour after that span are found as well and kept,
// so that a 25-hour day is covered whole. Showing only the day's own
// events, [localDay.startTD, localDay.endTD), belongs to whoever shows them.
//
// Threads: one call at a time per scene, on the thread that owns the scene
// (the widget's user-interface thread). The coefficient file is mapped only
// inside the call, unless the caller has opened it already
// (openCoefficientFile) to compute many days in a row: then it is left
// open.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/AltitudeCrossings.h"
#include "astro/Object.h"
#include "astro/RiseSetData.h"
#include "astro/SimpleViewer.h"
#include "astro/TopocentricPlace.h"
#include "astro/Twilight.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/LeapSecondClock.h"
#include "calendar/LocalDay.h"
#include "platform/TimeZone.h"
#include "widget/DayRecordsFailure.h"
#include "widget/LocationKeys.h"
#include "widget/LocationRanges.h"
#include "widget/ObserverLocation.h"
#include "widget/Outcome.h"

namespace Widget {

// The resource holding the planetary series.
inline constexpr const char* kCoefficientFileName = "VSOP87D.bin";

// How the records are made. The defaults are the widget's way, the
// documented search alone; every other mode is a field that a caller names,
// so that none changes by accident. Showing only the events of the local
// day itself, [localDay.startTD, localDay.endTD), belongs to whoever shows
// them: the records keep everything the search found.
struct DayRecordsOptions {
    // Every event of both records refined to its precise instant
    // (Astro::RiseSetData::refineEvents), the first guesses from the same
    // hourly search on samples of the apparent place
    // (RiseSetData::updateFromPlace), not the graph's: rises and sets on the exact
    // apparent altitude, transits as meridian passages; and the events
    // that the previous day's search found and refinement moves to this
    // day's start or later taken in (RiseSetData::adoptEventsRefinedInto):
    // an event belongs to the day its precise instant falls in. The
    // widget's setting "precise_event_times" and the host's --precise. The sky is
    // then on `clock`, as is the twilight's. Off, the records are the hourly
    // search's, bit for bit.
    bool precise = false;
    // The Sun's civil, nautical and astronomical dawn and dusk as well
    // (DayRecords::twilight), precise whatever `precise` says.
    bool twilight = false;
    // Altitudes of the Sun's centre (radians, apparent, geometric,
    // topocentric) whose every crossing is wanted as well
    // (DayRecords::sunCrossings), precise whatever `precise` says: golden
    // and blue hour, or any altitude.
    std::vector<double> sunAltitudes = {};
    // The evaluations each precise search may make
    // (Astro::PreciseOptions::maxEvaluationsPerEvent); 0 keeps the
    // default. Fewer make searches give up, as tests of that need.
    int evaluationsPerEvent = 0;
    // The leap-second clock of whatever is refined (the precise instants,
    // the twilight, the crossings): the system's (systemPreciseClock(),
    // widget/PreciseClock.h), read by the caller; null takes ΔT from the
    // documented polynomial. Not owned; it must outlive the call.
    const Calendar::LeapSecondClock* clock = nullptr;
};

struct DayRecordsRequest {
    // The zone whose rules give the day; a request made by forInstant or
    // forDayNumber always has one.
    Platform::TimeZone::Ptr zone;
    // The day, from that zone's rules.
    Calendar::LocalDay day;
    ObserverLocation location;
    DayRecordsOptions options = {};

    // The local day, in `zone`, of an instant (Julian date TD).
    static DayRecordsRequest forInstant(Platform::TimeZone::Ptr zone, double instantTD,
                                        const ObserverLocation& location, const DayRecordsOptions& options = {});
    // The local day of a civil date, given as its Julian Day Number.
    static DayRecordsRequest forDayNumber(Platform::TimeZone::Ptr zone, std::int32_t dayNumber,
                                          const ObserverLocation& location, const DayRecordsOptions& options = {});
    // The same request for the date `days` later (earlier when negative):
    // the same zone, location and options.
    DayRecordsRequest dayAfter(int days = 1) const;
};

// The objects of a scene built by buildSolarSystemScene that the search
// uses, and the coefficient file its orbit body reads: closed before and
// after a call, opened inside it.
// What the days computed with one scene share: each body's last few
// searches (unrefined, by span, location and samples), so that a day's
// precise records take the events the previous day's search found (see
// recordsOfLocalDay) without that search made again when the previous day
// was just computed, as a listing of days in a row does.
class DayRecordsMemo {
public:
    // The samples a search was made on: the object graph's positions (the
    // widget's records) or the apparent place's (the precise records' first
    // guesses, RiseSetData::updateFromPlace). The two find slightly
    // different instants, so each is remembered as its own.
    enum class Samples { graph, place };

    // The search of `object` over the span from startTD at the location,
    // made now or remembered.
    const Astro::Transitions& search(Astro::Object& object, Astro::SimpleViewer& viewer, double startTD,
                                     const ObserverLocation& location);
    // The same on samples of `place` (of `place.getBody()`, seen from the
    // location).
    const Astro::Transitions& searchOnPlace(Astro::TopocentricPlace& place, double startTD,
                                            const ObserverLocation& location);
    // Keeps a search made elsewhere (the day's own).
    void remember(const Astro::Object& object, double startTD, const ObserverLocation& location,
                  const Astro::Transitions& transitions, Samples samples = Samples::graph);

private:
    struct Search {
        const Astro::Object* object;
        double startTD;
        ObserverLocation location;
        Samples samples;
        Astro::Transitions transitions;
    };
    const Astro::Transitions* find(const Astro::Object& object, double startTD, const ObserverLocation& location,
                                   Samples samples) const;
    std::vector<Search> _searches; // the most recent last
};

struct DayRecordsScene {
    Astro::VSOP::VSOPBinaryFile& file;
    Astro::Object& sun;
    Astro::Object& moon;
    Astro::SimpleViewer& viewer;
    // Optional: searches shared by the days computed with this scene.
    DayRecordsMemo* memo = nullptr;
};

struct DayRecords {
    // The day the records are for, as the request named it.
    Calendar::LocalDay localDay;
    // The location the records are for.
    ObserverLocation location;
    // Each body's events from the day's first instant to 24 hours later
    // (and the hour after), ascending by date.
    Astro::RiseSetData sun;
    Astro::RiseSetData moon;
    // With DayRecordsOptions::twilight: the Sun's twilight events over the
    // records' span and the hour after it, as the records' search covers
    // it (so a 25-hour day is covered whole), ascending by date. A kind
    // that does not happen (a white night) is simply absent. Empty
    // otherwise.
    std::vector<Astro::TwilightEvent> twilight;
    // The twilight events whose search gave up (its budget spent, a value
    // not finite): not events, and not the same as a day without them.
    std::vector<Astro::TwilightGaveUp> twilightGaveUp;
    // With DayRecordsOptions::sunAltitudes: every crossing of those
    // altitudes by the Sun's centre over the same stretch as the twilight,
    // ascending by date (Astro::findAltitudeCrossings). Empty otherwise.
    std::vector<Astro::AltitudeCrossing> sunCrossings;
    // The crossings among those whose search gave up.
    std::vector<Astro::AltitudeCrossingGaveUp> sunCrossingsGaveUp;
};

// Opens `file` at the coefficient file among the application's resources,
// holding at least `requiredBodies` (VSOPBinaryFile::open).
// Failures: coefficientFileMissing, coefficientFileDamaged (the file is
// left closed).
std::optional<DayRecordsFailure> openCoefficientFile(Astro::VSOP::VSOPBinaryFile& file,
                                                     std::initializer_list<std::uint32_t> requiredBodies
                                                     = {Astro::VSOP::kEarthBodyIndex});

// The records of the request's local day at its location. Places the
// observer there, maps the coefficient file (when the scene's file is not
// open already), searches both bodies (refining their events, finding the
// twilight, as the options ask) and closes the file again if it opened it.
// Failures: daySkipped, coefficientFileMissing, coefficientFileDamaged,
// preciseUnavailable; a file this call opened is closed after any of them.
Outcome<DayRecords> recordsOfLocalDay(const DayRecordsScene& scene, const DayRecordsRequest& request);

} // namespace Widget
