#pragma once

// The apparent place of a body seen by an observer on the Earth, to the
// accuracy that a precise almanac needs (a few hundredths of an arcsecond
// beyond what the ephemerides themselves give), from the engine's own
// positions and orientation functions.
//
// What it adds to the object graph's horizon positions, and why:
// - Aberration. The graph's light-time step shifts each body by its own
//   light time, which for the Sun (at the root's origin, motionless) is no
//   correction at all; the annual aberration (about 20.5") is missing and
//   every Sun event comes out about 1.35 s late. Here the geocentric place is
//   the geometric place of the body relative to the Earth, both taken at
//   t − τ (τ the light time): to first order this is light time plus annual
//   aberration (Meeus, Astronomical Algorithms, 2nd ed., ch. 33). For the
//   Moon the lunar theory's mean longitude already holds the light time
//   (Meeus eq. 47.1, the constant −0.70"), and the annual aberration of a
//   geocentric body cancels against the Earth's own motion during the light
//   time, so its place is the theory's at t.
// - One equator and equinox. The graph's "true equator" frame tilts by the
//   true obliquity but leaves out the nutation in longitude, and the rotating
//   Earth turns by mean sidereal time: the pole is off by up to Δψ·sin ε
//   (about 7") and the equinox by Δψ. Here the place is rotated by Δψ along
//   the ecliptic of date, tilted by ε0 + Δε onto the true equator and equinox
//   of date, and turned by apparent sidereal time GAST = GMST + Δψ·cos ε
//   (the equation of the equinoxes, Meeus ch. 12 and 22).
// - Diurnal aberration: the observer's own velocity from the Earth's
//   rotation (at most 0.32").
// Not applied: polar motion, gravitational deflection, refraction (an
// almanac's refraction is a convention folded into the rise/set altitude).
//
// The graph must be the engine's Earth: the observer stands on an
// EarthOrientationObject whose parent is an EclipticToTrueEquatorialNowObject
// hanging from the Earth-centred frame of the mean ecliptic and equinox of
// date (the Earth's orbit body), and the body is an object of the same graph.
// The observer's frame and location are read once, at construction.
//
// The clock: without one (the default), the sky at a date is the engine's
// at that Julian date TD, the Earth turned by the documented ΔT's universal
// time, as everywhere else in the engine. With a LeapSecondClock, a date
// still names an instant the engine's way (UTC = TD − the documented ΔT),
// but the sky is computed for that instant as it is: the ephemerides at the
// clock's TT for that UTC, the Earth turned by that UTC (UT1 within 0.9 s
// of it). Callers keep every date on the engine's scale, so instants turn
// into UTC and local time as they always have; only the sky behind them
// moves (the Moon's events by some 0.2 s in the 2020s, where the
// polynomial runs 5 s and more above the observed ΔT).
//
// The orientation: without one (the default), the engine's own models as
// above (IAU 1976 precession, IAU 1980 nutation, apparent sidereal time).
// With a SkyOrientation, the geocentric place goes from the theories' mean
// ecliptic of date to the GCRS (theoryEclipticToGCRS), to the true equator
// and equinox of date and to the Earth-fixed frame by the orientation's
// models, at the TT and the UT of the instant (the clock's, or the
// documented ΔT's without one).
//
// Dates are Julian dates TD; angles radians; distances astronomical units.
// What changes slowly is computed at fixed knots and interpolated between
// them: the geometric geocentric place (the series summed at each knot,
// each object asked directly, the Earth's to 1e-8 rad) by a cubic through
// the four knots around the date, every six hours for the Sun and the
// planets and every hour for the Moon (within 1e-5" of the series at the
// date); with an orientation, its precession-nutation matrix and the
// sidereal time less the Earth rotation angle, linearly between knots three
// hours apart on TT (within 1e-4"), shared by the places of a thread (an
// orientation must answer a date the same for as long as it lives, as the
// host's does). The knots are fixed dates, so a place depends only on its
// date, never on what was asked before; a search whose evaluations lie
// within minutes of each other sums the series a few times instead of at
// every step. Not synchronised: one instance per computation and thread.
// The coefficient file must be open while it is used.

#include "astro/CMatrix.h"
#include "astro/CVector3.h"
#include "astro/Retainer.h"
#include "astro/TransformCache.h"

namespace Calendar {
class LeapSecondClock;
}

namespace Astro {

class Object;
class PreciseMoon;
class SkyOrientation;

class TopocentricPlace {
public:
    struct Position {
        // Above the observer's horizon plane (perpendicular to the ellipsoid
        // normal, as the observer's frame is), geometric (no refraction),
        // radians in [−π/2, π/2].
        double altitude;
        // Local hour angle, topocentric, west positive, radians in (−π, π]:
        // 0 on the upper meridian, ±π on the lower.
        double hourAngle;
        // Observer to body, astronomical units.
        double distance;
        // Toward the body, a unit vector in the observer's frame (x east,
        // y up, z north; apparent, as the altitude).
        CVector3<double> direction;
    };

    // `clock` and `orientation` (either may be null, see above) must outlive
    // the place.
    // `moonTheory`, when the body is the engine's Moon, gives its
    // geocentric place instead of the engine's theory (a light time
    // before, as that theory's mean longitude holds it).
    TopocentricPlace(Object* body, Object* viewer, const Calendar::LeapSecondClock* clock = nullptr,
                     const SkyOrientation* orientation = nullptr, const PreciseMoon* moonTheory = nullptr);
    TopocentricPlace(const TopocentricPlace&) = delete;
    TopocentricPlace& operator=(const TopocentricPlace&) = delete;

