

#include "astro/AstronomicalConstants.h"
#include "astro/BracketedRoot.h"
#include "astro/Luna.h"
#include "astro/Minimiser.h"
#include "astro/PreciseMoon.h"
#include "astro/MoonPhase.h"
#include "astro/SolarEclipse.h"
#include "astro/TopocentricPlace.h"
#include "toolbox/MathConstants.h"
#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

using Math::kNaN;
using Math::kPi;
using Math::kRadiansPerDegree;
// At a new moon farther than this from the ecliptic no one sees an
// eclipse: the discs' semi-diameters (0.55° together at most) and the
// Moon's parallax (0.95°), with a margin.
constexpr double kNoEclipseLatitude = 1.7 * kRadiansPerDegree;
// Around the new moon the local eclipse is looked for within this, days
// (the topocentric conjunction lies within some three hours of the
// geocentric one), sampled at this step.
constexpr double kSearchDays = 0.25;
constexpr double kStepDays = 15.0 / 1440.0;
constexpr double kSettledDays = 1e-7; // 9 ms
// The maximum's search takes some 30 evaluations, each contact's some 25:
// twice what an eclipse needs.
constexpr int kEvaluationsPerEclipse = 300;

struct Discs {
    double apart;   // the centres, radians
    double sun;     // semi-diameters, radians
    double moon;
    double sunAltitude;
    double sunRiseSetAltitude;
};

class LocalSky {
public:
    LocalSky(Object* sun, Object* moon, Object* viewer, const PreciseOptions& options)
        : _sun(sun, viewer, options.clock, options.orientation), _moon(moon, viewer, options.clock, options.orientation)
    {
    }
    bool isAvailable() const { return _sun.isAvailable() && _moon.isAvailable(); }

    Discs at(double julianDateTD)
    {
        const TopocentricPlace::Position s = _sun.at(julianDateTD);
        const TopocentricPlace::Position m = _moon.at(julianDateTD);
        return {angleBetween(s.direction, m.direction),
                std::asin(kSunRadiusMetres / (s.distance * kMetresPerAU)),
                std::asin(Earth::Luna::radius / (m.distance * kMetresPerAU)), s.altitude,
                _sun.riseSetAltitude(julianDateTD)};
    }

private:
    TopocentricPlace _sun;
    TopocentricPlace _moon;
};

// The fraction of a disc of radius r1 that one of radius r2 covers, their
// centres d apart.
double coveredFraction(double r1, double r2, double d)
{
    if (d >= r1 + r2) {
        return 0.0;
    }
    if (d <= std::fabs(r1 - r2)) {
        return std::min(1.0, (r2 * r2) / (r1 * r1));
    }
    const double a1 = std::acos(std::clamp((d * d + r1 * r1 - r2 * r2) / (2.0 * d * r1), -1.0, 1.0));
    const double a2 = std::acos(std::clamp((d * d + r2 * r2 - r1 * r1) / (2.0 * d * r2), -1.0, 1.0));
    const double lens = r1 * r1 * (a1 - std::sin(2.0 * a1) / 2.0) + r2 * r2 * (a2 - std::sin(2.0 * a2) / 2.0);
    return lens / (kPi * r1 * r1);
}

// How far the engine's theory leaves a contact or a maximum from the
// fuller one's: seconds (25 s at a glancing contact); the window is
// widened once where it holds none.
constexpr double kRefineHalfWindowDays = 60.0 / 86400.0;

