#pragma once

// A body's rises, sets and meridian transits over a span, precise, for a
// rise/set altitude of its centre fixed by the caller (for the planets, the
// almanacs' −34′: refraction at the horizon, the disc taken as a point).
// First guesses come from the documented hourly search (Transitions.h,
// light time toward the observer), each then refined against the apparent
// topocentric place (PreciseTransitions.h): rises and sets on the altitude,
// transits as meridian passages (hour angle 0 h). Lower transits are not
// kept. Dates are Julian dates TD; the coefficient file must be open.

#include <optional>
#include <vector>

#include "astro/PreciseOptions.h"
#include "astro/SkySpans.h"
#include "astro/Transitions.h"

namespace Astro {

class Object;

struct BodyEvents {
    // Rise, Set and Transit in [startTD, endTD), ascending.
    Transitions events;
    // Whether the centre stands above the altitude at startTD (the apparent
    // place's, not the hourly search's).
    bool upAtStart = false;
    // The spans of [startTD, endTD) with the centre above the altitude.
    std::vector<SkySpan> up;
};

// nullopt when the graph offers no apparent place (TopocentricPlace); an
// empty or reversed span gives no events.
//   altitude  radians, the centre's geometric topocentric altitude at rising and setting
std::optional<BodyEvents> findBodyEvents(Object* body, Object* viewer, double startTD, double endTD, double altitude,
                                         const PreciseOptions& options = {});

} // namespace Astro
