#include "astro/TopocentricPlace.h"

#include <cmath>

#include "astro/AstronomicalConstants.h"
#include "astro/EarthOrientationObject.h"
#include "astro/EclipticToTrueEquatorialNowObject.h"
#include "astro/LunaObject.h"
#include "astro/Nutation.h"
#include "astro/Object.h"
#include "astro/PreciseMoon.h"
#include "astro/SkyOrientation.h"
#include "calendar/Instant.h"
#include "calendar/JulianCalendar.h"
#include "calendar/LeapSecondClock.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

using Math::kNaN;
using Math::kRadiansPerDegree;
using Math::kTwoPi;
// The Earth's rotation rate in inertial space (IERS Conventions 2010,
// 7.292115e-5 rad/s), per day.
constexpr double kEarthRotationRadiansPerDay = 7.292115e-5 * 86400.0;

// A light time this close to the last one changes the aberration by a few
// metres' worth of the Earth's motion (30 km/s × 86 µs).
constexpr double kLightTimeSettledDays = 1e-9;
// The precision asked of series (VSOP87's truncation rule), radians.
constexpr double kSeriesPrecision = 1e-8;
// The knots' spacing, days. A cubic through four knots h apart is off by
// at most 0.023 h⁴ times the place's fourth derivative: for the Sun's
// place (the year's and the month's terms, some 2e-7 AU/day⁴) 2e-11 rad at
// six hours; for the Moon's (the month's motion itself, 3e-3 of its
// distance per day⁴) 2e-10 rad at an hour. Linear interpolation of the
// orientation is off by h²/8 of its second derivative (the nutation's
// fortnightly term, 0.05" per day², the largest): 1e-4" at three hours.
constexpr double kPlanetKnotDays = 0.25;
constexpr double kMoonKnotDays = 1.0 / 24.0;
constexpr double kOrientationKnotDays = 0.125;

const CVector3<double> kPole{0.0, 1.0, 0.0};    // engine y
const CVector3<double> kEquinox{0.0, 0.0, 1.0}; // engine z

// The Earth-centred frame of the mean ecliptic of date above the observer,
// or null when the observer does not stand on the engine's Earth.
Object* eclipticFrameAbove(Object* viewer)
{
    if (viewer == nullptr) {
        return nullptr;
    }
    auto* earth = dynamic_cast<EarthOrientationObject*>(viewer->getParent());
    if (earth == nullptr) {
        return nullptr;
    }
    auto* trueEquator = dynamic_cast<EclipticToTrueEquatorialNowObject*>(earth->getParent());
    if (trueEquator == nullptr) {
        return nullptr;
    }
    return trueEquator->getParent();
}

} // namespace

TopocentricPlace::TopocentricPlace(Object* body, Object* viewer, const Calendar::LeapSecondClock* clock,
                                   const SkyOrientation* orientation, const PreciseMoon* moonTheory)
    : _body(body), _viewer(viewer), _clock(clock), _orientation(orientation),
      _lightTimeDays(1.0 / kSpeedOfLightAUPerDay), // from 1 AU
      _geocentricKnotDays(kPlanetKnotDays)
{
    Object* frame = eclipticFrameAbove(viewer);
    if (body == nullptr || frame == nullptr || body->findCommonParent(frame) == nullptr) {
        return;
    }
    _eclipticFrame = frame;
    _theoryHoldsLightTime = dynamic_cast<LunaObject*>(body) != nullptr;
    if (_theoryHoldsLightTime) {
        _moonTheory = moonTheory;
        _geocentricKnotDays = kMoonKnotDays;
    }

    double achieved = 0.0;
    // The observer's transform does not depend on the date.
    _horizonFromEarth = viewer->getTransformFromParent(2451545.0, 0.0, achieved);
    _observerInEarth = Math::rigidInverse(_horizonFromEarth).getTranslation();
    const CVector3<double>& p = _observerInEarth;
    _observerLongitude = std::atan2(-p.x, p.z);
    // Eastward, ω times the distance from the axis.
    const double fromAxis = std::hypot(p.x, p.z);
    _observerVelocity = CVector3<double>{-std::cos(_observerLongitude), 0.0, -std::sin(_observerLongitude)}
        * (kEarthRotationRadiansPerDay * fromAxis);
}

