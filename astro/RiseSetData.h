#pragma once

// One body's rise, transit and set events for one observer over a span of
// dates (normally one local day), computed once per span and turned into
// display pairs on demand: a phrase key such as "RISES_AT" and a value (a
// clock time in the application time zone, or the time remaining when the
// event is less than an hour ahead). The keys name entries of the localized
// table; this class does not look them up.

#include <functional>
#include <limits>
#include <string>

#include "astro/PreciseOptions.h"
#include "astro/PreciseTransitions.h"
#include "astro/Retainer.h"
#include "astro/Transitions.h"

namespace Astro {

class Object;
class TopocentricPlace;

class RiseSetData {
public:
    // Receives (key, value, type) for each reported event.
    using TimeStringCallback = std::function<void(std::string, std::string, TransitionType)>;

    // Which events getTimeStrings reports and how (Julian dates TD).
    struct TimeStringsRequest {
        // Begin with the last event before fromTD (else the first).
        double fromTD = -1.0;
        // Report no event at or after untilTD: the search also finds the
        // events of the hour after the span, which belong to the next day.
        double untilTD = std::numeric_limits<double>::infinity();
        // The instant the phrases and remaining times are seen from.
        double nowTD = 0.0;
        bool shortTime = true;
        // The widget's own lines: only rises and sets are reported, so a
        // fast-moving record's three are its first three rises and sets
        // (transits, which the widget does not show, not counted), and
        // their long clock times carry the zone name as the short ones do.
        // Off, the documented report.
        bool widgetLines = false;
    };

    RiseSetData() = default;

    // The span of the local day (application time zone) containing dateTD,
    // or the three days around it when `extended`; then updateForDateRange.
    bool updateFromMidnightOfDate(Object* object, Object* viewer, double dateTD, bool extended,
                                  int maxTransitionsPerDay);

    // Recomputes the events for [startTD, endTD] (Julian dates TD) unless the
    // record already holds exactly that span (exact comparison of the dates
    // only: a moved observer does not count). Keeps at most
    // ⌈endTD − startTD⌉ · maxTransitionsPerDay events. True when it
    // recomputed.
    bool updateForDateRange(Retainer<Object> object, Retainer<Object> viewer, double startTD, double endTD,
                            int maxTransitionsPerDay);

    // updateForDateRange of two records for one viewer and span (the Sun's
    // and the Moon's of a day), their searches sampling the same dates
    // together through one cache (ViewingSamples::getSamplesOfBoth): the
    // frames the two share at each date are computed once, and the events
    // are exactly those of the two calls one after the other. Where the two
    // would not sample the same dates (other intervals) or one record
    // already holds the span, it is those two calls.
    static void updateBothForDateRange(RiseSetData& first, Retainer<Object> firstObject, RiseSetData& second,
                                       Retainer<Object> secondObject, Retainer<Object> viewer, double startTD,
                                       double endTD, int maxTransitionsPerDay);

    // Replaces the events with their precise instants (PreciseTransitions.h):
    // rises and sets on the apparent topocentric altitude with the rise/set
    // altitude taken at each event, transits as meridian passages. Events
    // the positions do not bear out, and those that move before the span's
    // start, are dropped; the span and both flags stay. Not undone by a later
    // update for the same span, redone by none: refine after every update
    // that returned true. The coefficient file must be open. False, with
    // nothing changed, when the graph offers no precise positions. Events
    // whose search gave up are not events: refinementsGaveUp() lists them.
    bool refineEvents(Object* object, Object* viewer, const PreciseOptions& options = {});
    // The same through a place made already (the one updateFromPlace
    // sampled: its knots serve the refinement as well).
    bool refineEvents(TopocentricPlace& place, const PreciseOptions& options = {});
    // updateForDateRange's search, always made, on samples of the body's
    // apparent place (PlaceSamples.h) instead of the graph's positions: the
    // same dates, interval and count limit, the threshold the place's
    // rise/set altitude at the span's start. The first guesses of a record
    // that refineEvents will refine with the same place: a place's samples
    // cost a fraction of the graph's.
    void updateFromPlace(TopocentricPlace& place, double startTD, double endTD, int maxTransitionsPerDay);

    // Takes in those of `refined` (precise events that a search before this
    // span found, refineTransitions's result) that lie at this span's start
    // or later and that this record lacks (the same kind of event within two
    // seconds): an event belongs to the span its precise instant falls in,
    // whichever span's search found it. The span and the fast-moving flag
    // stay; when one is taken, the body is up at the start exactly when the
    // first rise or set is a set.
    void adoptEventsRefinedInto(const Transitions& refined);

    // Reports events in date order, beginning with the last event before
    // fromTD when there is one (else the first). Lower transits are skipped.
    // A fast-moving record reports at most three events, all with long clock
    // times; otherwise every event from there on, rises and sets with
    // short clock times when `shortTime`, transits always with long ones.
    // An empty callback reports nothing.
    void getTimeStrings(double fromTD, double nowTD, bool shortTime, const TimeStringCallback& callback) const;
    // The same, with no event at or after request.untilTD.
    void getTimeStrings(const TimeStringsRequest& request, const TimeStringCallback& callback) const;

    // How many rises and sets lie before endTD (Julian date TD); with the
    // span's end, those inside the span.
    int risesAndSetsBefore(double endTD) const;
    // Whether the body neither rises nor sets from the span's start to
    // endTD, staying up (isUpAtStartDate) or down all that time: the record
    // has been computed (its span is not empty) and holds no rise or set
    // before endTD. With the day's end, a body up or down all day.
    bool staysUpOrDownUntil(double endTD) const;

    // Key and value for one event at eventTD seen at nowTD (Julian dates TD):
    // less than an hour ahead "…_IN" and the remaining time (2 significant
    // digits); already past "ROSE_AT" / "TRANSITED_AT" / "SET_AT"; exactly
    // now or an hour or more ahead "RISES_AT" / "TRANSITS_AT" / "SETS_AT";
    // with a clock time, short or long. Both outputs are replaced.
    static void calcRiseString(double eventTD, double nowTD, bool shortTime, std::string& key, std::string& value);
    static void calcTransitString(double eventTD, double nowTD, bool shortTime, std::string& key, std::string& value);
    static void calcSetString(double eventTD, double nowTD, bool shortTime, std::string& key, std::string& value);

    const Transitions& getTransitions() const { return _transitions; }
    // The events of the span whose refinement gave up (refineEvents), in
    // the records' order; empty until refined, and after an update.
    const std::vector<TransitionGaveUp>& refinementsGaveUp() const { return _refinementsGaveUp; }
    double getTransitionsStartDateTD() const { return _transitionsStartDateTD; }
    double getTransitionsEndDateTD() const { return _transitionsEndDateTD; }
    // Whether the body was above its rise/set altitude at the span's start.
    bool isUpAtStartDate() const { return _upAtStartDate; }
    // Three or more rises and sets per day on average, counting only those
    // inside the span.
    bool isFastMoving() const { return _isFastMoving; }

private:
    // The search's interval, the events' count limit and the fast-moving
    // flag, as updateForDateRange sets them around its sampling.
    static double sampleInterval(Object* object, double startTD, double endTD);
    static int maxCountFor(double startTD, double endTD, int maxTransitionsPerDay);
    void finishUpdate();

    Transitions _transitions;
    std::vector<TransitionGaveUp> _refinementsGaveUp;
    double _transitionsStartDateTD = 0.0;
    double _transitionsEndDateTD = 0.0;
    bool _upAtStartDate = false;
    bool _isFastMoving = false;
};

} // namespace Astro
