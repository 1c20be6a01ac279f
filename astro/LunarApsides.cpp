#include "astro/LunarApsides.h"

#include <cmath>

#include "astro/Luna.h"
#include "astro/Minimiser.h"
#include "astro/PreciseMoon.h"

namespace Astro {

namespace {

// Sampling every six hours finds every turning point: two perigees or two
// apogees lie 25 to 30 days apart, and a perigee and the next apogee some
// two weeks.
constexpr double kSampleDays = 0.25;
constexpr double kSettledDays = 1e-6; // 0.09 s
// The search takes some 30 evaluations.
constexpr int kEvaluationsPerApsis = 100;

double distanceKm(double julianDateTT)
{
    double longitude = 0.0, latitude = 0.0, metres = 0.0;
    Earth::Luna::calcLunaLocation(julianDateTT, longitude, latitude, metres);
    return metres / 1000.0;
}

// The engine's theory puts each extreme within some ten minutes of the
// fuller theory's; the fuller theory less the engine's is a few km that
// change smoothly over hours, so a parabola through three of its values
// carries the engine's distance to the fuller theory's within the window.
constexpr double kCorrectionHalfWidthDays = 0.01;
constexpr double kRefinedSettledDays = 1e-7; // 9 ms

// The extreme of the precise theory's distance near guessTT: its instant
// and distance, km (not finite where the fuller theory's distance is
// not). Three places of the fuller theory; the search itself runs on the
// engine's.
LunarApsis refined(const PreciseMoon& moon, bool perigee, double guessTT)
{
    const double h = kCorrectionHalfWidthDays;
    const auto correction = [&](double t) { return moon.geocentricJ2000Km(t).length() - distanceKm(t); };
    const double before = correction(guessTT - h), middle = correction(guessTT), after = correction(guessTT + h);
    const auto corrected = [&](double t) {
        const double x = (t - guessTT) / h;
        return distanceKm(t) + middle + 0.5 * x * (after - before) + 0.5 * x * x * (after - 2.0 * middle + before);
    };
    const double sign = perigee ? 1.0 : -1.0;
    int budget = kEvaluationsPerApsis;
    const WindowSearchResult least = findMinimum([&](double t) { return sign * corrected(t); },
                                                 {guessTT - h, 2.0 * h, kRefinedSettledDays}, budget);
    const double t = least ? least.at : guessTT;
    return {perigee, t, corrected(t)};
}

} // namespace

std::vector<LunarApsis> lunarApsides(double startTT, double endTT, const PreciseMoon* precise,
                                     std::vector<LunarApsisGaveUp>* gaveUp)
{
    std::vector<LunarApsis> apsides;
    if (!(endTT > startTT) || !std::isfinite(endTT - startTT)) {
        return apsides;
    }
    double t0 = startTT - kSampleDays, t1 = startTT;
    double d0 = distanceKm(t0), d1 = distanceKm(t1);
    for (double t2 = t1 + kSampleDays; t1 < endTT + kSampleDays; t2 += kSampleDays) {
        const double d2 = distanceKm(t2);
        const bool minimum = d1 < d0 && d1 <= d2;
        const bool maximum = d1 > d0 && d1 >= d2;
        if (minimum || maximum) {
            const double sign = minimum ? 1.0 : -1.0;
            int budget = kEvaluationsPerApsis;
            const WindowSearchResult least
                = findMinimum([&](double x) { return sign * distanceKm(x); }, {t0, t2 - t0, kSettledDays}, budget);
            const double t = least.at;
            // Near the span's ends, only an apsis that may lie inside it.
            const bool mayBeInSpan = t2 >= startTT && t0 < endTT;
            if (searchGaveUp(least.status) && gaveUp && mayBeInSpan) {
                gaveUp->push_back({minimum, t1, least.status});
            }
            if (least) {
                const LunarApsis apsis
                    = precise ? refined(*precise, minimum, t) : LunarApsis{minimum, t, distanceKm(t)};
                if (!std::isfinite(apsis.julianDateTT) || !std::isfinite(apsis.distanceKm)) {
                    if (gaveUp && mayBeInSpan) {
                        gaveUp->push_back({minimum, t, SearchStatus::notFinite});
                    }
                } else if (apsis.julianDateTT >= startTT && apsis.julianDateTT < endTT) {
                    apsides.push_back(apsis);
                }
            }
        }
        t0 = t1, d0 = d1;
        t1 = t2, d1 = d2;
    }
    return apsides;
}

} // namespace Astro