CVector3<double> TopocentricPlace::geocentric(double julianDateTD)
{
    // Each step asked of its object directly, without a data store, so that
    // series are summed at the date rather than interpolated between a
    // cache's samples: the interpolation's error (some 0.03" for the Earth)
    // depends on which dates the cache saw first, and would move events by
    // milliseconds from one caller to the next. The Earth's series are cut
    // by the VSOP87 rule at 1e-8 rad (0.002"), a third of the full cost.
    Object* common = _body->findCommonParent(_eclipticFrame);
    auto chainFrom = [&](Object* object) {
        CMatrix<double> m = Math::simd_double4x4_identity;
        for (Object* o = object; o != nullptr && o != common; o = o->getParent()) {
            double achieved = 0.0;
            m = o->getTransformFromParent(julianDateTD, kSeriesPrecision, achieved) * m;
        }
        return m;
    };
    // The translation row of "body to Earth frame" is the body's origin seen
    // from the Earth's centre.
    return Math::rigidInverseTimesTranslation(chainFrom(_body.get()), chainFrom(_eclipticFrame));
}

const CVector3<double>& TopocentricPlace::geocentricKnot(long long index)
{
    for (int i = 0; i < kKnotsKept; ++i) {
        if (_geocentricKnots.index[i] == index) return _geocentricKnots.value[i];
    }
    const int slot = _geocentricKnots.next;
    _geocentricKnots.next = (slot + 1) % kKnotsKept;
    _geocentricKnots.index[slot] = index;
    _geocentricKnots.value[slot] = geocentric(static_cast<double>(index) * _geocentricKnotDays);
    return _geocentricKnots.value[slot];
}

CVector3<double> TopocentricPlace::interpolatedGeocentric(double julianDateTD)
{
    // Lagrange's cubic through the knots k−1, k, k+1, k+2 around the date,
    // at u = (date − knot k) / h in [0, 1).
    const double position = julianDateTD / _geocentricKnotDays;
    if (!std::isfinite(position)) {
        return geocentric(julianDateTD);
    }
    const double floorPosition = std::floor(position);
    const auto k = static_cast<long long>(floorPosition);
    const double u = position - floorPosition;
    const double w0 = -u * (u - 1.0) * (u - 2.0) / 6.0;
    const double w1 = (u + 1.0) * (u - 1.0) * (u - 2.0) / 2.0;
    const double w2 = -(u + 1.0) * u * (u - 2.0) / 2.0;
    const double w3 = (u + 1.0) * u * (u - 1.0) / 6.0;
    // Copies: a later knot may take an earlier one's slot.
    const CVector3<double> a = geocentricKnot(k - 1);
    const CVector3<double> b = geocentricKnot(k);
    const CVector3<double> c = geocentricKnot(k + 1);
    const CVector3<double> d = geocentricKnot(k + 2);
    return a * w0 + b * w1 + c * w2 + d * w3;
}

CVector3<double> TopocentricPlace::fullerMoon(double ephemerisTD)
{
    // Geometric, a light time before (1.3 s, from the engine's own
    // distance: kilometres off, microseconds), from J2000's ecliptic to the
    // theories' ecliptic of date by their precession (IAU 1976).
    const double seenAt = ephemerisTD - geocentric(ephemerisTD).length() / kSpeedOfLightAUPerDay;
    const CVector3<double> km = moonOnEclipticOfDateKm(*_moonTheory, seenAt);
    return CVector3<double>{-km.y, km.z, km.x} * (1000.0 / kMetresPerAU);
}

void TopocentricPlace::anchorMoonTheoryAt(double julianDateTD)
{
    if (!_moonTheory || !isAvailable()) {
        return;
    }
    const double ephemerisTD = Calendar::julianDateTTOfTD(julianDateTD, _clock);
    _moonCorrection = fullerMoon(ephemerisTD) - geocentric(ephemerisTD);
    _moonCorrectionRate = {};
    _anchorTT = ephemerisTD;
    _anchored = true;
    _hasLast = false; // the places move with the anchor
}

