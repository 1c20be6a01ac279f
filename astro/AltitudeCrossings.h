#pragma once

// Every instant at which a body's altitude crosses given altitudes within a
// span, however briefly: the Sun's twilight (Twilight.h), golden and blue
// hour and any altitude a caller names.
//
// Why not the hourly search alone. Its cubics through hourly altitudes are
// some 10" off near a culmination, so a threshold that the body passes by a
// few arcseconds at its highest or lowest (a night of a few minutes below
// −18° at 48.6° S in December, a Sun that just clears +6° at noon at 60.6° N
// in winter) is stepped over. Here the search's culminations serve only as
// guesses for the altitude's extremes: each extreme is found precisely
// (Brent's method on the apparent place), and between two
// neighbouring extremes the altitude is monotonic, so each threshold is
// crossed there at most once, and exactly when the values at the two ends lie
// on either side of it. Each such crossing is then closed in on within that
// stretch (closeInOnUpwardCrossing, UpwardCrossing.h: the Illinois variant of
// regula falsi).
//
// Altitudes are the apparent, geometric (unrefracted), topocentric altitude
// of the body's centre (TopocentricPlace.h), radians. Dates are Julian dates
// TD. Limits: an extreme must lie within an hour of a culmination the search
// reports; near a pole, where the two daily extremes merge and vanish (within
// some 0.1° of it), a wobble of the altitude smaller than the cubics show is
// taken as monotonic.

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "astro/PreciseOptions.h"
#include "astro/UpwardCrossing.h"

namespace Astro {

class Object;

struct AltitudeCrossing {
    double _altitude;     // the threshold crossed, radians (one of those asked for, as given)
    bool _rising;         // climbing through it; sinking otherwise
    double _julianDateTD; // the instant
};

// A crossing that the search could not give: why (UpwardCrossing::Status,
// budgetSpent or notFinite), and the stretch it was looked for in. A
// crossing of a stretch whose ends lie on either side of the level is
// known to be there; when a knot's value is not finite, each level is
// given up both ways from that knot to the span's end, unsearched.
struct AltitudeCrossingGaveUp {
    double _altitude; // the threshold, radians, as given
    bool _rising;     // climbing through it; sinking otherwise
    UpwardCrossing::Status _status;
    double _afterTD, _beforeTD; // the stretch
};

// One extreme of a function of time, as found: where, its value, and
// whether it is a maximum.
struct FunctionExtreme {
    double _julianDateTD;
    double _value;
    bool _maximum;
};

// The search over any continuous function of time (a body's altitude in the
// sky; synthetic functions in the tests).
struct LevelSearch {
    double startTD = 0.0;
    double endTD = 0.0;
    std::vector<double> levels;
    // Instants near which the function has a maximum (true) or a minimum
    // (false): every extreme inside (startTD, endTD) must lie within
    // extremeWindowDays of one of them.
    std::vector<std::pair<double, bool>> extremeGuesses;
    double extremeWindowDays = 1.0 / 24.0;
    // How far beyond the function's value at a guessed extreme the true
    // extreme may lie. A guess with no level within this beyond its value
    // (above it for a maximum, below for a minimum) is taken as its knot as
    // it stands, one evaluation: no level can be crossed between it and the
    // true extreme. Infinite (the default): every guess is refined.
    double extremeMargin = INFINITY;
    // First guesses of crossings (a level, its direction, an instant near
    // it), as the hourly search finds them where it can: a crossing with a
    // guess in its stretch is solved from it, some four evaluations; any
    // other from its stretch's ends, some twelve. The answer is the same
    // crossing either way, to the tolerance.
    std::vector<AltitudeCrossing> crossingGuesses;
    PreciseOptions options;
};

// The extreme of f within [guessTD − windowDays, guessTD + windowDays], to
// a second; some eight evaluations where f is smooth, as an altitude is.
// NaN value when f is not finite there.
FunctionExtreme findExtremeNear(const std::function<double(double)>& f, double guessTD, bool maximum,
                                double windowDays);

// Each guessed extreme that a level comes near is refined to a second
// (Brent's method); between the extremes, and the span's ends, the function
// is taken as monotonic (as far as any level is concerned).
// Every crossing of each level in [startTD, endTD), ascending by date (at
// equal dates in the order of `levels`); a crossing is found to
// PreciseOptions::toleranceSeconds within
// PreciseOptions::maxEvaluationsPerEvent evaluations, one budget for all
// the searches of one crossing. One that runs out, or meets a value that
// is not finite, is put in `gaveUp` when it is given, never among the
// crossings. A value that is not finite at a knot ends the search with
// what was found before it (and gives up the rest of the span). The
// extremes, refined or as guessed, are put in `extremes` when it is given.
std::vector<AltitudeCrossing> findLevelCrossings(const std::function<double(double)>& f, const LevelSearch& search,
                                                 std::vector<FunctionExtreme>* extremes = nullptr,
                                                 std::vector<AltitudeCrossingGaveUp>* gaveUp = nullptr);

// Every crossing of each of `altitudes` (radians) by the body's apparent
// altitude in [startTD, endTD), ascending by date; the searches that gave
// up in `gaveUp` when it is given (findLevelCrossings). The coefficient file
// must be open. nullopt when the graph offers no apparent place; an empty
// or reversed span gives none.
std::optional<std::vector<AltitudeCrossing>>
findAltitudeCrossings(Object* body, Object* viewer, const std::vector<double>& altitudes, double startTD, double endTD,
                      const PreciseOptions& options = {}, std::vector<AltitudeCrossingGaveUp>* gaveUp = nullptr);

} // namespace Astro