// The contacts and the maximum found on the engine's lunar theory, solved
// again on the fuller one (PreciseOptions::moon), each from its own
// instant: some eight places a contact, twenty for the maximum. A contact
// the fuller theory does not bear out near its instant keeps it. found, or
// the status of the first search that gave up.
SearchStatus refineOnTheFullerTheory(Object* sun, Object* moon, Object* viewer, const PreciseOptions& options,
                                     LocalSolarEclipse& e)
{
    SearchStatus failed = SearchStatus::found;
    const auto note = [&](SearchStatus status) {
        if (failed == SearchStatus::found && searchGaveUp(status)) {
            failed = status;
        }
    };
    TopocentricPlace sunPlace(sun, viewer, options.clock, options.orientation);
    TopocentricPlace moonPlace(moon, viewer, options.clock, options.orientation, options.moon);
    const auto discs = [&](double t) {
        const TopocentricPlace::Position s = sunPlace.at(t);
        const TopocentricPlace::Position m = moonPlace.at(t);
        return Discs{angleBetween(s.direction, m.direction), std::asin(kSunRadiusMetres / (s.distance * kMetresPerAU)),
                     std::asin(Earth::Luna::radius / (m.distance * kMetresPerAU)), s.altitude, 0.0};
    };
    const auto outer = [&](double t) {
        const Discs d = discs(t);
        return d.apart - (d.sun + d.moon);
    };
    const auto inner = [&](double t) {
        const Discs d = discs(t);
        return d.apart - std::fabs(d.sun - d.moon);
    };
    // Twice: anchored at the engine's instant, then at the first answer
    // (two places of the fuller theory a contact).
    const auto resolve = [&](const auto& g, double& contactTD) {
        for (int pass = 0; pass < 2 && !std::isnan(contactTD); ++pass) {
            moonPlace.anchorMoonTheoryAt(contactTD);
            WindowSearchResult root;
            for (const double half : {kRefineHalfWindowDays, 4.0 * kRefineHalfWindowDays}) {
                int budget = kEvaluationsPerEclipse;
                root = findBracketedRoot(g, {contactTD - half, 2.0 * half, kSettledDays}, budget);
                if (root) {
                    contactTD = root.at;
                    break;
                }
            }
            if (!root) {
                note(root.status);
            }
        }
    };
    resolve(outer, e.firstContactTD);
    resolve(outer, e.fourthContactTD);
    resolve(inner, e.secondContactTD);
    resolve(inner, e.thirdContactTD);
    WindowSearchResult least;
    for (int pass = 0; pass < 2; ++pass) {
        moonPlace.anchorMoonTheoryAt(pass == 0 ? e.maximumTD : least.at);
        int budget = kEvaluationsPerEclipse;
        const double from = (pass == 0 ? e.maximumTD : least.at) - kRefineHalfWindowDays;
        least = findMinimum([&](double t) { return discs(t).apart; }, {from, 2.0 * kRefineHalfWindowDays, kSettledDays},
                            budget);
        if (!least) {
            note(least.status);
            break;
        }
    }
    if (least) {
        e.maximumTD = least.at;
        const Discs at = discs(least.at);
        e.magnitude = (at.sun + at.moon - at.apart) / (2.0 * at.sun);
        e.obscuration = coveredFraction(at.sun, at.moon, at.apart);
        e.sunAltitudeAtMaximum = at.sunAltitude;
        e.maximumVisible = at.sunAltitude > sunPlace.riseSetAltitude(least.at);
        if (!std::isfinite(e.magnitude) || !std::isfinite(e.sunAltitudeAtMaximum)) {
            note(SearchStatus::notFinite);
        }
    }
    return failed;
}

} // namespace

const char* solarEclipseTypeName(SolarEclipseType type)
{
    switch (type) {
    case SolarEclipseType::Partial:
        return "partial";
    case SolarEclipseType::Annular:
        return "annular";
    case SolarEclipseType::Total:
        return "total";
    }
    return "";
}