void TopocentricPlace::anchorMoonTheoryBetween(double firstTD, double secondTD)
{
    if (!_moonTheory || !isAvailable() || !(secondTD > firstTD)) {
        return;
    }
    const double first = Calendar::julianDateTTOfTD(firstTD, _clock);
    const double second = Calendar::julianDateTTOfTD(secondTD, _clock);
    const CVector3<double> atFirst = fullerMoon(first) - geocentric(first);
    const CVector3<double> atSecond = fullerMoon(second) - geocentric(second);
    _moonCorrection = atFirst;
    _moonCorrectionRate = (atSecond - atFirst) * (1.0 / (second - first));
    _anchorTT = first;
    _anchored = true;
    _hasLast = false; // the places move with the anchor
}

CMatrix<double> TopocentricPlace::toEarthByEngine(double ephemerisTD, double julianDateTD, double utc) const
{
    // Without a clock the Earth turns by the documented ΔT's universal time,
    // as everywhere else in the engine.
    const double meanSiderealTime = _clock ? Calendar::getGreenwichSiderealTimeRadFromUT(utc)
                                           : Calendar::getGreenwichSiderealTimeRad(julianDateTD);
    double nutationInLongitude = 0.0;
    double nutationInObliquity = 0.0;
    calcEquatorialNutation(ephemerisTD, nutationInLongitude, nutationInObliquity);
    const double dpsi = nutationInLongitude * kRadiansPerDegree;
    const double obliquity = (calcMeanObliquity(ephemerisTD) + nutationInObliquity) * kRadiansPerDegree;
    const double apparentSiderealTime = meanSiderealTime + dpsi * std::cos(obliquity);

    // Ecliptic of date -> true equator and equinox of date -> Earth-fixed:
    // the longitude advanced by Δψ, the tilt by the true obliquity, the turn
    // by apparent sidereal time (row vectors: the first factor acts first).
    return Math::axisAngleRotation(kPole, dpsi) * Math::axisAngleRotation(kEquinox, obliquity)
        * Math::axisAngleRotation(kPole, -apparentSiderealTime);
}

TopocentricPlace::SlowOrientation TopocentricPlace::orientationKnot(long long index) const
{
    struct Shared {
        const SkyOrientation* orientation = nullptr;
        Knots<SlowOrientation, kKnotsKept> knots;
    };
    thread_local Shared shared;
    if (shared.orientation != _orientation) {
        shared = Shared{};
        shared.orientation = _orientation;
    }
    Knots<SlowOrientation, kKnotsKept>& knots = shared.knots;
    for (int i = 0; i < kKnotsKept; ++i) {
        if (knots.index[i] == index) return knots.value[i];
    }
    const int slot = knots.next;
    knots.next = (slot + 1) % kKnotsKept;
    knots.index[slot] = index;
    // The sidereal time less the rotation angle depends on TT alone: any
    // UT1 gives it, taken with the rotation angle of the same UT1.
    const double tt = static_cast<double>(index) * kOrientationKnotDays;
    const SkyOrientation::EarthAt earth = _orientation->earthAt(tt, tt);
    knots.value[slot] = {theoryEclipticToGCRS(tt) * earth.trueEquatorFromGCRS,
                         std::remainder(earth.apparentSiderealTime - _orientation->earthRotationAngle(tt), kTwoPi)};
    return knots.value[slot];
}

CMatrix<double> TopocentricPlace::toEarthByOrientation(double ephemerisTD, double utc) const
{
    // UT1 is taken as UTC, as the engine's own sidereal time takes it.
    const double position = ephemerisTD / kOrientationKnotDays;
    if (!std::isfinite(position) || !std::isfinite(utc)) {
        const SkyOrientation::EarthAt earth = _orientation->earthAt(ephemerisTD, utc);
        return theoryEclipticToGCRS(ephemerisTD) * earth.trueEquatorFromGCRS
            * Math::axisAngleRotation(kPole, -earth.apparentSiderealTime);
    }
    const double floorPosition = std::floor(position);
    const auto k = static_cast<long long>(floorPosition);
    const double u = position - floorPosition;
    const SlowOrientation a = orientationKnot(k);
    const SlowOrientation b = orientationKnot(k + 1);
    CMatrix<double> toTrueEquator = Math::simd_double4x4_identity;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            toTrueEquator(i, j) = a.trueEquatorFromEcliptic(i, j)
                + u * (b.trueEquatorFromEcliptic(i, j) - a.trueEquatorFromEcliptic(i, j));
        }
    }
    const double siderealLessRotation
        = a.siderealLessRotation + u * std::remainder(b.siderealLessRotation - a.siderealLessRotation, kTwoPi);
    const double apparentSiderealTime = _orientation->earthRotationAngle(utc) + siderealLessRotation;
    return toTrueEquator * Math::axisAngleRotation(kPole, -apparentSiderealTime);
}

