#include "astro/AltitudeCrossings.h"

#include <algorithm>
#include <cmath>

#include "astro/Object.h"
#include "astro/PlaceSamples.h"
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
// How much higher (or lower) the altitude's extreme may stand than the
// altitude at the cubics' culmination: half a degree is the altitude's
// curvature (ω²·cos φ·t²/2) over twenty minutes; the cubics are minutes off.
constexpr double kExtremeMargin = 0.5 * Math::kRadiansPerDegree;
// Two refined extremes of one kind this close are one (a culmination that
// two of the search's segments both reported).
constexpr double kSameExtremeDays = 60.0 / kSecondsPerDay;
// The secant's second point and the scan's step from a crossing's guess, as
// the precise almanac takes them (PreciseTransitions.cpp): the guess is
// seconds off where the samples show the crossing plainly.
constexpr double kFirstStepDays = 10.0 / kSecondsPerDay;
constexpr double kScanStepDays = 10.0 / 1440.0;
// The golden section's share of a stretch: (3 − √5) / 2.
constexpr double kGoldenSection = 0.3819660112501051;

} // namespace

// Brent's method (successive parabolic interpolation, golden sections where
// a parabola's step is not to be trusted; Brent, Algorithms for Minimization
// without Derivatives, 1973, ch. 5), on offsets from the guess.
FunctionExtreme findExtremeNear(const std::function<double(double)>& f, double guessTD, bool maximum, double window)
{
    const double sign = maximum ? -1.0 : 1.0; // minimise sign · f
    auto h = [&](double offset) { return sign * f(guessTD + offset); };
    const double tolerance = 0.5 * kExtremeToleranceDays;
    double a = -window, b = window;
    double x = 0.0, w = 0.0, v = 0.0;
    double hx = h(x), hw = hx, hv = hx;
    double d = 0.0, e = 0.0;
    for (int iteration = 0; iteration < 100 && std::isfinite(hx); ++iteration) {
        const double middle = 0.5 * (a + b);
        if (std::fabs(x - middle) <= 2.0 * tolerance - 0.5 * (b - a)) {
            break;
        }
        bool golden = true;
        if (std::fabs(e) > tolerance) {
            // The parabola through x, w and v.
            const double r = (x - w) * (hx - hv);
            double q = (x - v) * (hx - hw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0) {
                p = -p;
            }
            q = std::fabs(q);
            const double before = e;
            e = d;
            if (std::fabs(p) < std::fabs(0.5 * q * before) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const double u = x + d;
                if (u - a < 2.0 * tolerance || b - u < 2.0 * tolerance) {
                    d = std::copysign(tolerance, middle - x);
                }
                golden = false;
            }
        }
        if (golden) {
            e = x >= middle ? a - x : b - x;
            d = kGoldenSection * e;
        }
        const double u = std::fabs(d) >= tolerance ? x + d : x + std::copysign(tolerance, d);
        const double hu = h(u);
        if (!std::isfinite(hu)) {
            hx = hu;
            break;
        }
        if (hu <= hx) {
            (u >= x ? a : b) = x;
            v = w, hv = hw;
            w = x, hw = hx;
            x = u, hx = hu;
        } else {
            (u < x ? a : b) = u;
            if (hu <= hw || w == x) {
                v = w, hv = hw;
                w = u, hw = hu;
            } else if (hu <= hv || v == x || v == w) {
                v = u, hv = hu;
            }
        }
    }
    return {guessTD + x, sign * hx, maximum};
}

namespace {

// The one upward zero of g in the stretch [a, b] on which g(a) < 0 <= g(b)
// and g is monotonic (UpwardCrossing.h's closing in, on offsets from a, which
// keep every digit of the small steps at the end), `at` a Julian date TD.
UpwardCrossing closeIn(const std::function<double(double)>& g, double a, double ga, double b, double gb,
                       const PreciseOptions& options, int& budget)
{
    UpwardCrossing crossing = closeInOnUpwardCrossing([&](double offset) { return g(a + offset); }, 0.0, ga, b - a, gb,
                                                      options.toleranceSeconds / kSecondsPerDay, budget);
    crossing.at += a;
    return crossing;
}

// The upward zero of g in [a, b] (where it has exactly one) from a guess
// inside, by the secant steps of findUpwardCrossing kept within the stretch.
UpwardCrossing solveFrom(const std::function<double(double)>& g, double guessTD, double a, double b,
                         const PreciseOptions& options, int& budget)
{
    const double window = std::min({guessTD - a, b - guessTD, options.searchWindowDays});
    if (!(window > 0.0)) {
        return {};
    }
    return findUpwardCrossing([&](double t) { return g(t); },
                              CrossingSearch{guessTD, window, options.toleranceSeconds / kSecondsPerDay, kFirstStepDays,
                                             std::min(kScanStepDays, window)},
                              budget);
}

} // namespace

