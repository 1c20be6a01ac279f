#pragma once

// Precise instants for the events that the hourly search (Transitions.h)
// found. The search fits cubics through hourly altitudes: good to seconds
// for rises and sets, minutes off for culminations (the maximum of a flat
// curve). Refinement solves each event again against the apparent
// topocentric place (TopocentricPlace.h), starting from the search's instant
// (findUpwardCrossing, UpwardCrossing.h: secant steps, and a bracketing
// search where they fail): a few position evaluations per event, no new
// sampling. Each event has one budget of evaluations
// (PreciseOptions::maxEvaluationsPerEvent), whatever its searches.
//
// - Rise and Set: the body's apparent altitude equals its rise/set altitude
//   (Object::riseSetAngleForViewer: the refraction convention less the
//   apparent semi-diameter), the altitude taken at the event itself.
// - Transit and LowerTransit: the meridian passages that almanacs print, the
//   topocentric hour angle passing 0 h and 12 h (not the altitude's extremes,
//   which differ from them by the body's motion in declination).
//
// An event that the positions do not bear out (no crossing of the right
// direction within PreciseOptions::searchWindowDays of the guess, as for a
// grazing rise and set that the cubics invented) is dropped by
// refineTransitions; one whose search gave up (its budget spent, a value
// not finite) is not an event either, and refineTransitions says so
// (TransitionGaveUp); the single-event functions give the status
// (UpwardCrossing::status). Dates are
// Julian dates TD. The default search and its records are not changed by
// any of this; refinement is a separate step that callers choose.
//
// Typical use for a local day, with the coefficient file open:
//   Astro::RiseSetData sun;
//   sun.updateFromMidnightOfDate(sunObject, viewer, dateTD, false, 24);
//   sun.refineEvents(sunObject, viewer);              // RiseSetData.h
// or, for a list of one's own:
//   std::optional<Astro::Transitions> precise =
//       Astro::refineTransitions(records, body, viewer);

#include <optional>
#include <vector>

#include "astro/PreciseOptions.h"
#include "astro/Transitions.h"
#include "astro/UpwardCrossing.h"

namespace Astro {

class Object;
class TopocentricPlace;

// An event of the records whose refinement gave up: its type, why
// (budgetSpent or notFinite) and the records' instant, the guess.
struct TransitionGaveUp {
    TransitionType _type;
    UpwardCrossing::Status _status;
    double _guessTD;
};

// Every event of `records` refined, ascending by date; events that are not
// confirmed are left out, and those whose search gave up go to `gaveUp`
// when it is given, in the records' order. nullopt when the graph offers
// no apparent place (TopocentricPlace::isAvailable), with nothing refined.
std::optional<Transitions> refineTransitions(const Transitions& records, Object* body, Object* viewer,
                                             const PreciseOptions& options = {},
                                             std::vector<TransitionGaveUp>* gaveUp = nullptr);
// The same through a place made already (its knots shared with whatever
// else asked it, as the samples that gave the guesses); `options` gives
// the searches' tolerance, window and budget, the place its clock and
// orientation. nullopt when the place is not available.
std::optional<Transitions> refineTransitions(const Transitions& records, TopocentricPlace& place,
                                             const PreciseOptions& options = {},
                                             std::vector<TransitionGaveUp>* gaveUp = nullptr);

// The rises and sets that the hourly samples stepped over: a body that
// clears its rise/set altitude by arcseconds at a culmination (a Moon up
// for ten minutes at high latitudes), less than the cubics' error there,
// leaves no guess to refine. So, as for the Sun's twilight
// (AltitudeCrossings.h), each culmination of `events` whose neighbouring
// rise and set are both missing is looked at: where the altitude's extreme
// (Brent's method, within an hour of the meridian passage, when the passage
// comes within half a degree of the rise/set altitude) lies beyond that
// altitude, the pair is closed in on within the extreme's monotonic
// stretch and added. `events`: every refined event of one search's span,
// ascending (a part of a span would count its neighbours lost). False
// when the graph offers no apparent place, with nothing added.
bool addGrazingRisesAndSets(Transitions& events, Object* body, Object* viewer, const PreciseOptions& options = {});
// The same through a place made already.
bool addGrazingRisesAndSets(Transitions& events, TopocentricPlace& place, const PreciseOptions& options = {});

// The instant near guessTD (Julian date TD) at which the apparent altitude
// crosses `altitude` (radians, fixed) upward when `rising`, downward
// otherwise: `at` a Julian date TD when found, and `slope` the rate of the
// altitude's distance from `altitude` there (radians per day, positive: the
// sign follows the direction).
UpwardCrossing refineAltitudeCrossing(TopocentricPlace& place, double guessTD, bool rising, double altitude,
                                      const PreciseOptions& options = {});

// As refineAltitudeCrossing, with the body's rise/set altitude at the event
// (taken at the guess, then again at the instant found: a second search
// when it moved the event by more than a few milliseconds, on the same
// budget).
UpwardCrossing refineRiseOrSet(TopocentricPlace& place, double guessTD, bool rising,
                               const PreciseOptions& options = {});

// The meridian passage near guessTD: hour angle 0 when `upper`, 12 h
// otherwise.
UpwardCrossing refineMeridianPassage(TopocentricPlace& place, double guessTD, bool upper,
                                     const PreciseOptions& options = {});

} // namespace Astro
