

#include "astro/AstronomicalConstants.h"
#include "astro/BracketedRoot.h"
#include "astro/Luna.h"
#include "astro/Minimiser.h"
#include "astro/PreciseMoon.h"
#include "astro/MoonPhase.h"
#include "astro/PlaceThroughNodes.h"
#include "astro/Nutation.h"
#include "astro/SolarEclipse.h"
#include "astro/TopocentricPlace.h"
#include "calendar/JulianCalendar.h"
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
// geocentric one), sampled at this step: the centres' distance has one
// least value there (the Moon gains 0.5° an hour on the Sun, the parallax
// turns by at most 0.25° an hour), which lies within a step of the least
// sample.
constexpr double kSearchDays = 0.25;
constexpr double kStepDays = 15.0 / 1440.0;
// How far the cheaper sky's distance between the centres (RoughSky, below)
// may be from the place's own (0.006° at most, measured), with a margin;
// and how far apart their least values may then be in time, where the
// least value is flattest (0.1° at the Moon's 0.5° an hour across a
// distance of 1°: 12 minutes), with a margin.
constexpr double kRoughRadians = 0.1 * kRadiansPerDegree;
constexpr double kRoughLeastOffDays = 1.0 / 24.0;
constexpr double kRoughSettledDays = 1e-5; // 0.9 s
// The cheaper sky's Moon is drawn through its places over this either side
// of the new moon: the samples and a step beyond them.
constexpr double kRoughMoonHalfSpanDays = 0.3;
// Below this at two samples a step apart the Sun's upper limb stays below
// the horizon between them: the rise and set altitude (−0.83°), what the
// Sun climbs in a step (3.75° at most) and the cheaper sky's geocentric
// vertical (0.2° from the place's own), with a margin.
constexpr double kSunSurelyDown = -5.0 * kRadiansPerDegree;
constexpr double kSettledDays = 1e-7; // 9 ms
// The maximum's search takes some 30 evaluations, each contact's some 25:
// twice what an eclipse needs.
constexpr int kEvaluationsPerEclipse = 300;

struct Discs {
    double apart; // the centres, radians
    double sun;   // semi-diameters, radians
    double moon;
    double sunAltitude;
};

class LocalSky {
public:
    LocalSky(Object* sun, Object* moon, Object* viewer, const PreciseOptions& options)
        : _sun(sun, viewer, options.clock, options.orientation), _moon(moon, viewer, options.clock, options.orientation)
    {}
    bool isAvailable() const { return _sun.isAvailable() && _moon.isAvailable(); }

    Discs at(double julianDateTD)
    {
        const TopocentricPlace::Position s = _sun.at(julianDateTD);
        const TopocentricPlace::Position m = _moon.at(julianDateTD);
        return {angleBetween(s.direction, m.direction), std::asin(kSunRadiusMetres / (s.distance * kMetresPerAU)),
                std::asin(Earth::Luna::radius / (m.distance * kMetresPerAU)), s.altitude};
    }

    // The Sun's rise and set altitude there (its upper limb on the horizon).
    double sunRiseSetAltitude(double julianDateTD) { return _sun.riseSetAltitude(julianDateTD); }

private:
    TopocentricPlace _sun;
    TopocentricPlace _moon;
};

// The same discs from a cheaper sky, for the samples that only decide
// where to look: the Moon of the engine's theory (Luna.h), the Sun of
// Meeus's low-accuracy series (ch. 25, 0.01°), both on the mean ecliptic
// and equinox of date, the observer turned by the mean sidereal time, no
// nutation. Within 0.006° of LocalSky's distance between the centres over
// the tests' eclipses, for a small part of its cost.
class RoughSky {
public:
    explicit RoughSky(Object* viewer)
    {
        double achieved = 0.0;
        const CVector3<double> p
            = Math::rigidInverse(viewer->getTransformFromParent(2451545.0, 0.0, achieved)).getTranslation();
        // Engine axes (x, y, z) = (−Y, Z, X) of the Earth-fixed frame.
        _observer = {p.z, -p.x, p.y};
    }