TopocentricPlace::Position TopocentricPlace::at(double julianDateTD)
{
    ++_evaluations;
    return evaluate(julianDateTD);
}

TopocentricPlace::Position TopocentricPlace::evaluate(double julianDateTD)
{
    if (!(_hasLast && julianDateTD == _lastTD)) {
        _last = computePlace(julianDateTD);
        _lastTD = julianDateTD;
        _hasLast = true;
    }
    return _last;
}

TopocentricPlace::Position TopocentricPlace::computePlace(double julianDateTD)
{
    if (!isAvailable()) {
        return {kNaN, kNaN, kNaN, {kNaN, kNaN, kNaN}};
    }

    // The date of the ephemerides and the Earth's rotation angle (see the
    // header's clock).
    double ephemerisTD = julianDateTD;
    const double utc = Calendar::convertTDTToUTC(julianDateTD);
    if (_clock) {
        ephemerisTD = _clock->convertUTCToTT(utc);
    }

    CVector3<double> g;
    if (_moonTheory && !_anchored) {
        g = fullerMoon(ephemerisTD);
    } else if (_theoryHoldsLightTime) {
        g = interpolatedGeocentric(ephemerisTD) + _moonCorrection + _moonCorrectionRate * (ephemerisTD - _anchorTT);
    } else {
        // τ = |g(t − τ)| / c, iterated from the last evaluation's τ: within
        // one event's iteration that is already the answer; across hours τ
        // moves by some 0.05 s, 0.003" of aberration, and one more step
        // settles it, so the place does not depend on what was asked before.
        for (int step = 0; step < 3; ++step) {
            g = interpolatedGeocentric(ephemerisTD - _lightTimeDays);
            const double lightTime = g.length() / kSpeedOfLightAUPerDay;
            if (!std::isfinite(lightTime)) {
                break;
            }
            const bool settled = std::fabs(lightTime - _lightTimeDays) <= kLightTimeSettledDays;
            _lightTimeDays = lightTime;
            if (settled) {
                break;
            }
        }
    }

    const CMatrix<double> toEarth
        = _orientation ? toEarthByOrientation(ephemerisTD, utc) : toEarthByEngine(ephemerisTD, julianDateTD, utc);
    const CVector3<double> q = toEarth.transformDirection(g) - _observerInEarth;
    const double distance = q.length();
    const CVector3<double> apparent = q + _observerVelocity * (distance / kSpeedOfLightAUPerDay);

    const CVector3<double> h = _horizonFromEarth.transformDirection(apparent);
    const double altitude = std::atan2(h.y, std::hypot(h.x, h.z));
    const double bodyLongitude = std::atan2(-apparent.x, apparent.z);
    double hourAngle = std::remainder(_observerLongitude - bodyLongitude, kTwoPi);
    if (hourAngle <= -Math::kPi) {
        hourAngle += kTwoPi;
    }
    return {altitude, hourAngle, distance, h / h.length()};
}

double TopocentricPlace::riseSetAltitude(double julianDateTD)
{
    if (!isAvailable()) {
        return kNaN;
    }
    return _body->riseSetAngleForViewer(_viewer.get(), julianDateTD, _cache);
}

double TopocentricPlace::riseSetAltitudeByPlace(double julianDateTD)
{
    if (!isAvailable()) {
        return kNaN;
    }
    return _body->riseSetAngleAtDistance(evaluate(julianDateTD).distance);
}

} // namespace Astro
