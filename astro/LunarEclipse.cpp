

#include "astro/CVector3.h"
#include "astro/AstronomicalConstants.h"
#include "astro/BracketedRoot.h"
#include "astro/Luna.h"
#include "astro/LunarEclipse.h"
#include "astro/Minimiser.h"
#include "astro/PreciseMoon.h"
#include "astro/MoonPhase.h"
#include "astro/PlaceThroughNodes.h"
#include "toolbox/MathConstants.h"
#include <cmath>

namespace Astro {

namespace {

using Math::kNaN;
// The Earth's equatorial radius (WGS 84: the parallaxes as almanacs give
// them), metres; Danjon's atmospheric enlargement.
constexpr double kEarthRadius = 6378137.0;
constexpr double kAtmosphere = 1.01;
// A full moon is an eclipse only when the Moon's centre comes within the
// penumbra and its own semi-diameter of the axis: at most some 1.6° (the
// penumbra reaches 1.3°, the Moon adds 0.28°); farther at the full moon
// there is no need to look for the least distance.
constexpr double kNoEclipseRadians = 2.0 * Math::kRadiansPerDegree;
// The shadow's axis from the ecliptic of date at most (the Sun's latitude,
// a second of arc), with a margin.
constexpr double kAxisFromEclipticRadians = 1e-4;
constexpr double kSettledDays = 1e-7; // 9 ms
// The maximum's search takes some 35 evaluations, each contact's some 25:
// twice what an eclipse needs.
constexpr int kEvaluationsPerEclipse = 400;
// The Earth's series cut by VSOP87's rule at 1e-8 rad (0.002"): a third of
// the full cost, far below the lunar theory's arcseconds.
constexpr double kSeriesPrecision = 1e-8;

// Heliocentric Earth, standard axes (x to the equinox, z to the ecliptic's
// pole) of the mean ecliptic of date, AU.
CVector3<double> earthAt(const VSOP::VSOPBinaryFile& file, double julianDateTT)
{
    double lbr[3] = {kNaN, kNaN, kNaN};
    file.evaluate(VSOP::kEarthBodyIndex, julianDateTT, kSeriesPrecision, lbr);
    return standardAxesFromSpherical(lbr[0], lbr[1], lbr[2]);
}

} // namespace

const char* lunarEclipseTypeName(LunarEclipseType type)
{
    switch (type) {
    case LunarEclipseType::Penumbral:
        return "penumbral";
    case LunarEclipseType::Partial:
        return "partial";
    case LunarEclipseType::Total:
        return "total";
    }
    return "";
}

namespace {

// The engine's theory's geocentric Moon, standard axes of the mean ecliptic
// of date, AU (its light time held in its mean longitude).
CVector3<double> engineMoon(double julianDateTT)
{
    double longitude = 0.0, latitude = 0.0, metres = 0.0;
    Earth::Luna::calcLunaLocation(julianDateTT, longitude, latitude, metres);
    return standardAxesFromSpherical(longitude, latitude, metres / kMetresPerAU);
}

// The fuller theory's, a light time before (from the engine's distance), as
// the engine's theory holds it.
CVector3<double> fullerMoon(const PreciseMoon& precise, double julianDateTT)
{
    const double seenAt = julianDateTT - engineMoon(julianDateTT).length() / kSpeedOfLightAUPerDay;
    return moonOnEclipticOfDateKm(precise, seenAt) * (1000.0 / kMetresPerAU);
}

// The Earth's heliocentric place over the day and a half around a full
// moon from five of the coefficient file's places: within 1e-9 AU
// (0.0002") of the series there, the Earth's monthly turn about the
// barycentre included.
PlaceThroughNodes<5> earthNearFullMoon(const VSOP::VSOPBinaryFile& file, double fullMoonTT)
{
    return {[&](double t) { return earthAt(file, t); }, fullMoonTT - 0.75, 0.375};
}

// The engine's Moon over the 1.2 days around a full moon from nine of its
// places: its terms of any size turn by at most some 0.7 radian a day, so
// the polynomial keeps within 1e-12 of the theory's distance (0.2 micro-
// arcseconds) over every instant an eclipse's searches ask for (the
// maximum within six hours of the full moon, the contacts within six hours
// of the maximum).
PlaceThroughNodes<9> moonNearFullMoon(double fullMoonTT)
{
    return {engineMoon, fullMoonTT - 0.6, 0.15};
}

// earthAt(julianDateTT) gives the heliocentric Earth (AU, standard axes of
// the mean ecliptic of date).
template<class EarthAt>
LunarShadow shadowWithMoon(const EarthAt& earthAt, double julianDateTT, const CVector3<double>& moon)
{
    const double metres = moon.length() * kMetresPerAU;
    // The antisolar direction as the Sun is seen: the Earth's place a light
    // time ago (light time and annual aberration).
    const CVector3<double> now = earthAt(julianDateTT);
    const CVector3<double> earth = earthAt(julianDateTT - now.length() / kSpeedOfLightAUPerDay);
    const double sunDistance = earth.length() * kMetresPerAU;
    const double moonParallax = std::asin(kEarthRadius / metres);
    const double sunParallax = std::asin(kEarthRadius / sunDistance);
    const double sunSemiDiameter = std::asin(kSunRadiusMetres / sunDistance);
    return {angleBetween(moon, earth), kAtmosphere * moonParallax + sunParallax - sunSemiDiameter,
            kAtmosphere * moonParallax + sunParallax + sunSemiDiameter, std::asin(Earth::Luna::radius / metres)};
}

} // namespace

LunarShadow lunarShadowAt(const VSOP::VSOPBinaryFile& file, double julianDateTT, const PreciseMoon* precise)
{
    return shadowWithMoon([&](double t) { return earthAt(file, t); }, julianDateTT,
                          precise ? fullerMoon(*precise, julianDateTT) : engineMoon(julianDateTT));
}

namespace {

// How far the engine's theory leaves a contact or a maximum from the
// fuller one's: seconds (34 s at a glancing contact); the window is widened
// once where it holds none.
constexpr double kRefineHalfWindowDays = 60.0 / 86400.0;
// The fuller theory less the engine's is taken at two instants this far
// either side of the maximum and drawn as a straight line between them: it
// is a few arcseconds that change over days, so the line keeps within some
// 0.002" of it over the eclipse's six hours (a single value would leave
// 0.1" at the ends).
constexpr double kAnchorHalfSpanDays = 0.1;

// Each search again on the engine's Moon moved by that line: two places
// of the fuller theory an eclipse. found, or the status of the first
// search that gave up.
template<class EarthAt, class MoonAt>
SearchStatus refineOnTheFullerTheory(const EarthAt& earthAt, const MoonAt& engineMoonAt, const PreciseMoon& precise,
                                     LunarEclipse& e)
{
    SearchStatus failed = SearchStatus::found;
    const auto note = [&](SearchStatus status) {
        if (failed == SearchStatus::found && searchGaveUp(status)) {
            failed = status;
        }
    };
    const double before = e.maximumTT - kAnchorHalfSpanDays, after = e.maximumTT + kAnchorHalfSpanDays;
    const CVector3<double> first = fullerMoon(precise, before) - engineMoonAt(before);
    const CVector3<double> slope
        = (fullerMoon(precise, after) - engineMoonAt(after) - first) * (1.0 / (after - before));
    const auto shadowAt
        = [&](double t) { return shadowWithMoon(earthAt, t, engineMoonAt(t) + first + slope * (t - before)); };
    int budget = kEvaluationsPerEclipse;
    const WindowSearchResult least
        = findMinimum([&](double t) { return shadowAt(t).fromAxis; },
                      {e.maximumTT - kRefineHalfWindowDays, 2.0 * kRefineHalfWindowDays, kSettledDays}, budget);
    if (!least) {
        note(least.status);
    } else {
        e.maximumTT = least.at;
        const LunarShadow at = shadowAt(least.at);
        const double s = at.moonSemiDiameter;
        e.umbralMagnitude = (at.umbraRadius + s - at.fromAxis) / (2.0 * s);
        e.penumbralMagnitude = (at.penumbraRadius + s - at.fromAxis) / (2.0 * s);
        if (!std::isfinite(e.umbralMagnitude) || !std::isfinite(e.penumbralMagnitude)) {
            note(SearchStatus::notFinite);
        }
    }
    const auto resolve = [&](auto threshold, double& contact) {
        if (std::isnan(contact)) {
            return;
        }
        const auto g = [&](double t) {
            const LunarShadow shadow = shadowAt(t);
            return shadow.fromAxis - threshold(shadow);
        };
        // A contact the fuller theory does not bear out in either window
        // keeps its instant; one whose search gave up is unknown.
        WindowSearchResult root;
        for (const double half : {kRefineHalfWindowDays, 4.0 * kRefineHalfWindowDays}) {
            int contactBudget = kEvaluationsPerEclipse;
            root = findBracketedRoot(g, {contact - half, 2.0 * half, kSettledDays}, contactBudget);
            if (root) {
                contact = root.at;
                break;
            }
        }
        if (!root) {
            note(root.status);
        }
    };
    const auto penumbra = [](const LunarShadow& x) { return x.penumbraRadius + x.moonSemiDiameter; };
    const auto partial = [](const LunarShadow& x) { return x.umbraRadius + x.moonSemiDiameter; };
    const auto total = [](const LunarShadow& x) { return x.umbraRadius - x.moonSemiDiameter; };
    resolve(penumbra, e.penumbralBeginTT);
    resolve(penumbra, e.penumbralEndTT);
    resolve(partial, e.partialBeginTT);
    resolve(partial, e.partialEndTT);
    resolve(total, e.totalBeginTT);
    resolve(total, e.totalEndTT);
    return failed;
}

} // namespace

std::vector<LunarEclipse> findLunarEclipses(const VSOP::VSOPBinaryFile& file, double startTT, double endTT,
                                            const PreciseMoon* precise, std::vector<WindowSearchGaveUp>* gaveUp)
{
    std::vector<LunarEclipse> eclipses;
    if (!(endTT > startTT) || !std::isfinite(endTT - startTT)) {
        return eclipses;
    }
    for (double k = std::floor((startTT - kLunationZeroTD) / kSynodicMonthDays) - 1.0 + 0.5;; k += 1.0) {
        const double fullMoon = MoonPhase::getPhaseJulianDay(k);
        if (!(fullMoon < endTT + 1.0)) {
            break;
        }
        // An eclipse whose search gives up near a full moon whose maximum
        // could lie in the span.
        const auto giveUp = [&](double near, SearchStatus status) {
            if (gaveUp && fullMoon + 0.25 >= startTT && fullMoon - 0.25 < endTT) {
                gaveUp->push_back({near, status});
            }
        };
        // The Moon is no nearer the axis than to the ecliptic, which the
        // axis keeps within a second of arc of: a full moon farther from the
        // ecliptic than an eclipse allows needs no more.
        double longitude = 0.0, latitude = 0.0, metres = 0.0;
        Earth::Luna::calcLunaLocation(fullMoon, longitude, latitude, metres);
        if (std::fabs(latitude) > kNoEclipseRadians + kAxisFromEclipticRadians) {
            continue;
        }
        const PlaceThroughNodes<5> earth = earthNearFullMoon(file, fullMoon);
        const PlaceThroughNodes<9> moon = moonNearFullMoon(fullMoon);
        const auto shadowAt = [&](double t) { return shadowWithMoon(earth, t, moon(t)); };
        const double atFullMoon = shadowAt(fullMoon).fromAxis;
        if (!std::isfinite(atFullMoon)) {
            giveUp(fullMoon, SearchStatus::notFinite);
            continue;
        }
        if (!(atFullMoon < kNoEclipseRadians)) {
            continue;
        }
        // The least distance lies within an hour or two of the full moon.
        int budget = kEvaluationsPerEclipse;
        const WindowSearchResult least
            = findMinimum([&](double t) { return shadowAt(t).fromAxis; }, {fullMoon - 0.25, 0.5, kSettledDays}, budget);
        if (searchGaveUp(least.status)) {
            giveUp(fullMoon, least.status);
            continue;
        }
        const double maximum = least.at;
        if (!(maximum >= startTT && maximum < endTT)) {
            continue;
        }
        const LunarShadow atMaximum = shadowAt(maximum);
        const double s = atMaximum.moonSemiDiameter;
        LunarEclipse e{};
        e.maximumTT = maximum;
        e.umbralMagnitude = (atMaximum.umbraRadius + s - atMaximum.fromAxis) / (2.0 * s);
        e.penumbralMagnitude = (atMaximum.penumbraRadius + s - atMaximum.fromAxis) / (2.0 * s);
        if (!std::isfinite(e.umbralMagnitude) || !std::isfinite(e.penumbralMagnitude)) {
            giveUp(maximum, SearchStatus::notFinite);
            continue;
        }
        if (!(e.penumbralMagnitude > 0.0)) {
            continue;
        }
        SearchStatus failed = SearchStatus::found;
        // Each contact: where the Moon's distance from the axis passes its
        // threshold, before and after the maximum (a contact lies within
        // some three hours of it; the search reaches six).
        const auto contacts = [&](auto threshold, double& begin, double& end) {
            const auto g = [&](double t) {
                const LunarShadow shadow = shadowAt(t);
                return shadow.fromAxis - threshold(shadow);
            };
            const double atMaximum = g(maximum);
            if (!(atMaximum < 0.0)) {
                if (std::isnan(atMaximum) && failed == SearchStatus::found) {
                    failed = SearchStatus::notFinite;
                }
                begin = end = kNaN;
                return;
            }
            const WindowSearchResult before = findBracketedRoot(g, {maximum - 0.25, 0.25, kSettledDays}, budget);
            const WindowSearchResult after = findBracketedRoot(g, {maximum, 0.25, kSettledDays}, budget);
            for (const SearchStatus status : {before.status, after.status}) {
                if (failed == SearchStatus::found && searchGaveUp(status)) {
                    failed = status;
                }
            }
            begin = before.at;
            end = after.at;
        };
        contacts([](const LunarShadow& x) { return x.penumbraRadius + x.moonSemiDiameter; }, e.penumbralBeginTT,
                 e.penumbralEndTT);
        contacts([](const LunarShadow& x) { return x.umbraRadius + x.moonSemiDiameter; }, e.partialBeginTT,
                 e.partialEndTT);
        contacts([](const LunarShadow& x) { return x.umbraRadius - x.moonSemiDiameter; }, e.totalBeginTT, e.totalEndTT);
        e.type = !std::isnan(e.totalBeginTT) ? LunarEclipseType::Total
            : !std::isnan(e.partialBeginTT)  ? LunarEclipseType::Partial
                                             : LunarEclipseType::Penumbral;
        if (failed == SearchStatus::found && precise) {
            failed = refineOnTheFullerTheory(earth, moon, *precise, e);
        }
        if (failed != SearchStatus::found) {
            giveUp(maximum, failed);
            continue;
        }
        eclipses.push_back(e);
    }
    return eclipses;
}

} // namespace Astro