    struct Discs {
        double apart;       // the centres, radians
        double radii;       // the semi-diameters' sum
        double sunAltitude; // geocentric vertical, radians
    };

    // The engine's geocentric Moon, AU, conventional axes of the ecliptic.
    static CVector3<double> moonAt(double julianDateTD)
    {
        double longitude = 0.0, latitude = 0.0, metres = 0.0;
        Earth::Luna::calcLunaLocation(julianDateTD, longitude, latitude, metres);
        return conventional(longitude, latitude, metres / kMetresPerAU);
    }

    // With the Moon at that instant as moonAt gives it (or a polynomial
    // through its places).
    Discs at(double julianDateTD, const CVector3<double>& moon) const
    {
        const double t = (julianDateTD - 2451545.0) / 36525.0;
        const double meanLongitude = (280.46646 + t * (36000.76983 + t * 0.0003032)) * kRadiansPerDegree;
        const double anomaly = (357.52911 + t * (35999.05029 - t * 0.0001537)) * kRadiansPerDegree;
        const double e = 0.016708634 - t * (0.000042037 + t * 0.0000001267);
        const double centre
            = ((1.914602 - t * (0.004817 + t * 0.000014)) * std::sin(anomaly)
               + (0.019993 - t * 0.000101) * std::sin(2.0 * anomaly) + 0.000289 * std::sin(3.0 * anomaly))
            * kRadiansPerDegree;
        const double au = 1.000001018 * (1.0 - e * e) / (1.0 + e * std::cos(anomaly + centre));
        // Less the aberration, 20.5″.
        const CVector3<double> sun = conventional(meanLongitude + centre - 0.00569 * kRadiansPerDegree, 0.0, au);
        const double turn = Calendar::getGreenwichSiderealTimeRad(julianDateTD);
        const double obliquity = calcMeanObliquity(julianDateTD) * kRadiansPerDegree;
        const double c = std::cos(turn), s = std::sin(turn);
        const CVector3<double> equatorial{_observer.x * c - _observer.y * s, _observer.x * s + _observer.y * c,
                                          _observer.z};
        const double ce = std::cos(obliquity), se = std::sin(obliquity);
        const CVector3<double> observer{equatorial.x, equatorial.y * ce + equatorial.z * se,
                                        -equatorial.y * se + equatorial.z * ce};
        const CVector3<double> m = moon - observer, sn = sun - observer;
        return {angleBetween(m, sn),
                std::asin(kSunRadiusMetres / (sn.length() * kMetresPerAU))
                    + std::asin(Earth::Luna::radius / (m.length() * kMetresPerAU)),
                0.5 * kPi - angleBetween(observer, sn)};
    }

private:
    static CVector3<double> conventional(double longitude, double latitude, double distance)
    {
        return {distance * std::cos(latitude) * std::cos(longitude),
                distance * std::cos(latitude) * std::sin(longitude), distance * std::sin(latitude)};
    }