    // False when the graph is not shaped as described above; every position
    // is then NaN.
    bool isAvailable() const noexcept { return _eclipticFrame != nullptr; }

    // The apparent topocentric place at julianDateTD. NaN fields when not
    // available or when the ephemerides give none (coefficient file closed).
    Position at(double julianDateTD);

    // The body's rise/set altitude for the observer (Object's
    // riseSetAngleForViewer) at julianDateTD, radians, through this place's
    // cache.
    double riseSetAltitude(double julianDateTD);
    // The same from this place's own distance at julianDateTD (an
    // evaluation, not counted): no graph position with its light time,
    // and within micro-arcseconds of riseSetAltitude (the two distances
    // differ by metres). For searches that ask it at every step.
    double riseSetAltitudeByPlace(double julianDateTD);

    // With a fuller lunar theory: from now on, the engine's theory moved by
    // the fuller one's difference from it at julianDateTD, one place of the
    // fuller theory instead of one at every date. That difference changes
    // by milliarcseconds in a minute (the terms the engine's theory lacks
    // have periods of days), so a search within a minute of the anchor
    // finds the fuller theory's instant for a small part of its cost.
    // Nothing without one.
    void anchorMoonTheoryAt(double julianDateTD);

    // The same with the difference taken at two instants and drawn as a
    // straight line through them (two places of the fuller theory): over
    // the hours between and a little beyond it keeps within milliarcseconds
    // of the difference, where one anchor would drift by a tenth of an
    // arcsecond in three hours.
    void anchorMoonTheoryBetween(double firstTD, double secondTD);

    // Calls of at() so far; riseSetAltitude is not counted.
    int getEvaluationCount() const noexcept { return _evaluations; }

    Object* getBody() const noexcept { return _body.get(); }
    Object* getViewer() const noexcept { return _viewer.get(); }

private:
    // at() without counting; the last date's place is kept, as a search
    // asks at() and the rise/set altitude of one date in turn.
    Position evaluate(double julianDateTD);
    Position computePlace(double julianDateTD);

    // The geometric geocentric place at julianDateTD in the Earth's orbit
    // body's frame (engine axes of the mean ecliptic of date), AU.
    CVector3<double> geocentric(double julianDateTD);
    // The same, interpolated between knots (see above).
    CVector3<double> interpolatedGeocentric(double julianDateTD);

    // A few knots, each named by its index on its grid; a new one takes
    // the slot of the oldest.
    static constexpr long long kNoKnot = -(1LL << 62);
    template<typename Value, int N> struct Knots {
        long long index[N];
        Value value[N];
        int next = 0;
        Knots()
        {
            for (long long& i : index) i = kNoKnot;
        }
    };
    // The orientation's slow part at a knot: the theories' ecliptic of date
    // to the true equator and equinox of date, and the apparent sidereal
    // time less the Earth rotation angle.
    struct SlowOrientation {
        CMatrix<double> trueEquatorFromEcliptic;
        double siderealLessRotation;
    };
    const CVector3<double>& geocentricKnot(long long index);
    // Shared by the places of a thread (a day's refinements make one place
    // per event), named by the orientation and the index.
    SlowOrientation orientationKnot(long long index) const;

    // The geocentric place's frame (the theories' ecliptic of date) to the
    // Earth-fixed one, by the engine's models or by the orientation's.
    // The fuller theory's geocentric place, as geocentric() gives the
    // engine's (its light time included).
    CVector3<double> fullerMoon(double ephemerisTD);
    CMatrix<double> toEarthByEngine(double ephemerisTD, double julianDateTD, double utc) const;
    CMatrix<double> toEarthByOrientation(double ephemerisTD, double utc) const;

    Retainer<Object> _body;
    Retainer<Object> _viewer;
    const Calendar::LeapSecondClock* _clock;
    const SkyOrientation* _orientation;
    const PreciseMoon* _moonTheory = nullptr;
    bool _anchored = false;
    CVector3<double> _moonCorrection{};     // AU, engine axes of the ecliptic of date
    CVector3<double> _moonCorrectionRate{}; // AU per day, from _anchorTT
    double _anchorTT = 0.0;
    Object* _eclipticFrame = nullptr; // held through the viewer's chain of parents
    bool _theoryHoldsLightTime = false;
    CMatrix<double> _horizonFromEarth;    // Earth-fixed frame -> observer frame
    CVector3<double> _observerInEarth{};  // AU, Earth-fixed
    CVector3<double> _observerVelocity{}; // AU per day, Earth-fixed, from the rotation
    double _observerLongitude = 0.0;      // radians, from _observerInEarth
    double _lightTimeDays;                // last geocentric light time, days
    double _geocentricKnotDays;           // spacing of the geocentric knots
    // Enough for a day and its margins (samples an hour beyond it), so
    // that a day's refinements find the knots its samples made.
    static constexpr int kKnotsKept = 16;
    Knots<CVector3<double>, kKnotsKept> _geocentricKnots;
    TransformCache _cache; // for riseSetAltitude, which the viewing geometry asks of a cache
    int _evaluations = 0;
    bool _hasLast = false;
    double _lastTD = 0.0;
    Position _last{};
};

} // namespace Astro
