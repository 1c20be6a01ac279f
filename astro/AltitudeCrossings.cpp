#include "astro/AltitudeCrossings.h"

#include <algorithm>
#include <cmath>

#include "astro/Object.h"
#include "astro/TopocentricPlace.h"
#include "astro/TransformCache.h"
#include "astro/Transitions.h"
#include "astro/UpwardCrossing.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// An extreme found to a second: the altitude is then within some 1e-9 rad
// of the extreme's own (it is flat there, by ω²·cos φ·t²/2).
constexpr double kExtremeToleranceDays = 1.0 / kSecondsPerDay;
// How far the apparent place's extreme lies from the culmination of the
// search's cubics: minutes, and no more than half an hour but within some
// 0.1° of a pole.
constexpr double kExtremeWindowDays = 1.0 / 24.0;
// Two refined extremes of one kind this close are one (a culmination that
// two of the search's segments both reported).
constexpr double kSameExtremeDays = 60.0 / kSecondsPerDay;
constexpr double kInverseGoldenRatio = 0.6180339887498949;

// The extreme of f within [guess − window, guess + window] by golden-section
// search; NaN value when f is not finite there.
FunctionExtreme refineExtreme(const std::function<double(double)>& f, double guessTD, bool maximum, double window)
{
    const double sign = maximum ? 1.0 : -1.0;
    auto h = [&](double t) { return sign * f(t); };
    double a = guessTD - window;
    double b = guessTD + window;
    double c = b - kInverseGoldenRatio * (b - a);
    double d = a + kInverseGoldenRatio * (b - a);
    double hc = h(c);
    double hd = h(d);
    while (b - a > kExtremeToleranceDays && std::isfinite(hc) && std::isfinite(hd)) {
        if (hc > hd) {
            b = d;
            d = c;
            hd = hc;
            c = b - kInverseGoldenRatio * (b - a);
            hc = h(c);
        } else {
            a = c;
            c = d;
            hc = hd;
            d = a + kInverseGoldenRatio * (b - a);
            hd = h(d);
        }
    }
    const bool atC = hc > hd;
    return {atC ? c : d, sign * (atC ? hc : hd), maximum};
}

// The one upward zero of g in the stretch [a, b] on which g(a) < 0 <= g(b)
// and g is monotonic (UpwardCrossing.h's closing in, on offsets from a, which
// keep every digit of the small steps at the end); NaN when the budget ran
// out or g was not finite.
double closeIn(const std::function<double(double)>& g, double a, double ga, double b, double gb,
               const PreciseOptions& options)
{
    int budget = options.maxEvaluationsPerEvent;
    const UpwardCrossing crossing = closeInOnUpwardCrossing([&](double offset) { return g(a + offset); }, 0.0, ga,
                                                            b - a, gb, options.toleranceSeconds / kSecondsPerDay,
                                                            budget);
    return crossing ? a + crossing.at : Math::kNaN;
}

} // namespace

std::vector<AltitudeCrossing> findLevelCrossings(const std::function<double(double)>& f, double startTD,
                                                 double endTD, const std::vector<double>& levels,
                                                 const std::vector<std::pair<double, bool>>& extremeGuesses,
                                                 double extremeWindowDays, const PreciseOptions& options,
                                                 std::vector<FunctionExtreme>* extremes)
{
    std::vector<AltitudeCrossing> crossings;
    if (!(endTD > startTD)) {
        return crossings;
    }
    // The knots: the span's ends and every extreme between them, so that f
    // is monotonic from each knot to the next.
    std::vector<FunctionExtreme> found;
    for (const auto& [guessTD, maximum] : extremeGuesses) {
        const FunctionExtreme extreme = refineExtreme(f, guessTD, maximum, extremeWindowDays);
        const bool seen = std::any_of(found.begin(), found.end(), [&](const FunctionExtreme& other) {
            return other._maximum == extreme._maximum &&
                   std::fabs(other._julianDateTD - extreme._julianDateTD) < kSameExtremeDays;
        });
        if (!seen && std::isfinite(extreme._value)) {
            found.push_back(extreme);
        }
    }
    std::sort(found.begin(), found.end(), [](const FunctionExtreme& a, const FunctionExtreme& b) {
        return a._julianDateTD < b._julianDateTD;
    });
    if (extremes) {
        *extremes = found;
    }
    struct Knot {
        double t;
        double value;
    };
    std::vector<Knot> knots{{startTD, f(startTD)}};
    for (const FunctionExtreme& extreme : found) {
        if (extreme._julianDateTD > startTD && extreme._julianDateTD < endTD) {
            knots.push_back({extreme._julianDateTD, extreme._value});
        }
    }
    knots.push_back({endTD, f(endTD)});

    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        const Knot& a = knots[i];
        const Knot& b = knots[i + 1];
        if (!std::isfinite(a.value) || !std::isfinite(b.value)) {
            break;
        }
        for (const double level : levels) {
            const bool belowAtA = a.value < level;
            if (belowAtA == (b.value < level)) {
                continue;
            }
            // g rises through zero at the crossing, whichever way f goes.
            const double sign = belowAtA ? 1.0 : -1.0;
            const auto g = [&](double t) { return sign * (f(t) - level); };
            const double ga = sign * (a.value - level);
            const double gb = sign * (b.value - level);
            const double crossingTD = ga == 0.0 ? a.t : closeIn(g, a.t, ga, b.t, gb, options);
            if (crossingTD >= startTD && crossingTD < endTD) {
                crossings.push_back({level, belowAtA, crossingTD});
            }
        }
    }
    std::stable_sort(crossings.begin(), crossings.end(), [](const AltitudeCrossing& x, const AltitudeCrossing& y) {
        return x._julianDateTD < y._julianDateTD;
    });
    return crossings;
}

std::optional<std::vector<AltitudeCrossing>> findAltitudeCrossings(Object* body, Object* viewer,
                                                                   const std::vector<double>& altitudes,
                                                                   double startTD, double endTD,
                                                                   const PreciseOptions& options)
{
    TopocentricPlace place(body, viewer, options.clock);
    if (!place.isAvailable()) {
        return std::nullopt;
    }
    if (!(endTD > startTD) || altitudes.empty()) {
        return std::vector<AltitudeCrossing>{};
    }

    // The documented search's culminations as guesses for the extremes, from
    // samples a step beyond the span on either side, so that an extreme just
    // inside an end is reported by a segment of its own.
    const double interval = std::min(body->getRiseSetSampleInterval(), (endTD - startTD) * 0.25);
    TransformCache cache;
    if (enableRelativity()) {
        cache.enableRelativity(Retainer<Object>(viewer));
    }
    ViewingSamples samples;
    std::vector<std::pair<double, bool>> guesses;
    if (samples.getSamples(body, viewer, startTD - interval, endTD + interval, interval, cache, nullptr)) {
        Transitions culminations;
        bool upAtStart = false;
        culminations.getFromSamples(samples, 0.0, -1, upAtStart, false);
        for (const Transition& event : culminations) {
            if (event._type == Transit || event._type == LowerTransit) {
                guesses.emplace_back(event._julianDateTD, event._type == Transit);
            }
        }
    }
    return findLevelCrossings([&](double t) { return place.at(t).altitude; }, startTD, endTD, altitudes, guesses,
                              kExtremeWindowDays, options);
}

} // namespace Astro