    CVector3<double> _observer; // AU, conventional axes of the Earth-fixed frame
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

// The fuller theory's difference from the engine's, taken this far either
// side of the maximum: a local eclipse lasts three hours at most.
constexpr double kAnchorHalfSpanDays = 0.1;

// The contacts and the maximum found on the engine's lunar theory, solved
// again on it moved by the fuller one's difference (PreciseOptions::moon),
// drawn as a line from two of the fuller theory's places around the
// maximum; each from its own instant. A contact the fuller theory does not
// bear out near its instant keeps it. found, or the status of the first
// search that gave up.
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
                     std::asin(Earth::Luna::radius / (m.distance * kMetresPerAU)), s.altitude};
    };
    const auto outer = [&](double t) {
        const Discs d = discs(t);
        return d.apart - (d.sun + d.moon);
    };
    const auto inner = [&](double t) {
        const Discs d = discs(t);
        return d.apart - std::fabs(d.sun - d.moon);
    };
    moonPlace.anchorMoonTheoryBetween(e.maximumTD - kAnchorHalfSpanDays, e.maximumTD + kAnchorHalfSpanDays);
    const auto resolve = [&](const auto& g, double& contactTD) {
        if (std::isnan(contactTD)) {
            return;
        }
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
    };
    resolve(outer, e.firstContactTD);
    resolve(outer, e.fourthContactTD);
    resolve(inner, e.secondContactTD);
    resolve(inner, e.thirdContactTD);
    int budget = kEvaluationsPerEclipse;
    const WindowSearchResult least
        = findMinimum([&](double t) { return discs(t).apart; },
                      {e.maximumTD - kRefineHalfWindowDays, 2.0 * kRefineHalfWindowDays, kSettledDays}, budget);
    if (!least) {
        note(least.status);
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
    const RoughSky rough(viewer);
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
        // The least distance between the centres: the best sample of the
        // cheaper sky and its least value near it, which tells the new moons
        // whose discs do not meet here; then the place's own near that.
        double best = newMoon - kSearchDays;
        // The cheaper sky's Moon over the samples from seven of its places
        // (within 1e-12 of them there, as around a full moon).
        const PlaceThroughNodes<7> roughMoon(RoughSky::moonAt, newMoon - kRoughMoonHalfSpanDays,
                                             kRoughMoonHalfSpanDays / 3.0);
        const auto roughAt = [&](double t) { return rough.at(t, roughMoon(t)); };
        double bestApart = roughAt(best).apart;
        bool finite = std::isfinite(bestApart);
        // Whether the Sun may be up while the discs may meet: the samples
        // where they may, and one either side.
        bool sunMayBeUp = false;
        bool previousMayMeet = false;
        double previousAltitude = -kPi;
        for (double t = best; t <= newMoon + kSearchDays + kStepDays; t += kStepDays) {
            const RoughSky::Discs at = roughAt(t);
            finite = finite && std::isfinite(at.apart) && std::isfinite(at.sunAltitude);
            if (t <= newMoon + kSearchDays && at.apart < bestApart) {
                best = t, bestApart = at.apart;
            }
            const bool mayMeet = at.apart - at.radii < kRoughRadians;
            if ((mayMeet || previousMayMeet) && std::max(at.sunAltitude, previousAltitude) > kSunSurelyDown) {
                sunMayBeUp = true;
            }
            previousMayMeet = mayMeet, previousAltitude = at.sunAltitude;
        }
        if (!finite) {
            giveUp(newMoon, SearchStatus::notFinite);
            continue;
        }
        if (!sunMayBeUp) {
            continue;
        }
        budget = kEvaluationsPerEclipse;
        failed = SearchStatus::found;
        const WindowSearchResult roughLeast = findMinimum(
            [&](double t) { return roughAt(t).apart; }, {best - kStepDays, 2.0 * kStepDays, kRoughSettledDays}, budget);
        if (searchGaveUp(roughLeast.status)) {
            giveUp(newMoon, roughLeast.status);
            continue;
        }
        const RoughSky::Discs atRoughLeast = roughAt(roughLeast.at);
        if (!(atRoughLeast.apart - atRoughLeast.radii < kRoughRadians)) {
            continue;
        }
        budget = kEvaluationsPerEclipse;
        const double from = roughLeast.at - kRoughLeastOffDays, to = roughLeast.at + kRoughLeastOffDays;
        const WindowSearchResult least
            = findMinimum([&](double t) { return sky.at(t).apart; }, {from, to - from, kSettledDays}, budget);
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
        e.maximumVisible = atMaximum.sunAltitude > sky.sunRiseSetAltitude(maximum);
        // Visible when the Sun is up at some instant of the eclipse: at the
        // maximum, at a contact, or at a sample between.
        e.visible = e.maximumVisible;
        for (double t = e.firstContactTD; !e.visible && t < e.fourthContactTD + kStepDays; t += kStepDays) {
            const double sample = std::min(t, e.fourthContactTD);
            e.visible = sky.at(sample).sunAltitude > sky.sunRiseSetAltitude(sample);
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
