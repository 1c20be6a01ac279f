// The eclipses of a span of years: every lunar eclipse (its contacts and
// magnitudes, the same for everyone, with the Moon's altitude at the
// greatest eclipse for the observer) and every solar eclipse the observer
// can see (the local contacts, magnitude, obscuration, the Sun's
// altitude), the one entry point for the host's `eclipses` listing.
//
// Everything on the request's leap-second clock; the lunar eclipses'
// instants come out with their scales (Calendar::Instant), the solar
// eclipses' as Julian dates TD on the engine's scale (UTC plus the
// documented ΔT).
// The caller gives the span's first instant (a local day's, say) and the
// place; nothing here looks them up.
#pragma once

#include <vector>

#include "astro/LunarEclipse.h"
#include "astro/SolarEclipse.h"
#include "calendar/Instant.h"
#include "widget/DayRecords.h"

namespace Widget {

struct LunarEclipseSeen {
    // As the lunar theory gives it: its instants Julian dates TT.
    Astro::LunarEclipse eclipse;
    // The same instants with their scales (no instant for a contact the
    // eclipse lacks).
    Calendar::Instant maximum;
    Calendar::Instant penumbralBegin, partialBegin, totalBegin;
    Calendar::Instant totalEnd, partialEnd, penumbralEnd;
    // The Moon's geometric topocentric altitude at the greatest eclipse,
    // radians, and whether it is then above its rise/set altitude.
    double moonAltitudeAtMaximum = 0.0;
    bool moonUpAtMaximum = false;
};

struct Eclipses {
    double startTD = 0.0;
    double endTD = 0.0;
    ObserverLocation location;
    std::vector<LunarEclipseSeen> lunar;
    std::vector<Astro::LocalSolarEclipse> solar;
    // The eclipses whose search gave up, near which instant (Julian date TD
    // on the engine's scale): not eclipses, and not the same as none.
    std::vector<Astro::WindowSearchGaveUp> lunarGaveUp;
    std::vector<Astro::WindowSearchGaveUp> solarGaveUp;
};

struct EclipsesRequest {
    // The span's first instant, Julian date TD.
    double startTD = 0.0;
    // Years of 365.25 days from it, 1 to 100.
    int years = 5;
    ObserverLocation location;
    // The precise path's clock (the system's: PreciseClock.h; null: ΔT
    // from the documented polynomial). Not owned.
    const Calendar::LeapSecondClock* clock = nullptr;
};

// Failures: coefficientFileMissing, coefficientFileDamaged,
// preciseUnavailable.
Outcome<Eclipses> eclipsesOfYears(const EclipsesRequest& request);

} // namespace Widget
