#pragma once
// An instant with its time scales: the one value for an instant that the
// almanac hands to the listings and the listings show.
//
//   UTC          civil time; what the clock texts show
//   TD           the engine's dynamical time: UTC plus the documented ΔT
//                (getDeltaT, Espenak and Meeus 2006); the scale of the
//                records, the hourly search and the JSON's julianDateTD
//   TT           UTC plus ΔT from the leap-second clock (LeapSecondClock):
//                the precise path's dynamical time
//
// An instant is held as its Julian date TD, from which its UTC follows by
// the documented ΔT, and as its dynamical time: TT when it is made on the
// precise path's clock, the engine's TD on the documented path (no clock,
// where the two are one). Every conversion between the scales is made
// here, by the clock given.
//
//   const Calendar::Instant phase = Calendar::Instant::fromJulianDateTT(phaseTT, clock);
//   show(phase.julianDateUTC(), phase.julianDateTD());
//
// NaN stands for no instant (a contact an eclipse lacks) on every scale.
// A value; the clock is not kept.

#include <cmath>

namespace Calendar {

class LeapSecondClock;

// The Julian date of the Unix epoch, 1970-01-01T00:00:00 UTC.
inline constexpr double kUnixEpochJulianDate = 2440587.5;

// The dynamical time an instant carries.
enum class DynamicalScale {
    engineTD, // the documented path
    TT,       // the leap-second clock's
};

class Instant {
public:
    // No instant: NaN on every scale.
    Instant() : Instant(NAN, NAN, DynamicalScale::engineTD) {}
    // An instant of the engine's records, on the documented path.
    static Instant fromJulianDateTD(double julianDateTD);
    // The same instant with its TT on `clock` (null: the documented path).
    static Instant fromJulianDateTD(double julianDateTD, const LeapSecondClock* clock);
    // An instant on dynamical time as the precise path computes it: TT on
    // `clock`, or the engine's TD without a clock.
    static Instant fromJulianDateTT(double julianDateTT, const LeapSecondClock* clock);

    // Julian date TD, the engine's scale.
    double julianDateTD() const { return _julianDateTD; }
    // Julian date UTC, from TD by the documented ΔT.
    double julianDateUTC() const;
    // Julian date of its dynamical time, on dynamicalScale().
    double dynamicalJulianDate() const { return _dynamicalJulianDate; }
    DynamicalScale dynamicalScale() const { return _dynamicalScale; }

    // False for the NaN that stands for no instant.
    bool isValid() const { return !std::isnan(_julianDateTD); }

private:
    Instant(double julianDateTD, double dynamicalJulianDate, DynamicalScale scale)
        : _julianDateTD(julianDateTD), _dynamicalJulianDate(dynamicalJulianDate), _dynamicalScale(scale)
    {}

    double _julianDateTD;
    double _dynamicalJulianDate;
    DynamicalScale _dynamicalScale;
};

// Dynamical time on `clock` of an instant given as its Julian date TD:
// TT, or the same TD without a clock. NaN comes back unchanged.
double julianDateTTOfTD(double julianDateTD, const LeapSecondClock* clock);
// The engine's TD of an instant given on `clock`'s dynamical time, and
// back. NaN comes back unchanged.
double julianDateTDOfTT(double julianDateTT, const LeapSecondClock* clock);

} // namespace Calendar
