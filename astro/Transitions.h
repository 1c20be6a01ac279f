#pragma once

// Rise, set and culmination search: a body's position in the observer's
// horizon frame is sampled at a fixed step (one hour), a cubic is fitted
// through each run of four consecutive altitudes, and the cubics are solved
// in closed form for the threshold crossings (rise, set) and the extremes
// (upper and lower transit). No iterative refinement, no further evaluation
// of the ephemeris. All dates are Julian dates TD.

#include <cstdint>
#include <vector>

namespace Astro {

class Object;
class TransformCache;

enum TransitionType : std::int32_t {
    LowerTransit = 0, // the altitude passes through a minimum
    Rise = 1,         // the altitude crosses the threshold upwards
    Transit = 2,      // the altitude passes through a maximum
    Set = 3,          // the altitude crosses the threshold downwards
};

// Rise and set are the two odd values.
inline bool isRiseOrSet(TransitionType type)
{
    return (static_cast<std::int32_t>(type) | 2) == 3;
}

struct Transition {
    TransitionType _type;
    double _julianDateTD;
};

// One position sample of a body as seen by an observer.
struct ViewingSample {
    double _julianDateTD;
    float _azimuth;   // radians from north through east, atan2(x, z) in the observer frame
    float _altitude;  // radians above the observer's horizon plane
    float _magnitude; // apparent magnitude; NaN when no illuminator was given
};

class ViewingSamples : public std::vector<ViewingSample> {
public:
    // Appends samples of `object` seen by `viewer` (never clears first): with
    // n = ⌈(endTD − startTD) / interval⌉ and d = (endTD − startTD) / n, from
    // startTD − d while the date, advanced by repeated addition of d, stays
    // below endTD + d. Positions come from cache.getTransformFromObject(object,
    // viewer, t, 1e-4, false). Magnitudes are computed only when
    // `illuminator` is given. Returns false (appending nothing) only when
    // n < −2; a zero-length span takes no sample and returns true.
    bool getSamples(Object* object, Object* viewer, double startTD, double endTD, double interval,
                    TransformCache& cache, Object* illuminator);

    // getSamples for two objects at once (no illuminator): the same dates,
    // taken date by date through one cache, each object's sample at a date
    // right after the other's. What their chains to the viewer share at
    // that date (the viewer's frames: the true equator, the Earth's
    // rotation) is then computed once, where one object after the other
    // would compute it twice (the cache keeps one date per object). Each
    // gets the samples getSamples would give it alone, to the bit: a cache
    // hands back what it computed for the same date.
    static bool getSamplesOfBoth(ViewingSamples& first, Object* firstObject, ViewingSamples& second,
                                 Object* secondObject, Object* viewer, double startTD, double endTD, double interval,
                                 TransformCache& cache);
};

class Transitions : public std::vector<Transition> {
public:
    // Replaces the contents with the events found in `samples` (ascending by
    // date), keeps the earliest `maxCount` of them (a negative count keeps
    // all), and sets `upAtStart` to whether sample 1 (the span's start) is at
    // or above `threshold` (radians). The segments examined run from sample 1
    // to sample N − 2; an event exactly at a sample belongs to the segment
    // starting there. `riseSetOnly` skips the culminations. Returns false
    // (empty list, upAtStart false) when there are three samples or fewer.
    bool getFromSamples(const ViewingSamples& samples, double threshold, int maxCount, bool& upAtStart,
                        bool riseSetOnly);
};

// The whole search over [startTD, endTD]: `interval` 0 takes the object's
// getRiseSetSampleInterval(); an interval longer than a quarter of the span
// is shortened to the quarter, so any positive span has at least four
// segments. The sampling runs one interval past endTD so the last segment has
// its fourth sample. Returns false when sampling failed (outputs untouched),
// otherwise the result of Transitions::getFromSamples.
bool getTransitions2(Object* viewer, Object* object, double threshold, double startTD, double endTD, int maxCount,
                     TransformCache& cache, Transitions& transitions, bool& upAtStart, double interval,
                     bool riseSetOnly);

// Real roots of a·x³ + b·x² + c·x + d = 0 (Numerical Recipes' trigonometric
// and Cardano forms). Returns their number (0 to 3) in `roots`, not sorted;
// a = 0 falls back to the quadratic.
int solveCubic(double a, double b, double c, double d, double roots[3]);

// Real roots of a·x² + b·x + c = 0 in the cancellation-free form: q/a, then
// c/q. Returns their number (0 to 2); a = 0 gives the one root −c/b.
int solveQuadratic(double a, double b, double c, double roots[2]);

} // namespace Astro