std::optional<std::vector<LocalSolarEclipse>> findLocalSolarEclipses(Object* sun, Object* moon, Object* viewer,
                                                                      double startTD, double endTD,
                                                                      const PreciseOptions& options,
                                                                      std::vector<WindowSearchGaveUp>* gaveUp)
{
    LocalSky sky(sun, moon, viewer, options);
    if (!sky.isAvailable()) {
        return std::nullopt;
    }
    std::vector<LocalSolarEclipse> eclipses;
    if (!(endTD > startTD) || !std::isfinite(endTD - startTD)) {
        return eclipses;
    }
    // How far the discs are from touching (negative while they overlap),
    // and from the inner contact.
    const auto outer = [&](double t) {
        const Discs d = sky.at(t);
        return d.apart - (d.sun + d.moon);
    };
    const auto inner = [&](double t) {
        const Discs d = sky.at(t);
        return d.apart - std::fabs(d.sun - d.moon);
    };
    // Where g changes sign between a and b; NaN when the search finds none
    // or gives up (`failed` then says why).
    int budget = 0;
    SearchStatus failed = SearchStatus::found;
    const auto crossing = [&budget, &failed](const auto& g, double a, double b) {
        const WindowSearchResult root = findBracketedRoot(g, {a, b - a, kSettledDays}, budget);
        if (failed == SearchStatus::found && searchGaveUp(root.status)) {
            failed = root.status;
        }
        return root.at;
    };

    for (double k = std::floor((startTD - kLunationZeroTD) / kSynodicMonthDays) - 1.0;; k += 1.0) {
        const double newMoon = MoonPhase::getPhaseJulianDay(k);
        if (!(newMoon < endTD + 1.0)) {
            break;
        }
        double longitude = 0.0, latitude = 0.0, distance = 0.0;
        Earth::Luna::calcLunaLocation(newMoon, longitude, latitude, distance);
        if (!(std::fabs(latitude) < kNoEclipseLatitude)) {
            continue;
        }
        // An eclipse whose search gives up near a new moon whose maximum
        // could lie in the span.
        const auto giveUp = [&](double near, SearchStatus status) {
            if (gaveUp && newMoon + kSearchDays >= startTD && newMoon - kSearchDays < endTD) {
                gaveUp->push_back({near, status});
            }
        };
        // The least distance between the centres: the best sample, refined.
        double best = newMoon - kSearchDays;
        double bestApart = sky.at(best).apart;
        bool finite = std::isfinite(bestApart);
        for (double t = best + kStepDays; t <= newMoon + kSearchDays; t += kStepDays) {
            const double apart = sky.at(t).apart;
            finite = finite && std::isfinite(apart);
            if (apart < bestApart) {
                best = t, bestApart = apart;
            }
        }
        if (!finite) {
            giveUp(newMoon, SearchStatus::notFinite);
            continue;
        }
        budget = kEvaluationsPerEclipse;
        failed = SearchStatus::found;
        const double from = best - kStepDays, to = best + kStepDays;
        const WindowSearchResult least =
            findMinimum([&](double t) { return sky.at(t).apart; }, {from, to - from, kSettledDays}, budget);
        if (searchGaveUp(least.status)) {
            giveUp(newMoon, least.status);
            continue;
        }
        const double maximum = least.at;
        if (!(maximum >= startTD && maximum < endTD) || !(outer(maximum) < 0.0)) {
            continue;
        }
        const Discs atMaximum = sky.at(maximum);
        LocalSolarEclipse e{};
        e.maximumTD = maximum;
        e.firstContactTD = crossing(outer, maximum - kSearchDays, maximum);
        e.fourthContactTD = crossing(outer, maximum, maximum + kSearchDays);
        e.secondContactTD = e.thirdContactTD = kNaN;
        e.type = SolarEclipseType::Partial;
        if (inner(maximum) < 0.0) {
            e.secondContactTD = crossing(inner, e.firstContactTD, maximum);
            e.thirdContactTD = crossing(inner, maximum, e.fourthContactTD);
            e.type = atMaximum.moon > atMaximum.sun ? SolarEclipseType::Total : SolarEclipseType::Annular;
        }
        e.magnitude = (atMaximum.sun + atMaximum.moon - atMaximum.apart) / (2.0 * atMaximum.sun);
        e.obscuration = coveredFraction(atMaximum.sun, atMaximum.moon, atMaximum.apart);
        e.sunAltitudeAtMaximum = atMaximum.sunAltitude;
        e.maximumVisible = atMaximum.sunAltitude > atMaximum.sunRiseSetAltitude;
        // Visible when the Sun is up at some instant of the eclipse: at the
        // maximum, at a contact, or at a sample between.
        e.visible = e.maximumVisible;
        for (double t = e.firstContactTD; !e.visible && t < e.fourthContactTD + kStepDays; t += kStepDays) {
            const Discs at = sky.at(std::min(t, e.fourthContactTD));
            e.visible = at.sunAltitude > at.sunRiseSetAltitude;
        }
        if (failed != SearchStatus::found) {
            giveUp(maximum, failed);
            continue;
        }
        if (e.visible && options.moon) {
            failed = refineOnTheFullerTheory(sun, moon, viewer, options, e);
            if (failed != SearchStatus::found) {
                giveUp(maximum, failed);
                continue;
            }
        }
        if (e.visible) {
            eclipses.push_back(e);
        }
    }
    return eclipses;
}

} // namespace Astro
