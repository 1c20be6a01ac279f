// The planets of a local day: for Mercury to Neptune, the rises, sets and
// meridian transits of the day, how each appears at the day's end
// (magnitude, elongation, phase), and when each can be seen tonight. The
// one entry point for the host's `planets` listing (and any other caller),
// as DayRecords.h is for the Sun and the Moon; like it, it is given the day
// and the place and looks up neither.
//
//   const Widget::Outcome<Widget::PlanetsOfDay> planets =
//       Widget::planetsOfLocalDay({.day = Calendar::localDayOfInstant(*zone, nowTD), .location = place,
//                                  .clock = Widget::systemPreciseClock().get()});
//
// Everything is precise, on the request's leap-second clock:
// - rises and sets: the centre at a geometric topocentric altitude of
//   −34′ (the almanacs' refraction at the horizon; a planet's disc, under
//   a minute of arc, is taken as a point); transits: meridian passages;
// - tonight: from half a day after the day's first instant (local noon, or
//   an hour from it on a day whose offset changes) to half a day after the
//   next day's. It is dark while the Sun's centre is below −12° (nautical
//   twilight's end), and a planet can be seen while it is above its
//   rise/set altitude in the dark and is at least as bright as the limit
//   (its magnitude at the day's end).
#pragma once

#include <optional>
#include <vector>

#include "astro/Planet.h"
#include "astro/PlanetAspect.h"
#include "astro/SkySpans.h"
#include "astro/Transitions.h"
#include "calendar/LocalDay.h"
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

// When tonight a planet is up in the dark: from dusk on (the evening
// sky), from dusk to dawn (all night), until dawn (the morning sky); one
// up only in between belongs to the end of the night its span is nearer.
// None when it is not up in the dark at all.
enum class PlanetSky { evening, allNight, morning, none };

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
    // Judged by when it is up in the dark, whatever its side of the Sun.
    PlanetSky sky = PlanetSky::none;
};

// The sky of spans up in the dark, within tonight's dark spans.
PlanetSky planetSky(const std::vector<Astro::SkySpan>& upInTheDark, const std::vector<Astro::SkySpan>& dark);

struct PlanetsOfDay {
    Calendar::LocalDay day;
    ObserverLocation location;
    double magnitudeLimit = kDefaultMagnitudeLimit;
    // Tonight's window and its dark spans (the Sun below −12°).
    Astro::SkySpan tonight{0.0, 0.0};
    std::vector<Astro::SkySpan> dark;
    // Mercury to Neptune, in order from the Sun.
    std::vector<PlanetOfDay> planets;
};

struct PlanetsRequest {
    Calendar::LocalDay day;
    ObserverLocation location;
    double magnitudeLimit = kDefaultMagnitudeLimit;
    // The system's (PreciseClock.h); null takes ΔT from the documented
    // polynomial. Not owned.
    const Calendar::LeapSecondClock* clock = nullptr;
};

// Failures: daySkipped, coefficientFileMissing, coefficientFileDamaged (a
// file without all eight planets among them), preciseUnavailable.
Outcome<PlanetsOfDay> planetsOfLocalDay(const PlanetsRequest& request);

} // namespace Widget