std::vector<AltitudeCrossing> findLevelCrossings(const std::function<double(double)>& f, const LevelSearch& search,
                                                 std::vector<FunctionExtreme>* extremes,
                                                 std::vector<AltitudeCrossingGaveUp>* gaveUp)
{
    const double startTD = search.startTD, endTD = search.endTD;
    const PreciseOptions& options = search.options;
    std::vector<AltitudeCrossing> crossings;
    if (!(endTD > startTD)) {
        return crossings;
    }
    // The knots: the span's ends and every extreme between them, so that f
    // is monotonic from each knot to the next.
    std::vector<FunctionExtreme> found;
    for (const auto& guess : search.extremeGuesses) {
        // Named copies: clang before 16 lets no lambda capture a structured binding.
        const double guessTD = guess.first;
        const bool maximum = guess.second;
        FunctionExtreme extreme{guessTD, f(guessTD), maximum};
        const bool levelNear = std::any_of(search.levels.begin(), search.levels.end(), [&](double level) {
            const double beyond = maximum ? level - extreme._value : extreme._value - level;
            return beyond >= 0.0 && beyond <= search.extremeMargin;
        });
        if (levelNear && std::isfinite(extreme._value)) {
            extreme = findExtremeNear(f, guessTD, maximum, search.extremeWindowDays);
        }
        const bool seen = std::any_of(found.begin(), found.end(), [&](const FunctionExtreme& other) {
            return other._maximum == extreme._maximum
                && std::fabs(other._julianDateTD - extreme._julianDateTD) < kSameExtremeDays;
        });
        if (!seen && std::isfinite(extreme._value)) {
            found.push_back(extreme);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const FunctionExtreme& a, const FunctionExtreme& b) { return a._julianDateTD < b._julianDateTD; });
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
            if (gaveUp) {
                for (const double level : search.levels) {
                    for (const bool rising : {true, false}) {
                        gaveUp->push_back({level, rising, UpwardCrossing::Status::notFinite, a.t, endTD});
                    }
                }
            }
            break;
        }
        for (const double level : search.levels) {
            const bool belowAtA = a.value < level;
            if (belowAtA == (b.value < level)) {
                continue;
            }
            // g rises through zero at the crossing, whichever way f goes.
            const double sign = belowAtA ? 1.0 : -1.0;
            const auto g = [&](double t) { return sign * (f(t) - level); };
            const double ga = sign * (a.value - level);
            const double gb = sign * (b.value - level);
            const auto guess = std::find_if(search.crossingGuesses.begin(), search.crossingGuesses.end(),
                                            [&](const AltitudeCrossing& c) {
                                                return c._altitude == level && c._rising == belowAtA
                                                    && c._julianDateTD > a.t && c._julianDateTD < b.t;
                                            });
            // One budget for the crossing: what the secant steps from a
            // guess leave, the closing in on the stretch gets.
            int budget = options.maxEvaluationsPerEvent;
            UpwardCrossing crossing;
            if (ga == 0.0) {
                crossing = {UpwardCrossing::Status::found, a.t};
            }
            if (!crossing && guess != search.crossingGuesses.end()) {
                crossing = solveFrom(g, guess->_julianDateTD, a.t, b.t, options, budget);
            }
            if (!crossing) {
                crossing = closeIn(g, a.t, ga, b.t, gb, options, budget);
            }
            if (!crossing) {
                // The stretch holds the crossing (its ends lie on either
                // side of the level) where it overlaps the span.
                if (gaveUp && a.t < endTD && b.t >= startTD) {
                    gaveUp->push_back({level, belowAtA, crossing.status, a.t, b.t});
                }
            } else if (crossing.at >= startTD && crossing.at < endTD) {
                crossings.push_back({level, belowAtA, crossing.at});
            }
        }
    }
    std::stable_sort(crossings.begin(), crossings.end(), [](const AltitudeCrossing& x, const AltitudeCrossing& y) {
        return x._julianDateTD < y._julianDateTD;
    });
    return crossings;
}

std::optional<std::vector<AltitudeCrossing>> findAltitudeCrossings(Object* body, Object* viewer,
                                                                   const std::vector<double>& altitudes, double startTD,
                                                                   double endTD, const PreciseOptions& options,
                                                                   std::vector<AltitudeCrossingGaveUp>* gaveUp)
{
    TopocentricPlace place(body, viewer, options.clock, options.orientation);
    if (!place.isAvailable()) {
        return std::nullopt;
    }
    if (!(endTD > startTD) || altitudes.empty()) {
        return std::vector<AltitudeCrossing>{};
    }

    // The documented search's culminations as guesses for the extremes, from
    // samples a step beyond the span on either side, so that an extreme just
    // inside an end is reported by a segment of its own; the samples are
    // the apparent place's, which its knots make cheap.
    const double interval = std::min(body->getRiseSetSampleInterval(), (endTD - startTD) * 0.25);
    ViewingSamples samples;
    LevelSearch search{startTD, endTD, altitudes, {}, kExtremeWindowDays, kExtremeMargin, {}, options};
    if (appendPlaceSamples(place, startTD - interval, endTD + interval, interval, samples)) {
        // Each altitude's own cubic roots guess the crossings the samples
        // show; one of them may serve to guess the extremes (its
        // culminations do not depend on the threshold).
        for (std::size_t i = 0; i < altitudes.size(); ++i) {
            Transitions found;
            bool upAtStart = false;
            found.getFromSamples(samples, altitudes[i], -1, upAtStart, i != 0);
            for (const Transition& event : found) {
                if (event._type == Transit || event._type == LowerTransit) {
                    search.extremeGuesses.emplace_back(event._julianDateTD, event._type == Transit);
                } else {
                    search.crossingGuesses.push_back({altitudes[i], event._type == Rise, event._julianDateTD});
                }
            }
        }
    }
    return findLevelCrossings([&](double t) { return place.at(t).altitude; }, search, nullptr, gaveUp);
}

} // namespace Astro
