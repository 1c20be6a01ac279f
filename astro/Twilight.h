#pragma once

// The Sun's civil, nautical and astronomical twilight: the instants at which
// the Sun's centre stands 6°, 12° and 18° below the horizon, by its
// apparent, geometric (unrefracted) topocentric altitude (TopocentricPlace.h)
// — the definitions almanacs use. Dawn when the Sun climbs through the
// altitude, dusk when it sinks through it.
//
// The crossings are found by AltitudeCrossings.h, each however short (a
// night of minutes below −18°); a day on which the Sun never reaches an
// altitude (a white night for astronomical or nautical twilight, a polar day
// or night) simply has no event of that kind.
// Dates are Julian dates TD.

#include <cstdint>
#include <optional>
#include <vector>

#include "astro/PreciseOptions.h"
#include "astro/UpwardCrossing.h"

namespace Astro {

class Object;

enum TwilightType : std::int32_t {
    CivilDawn = 0,
    CivilDusk = 1,
    NauticalDawn = 2,
    NauticalDusk = 3,
    AstronomicalDawn = 4,
    AstronomicalDusk = 5,
};

struct TwilightEvent {
    TwilightType _type;
    double _julianDateTD;
};

// A twilight event that the search could not give (AltitudeCrossingGaveUp,
// AltitudeCrossings.h): budgetSpent or notFinite, and the stretch it was
// looked for in. Not the same as a day without the event.
struct TwilightGaveUp {
    TwilightType _type;
    UpwardCrossing::Status _status;
    double _afterTD, _beforeTD;
};

// "civilDawn", "civilDusk", "nauticalDawn", "nauticalDusk",
// "astronomicalDawn", "astronomicalDusk"; "" for any other value.
const char* twilightTypeName(TwilightType type);

// The altitude of the Sun's centre for the type, radians: −6°, −12° or −18°
// (NaN for any other value).
double twilightAltitude(TwilightType type);

// Every twilight event of the Sun in [startTD, endTD), ascending by date. For
// a local day pass the span of the day's Sun record
// (RiseSetData::getTransitionsStartDateTD and ...EndDateTD). The coefficient
// file must be open. nullopt when the graph offers no apparent place; an
// empty or reversed span gives no events. The searches that gave up go to
// `gaveUp` when it is given, in the order found.
std::optional<std::vector<TwilightEvent>> findTwilight(Object* sun, Object* viewer, double startTD, double endTD,
                                                       const PreciseOptions& options = {},
                                                       std::vector<TwilightGaveUp>* gaveUp = nullptr);

} // namespace Astro
