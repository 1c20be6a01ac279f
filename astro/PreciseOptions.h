#pragma once

// How the precise almanac (PreciseTransitions.h, Twilight.h, DayLength.h)
// refines an event from its first guess. The defaults are what every caller
// in this system uses; they solve rises and sets to well below 1 ms at a few
// position evaluations per event.

namespace Calendar {
class LeapSecondClock;
}

namespace Astro {

class PreciseMoon;
class SkyOrientation;

struct PreciseOptions {
    // The iteration stops once a step is below this, seconds. Each step is
    // much smaller than the one before (secant method), so the date is then
    // far closer than this; a Julian date itself resolves about 40 µs.
    double toleranceSeconds = 1e-4;
    // Apparent places allowed for one event, all its searches together (the
    // secant steps, the bracketing search of a stubborn one, a rise's or a
    // set's second search with its threshold taken at the event); past this
    // the event counts as not confirmed.
    int maxEvaluationsPerEvent = 40;
    // How far from its first guess an event is looked for, days. An hourly
    // search is minutes off at worst (a flat culmination), so two hours
    // leave a wide margin without reaching the neighbouring events of the
    // same kind.
    double searchWindowDays = 2.0 / 24.0;
    // The sky's clock (TopocentricPlace.h): null computes it as the engine
    // does everywhere else, with the documented ΔT; the leap-second clock
    // computes it for each instant as it is. Not owned; it must outlive
    // the refinement.
    const Calendar::LeapSecondClock* clock = nullptr;
    // The sky's orientation (SkyOrientation.h, TopocentricPlace.h): null
    // keeps the engine's IAU 1976 precession and IAU 1980 nutation; the
    // host's gives the IAU's current models. Not owned, as the clock.
    const SkyOrientation* orientation = nullptr;
    // A fuller lunar theory (PreciseMoon.h) for the few instants a search
    // refines last (the eclipses' contacts and maxima): null keeps the
    // engine's own. Not owned.
    const PreciseMoon* moon = nullptr;
};

} // namespace Astro
