// The planets of a local day: for Mercury to Neptune, the rises, sets and
// meridian transits of the day, how each appears at the midnight that
// ends it (magnitude, elongation, phase), and when each can be seen
// tonight. The one entry point for the host's `planets` listing (and any
// other caller), as DayRecords.h is for the Sun and the Moon.
//
//   const Widget::Outcome<Widget::PlanetsOfDay> day = Widget::planetsOfLocalDay({.instantTD = nowTD});
//
// The local day is that of the application time zone, as for the records
// (localMidnightTD to nextLocalMidnightTD of the instant). Everything is
// precise, on the system's leap-second clock (PreciseClock.h):
// - rises and sets: the centre at a geometric topocentric altitude of
//   −34′ (the almanacs' refraction at the horizon; a planet's disc, under
//   a minute of arc, is taken as a point); transits: meridian passages;
// - tonight: from local noon of the day to local noon of the next (a day
//   on which the offset changes moves the second noon by its hour). It is
//   dark while the Sun's centre is below −12° (nautical twilight's end), and
//   a planet can be seen while it is above its rise/set altitude in the
//   dark and is at least as bright as the limit (its magnitude at the
//   midnight that ends the day).
#pragma once

#include <optional>
#include <vector>

#include "astro/Planet.h"
#include "astro/PlanetAspect.h"
#include "astro/SkySpans.h"
#include "astro/Transitions.h"
#include "widget/DayRecords.h"

namespace Widget {

// The planets' rise/set altitude and the Sun's altitude of darkness,
// degrees.
inline constexpr double kPlanetRiseSetAltitudeDegrees = -34.0 / 60.0;
inline constexpr double kDarkSunAltitudeDegrees = -12.0;
// The default magnitude limit: what the eye reaches near the horizon
// at the end of nautical twilight, about a magnitude short of a dark
// sky's 6 (Uranus, at 5.7, needs a darker sky or binoculars).
inline constexpr double kDefaultMagnitudeLimit = 5.0;

struct PlanetOfDay {
    Astro::Planet planet;
    // Rise, Set and Transit of the local day, ascending, Julian dates TD.
    Astro::Transitions events;
    // Whether it is above its rise/set altitude at the day's start.
    bool upAtStart = false;
    // At the midnight that ends the day.
    Astro::PlanetAspect aspect;
    // Tonight's spans with it up in the dark (whatever its brightness).
    std::vector<Astro::SkySpan> upInTheDark;
    // Whether it can be seen tonight: up in the dark and bright enough.
    bool visibleTonight = false;
};

struct PlanetsOfDay {
    double localMidnightTD = 0.0; // the day's start, Julian date TD
    double localDayEndTD = 0.0;   // the next local midnight
    ObserverLocation location;
    double magnitudeLimit = kDefaultMagnitudeLimit;
    // Tonight's window and its dark spans (the Sun below −12°).
    Astro::SkySpan tonight{0.0, 0.0};
    std::vector<Astro::SkySpan> dark;
    // Mercury to Neptune, in order from the Sun.
    std::vector<PlanetOfDay> planets;
};

struct PlanetsRequest {
    // Any instant of the wanted local day, Julian date TD.
    double instantTD = 0.0;
    // None: the location stored in the shared settings.
    std::optional<ObserverLocation> location = std::nullopt;
    double magnitudeLimit = kDefaultMagnitudeLimit;
};

// Failures: those of storedLocation, coefficientFileMissing,
// coefficientFileDamaged (a file without all eight planets among them).
Outcome<PlanetsOfDay> planetsOfLocalDay(const PlanetsRequest& request);

} // namespace Widget
