// The Moon's principal phases and its place in the cycle of phases.
//
// Instants of new moon, first quarter, full moon and last quarter follow
// Meeus, Astronomical Algorithms (2nd ed.), chapter 49: a mean phase from a
// polynomial in the lunation number k, 25 periodic terms chosen by phase,
// 14 planetary-argument terms and, for the quarters, one more correction.
// Between two consecutive principal phases the cycle fraction is linear in
// time, so it is exact at every principal phase.
//
// Lunation numbering: k = 0 is the new moon whose mean instant is
// 2451550.09766 (January 2000); k + 0.25, k + 0.5 and k + 0.75 are the first
// quarter, full moon and last quarter after new moon k. The phase of k is
// floor(4k + 0.5) AND 3 (two's complement): 0 new, 1 first quarter, 2 full,
// 3 last quarter.
//
// Every date here is a Julian date on dynamical time (TD), in days; the
// angles of the series are degrees.
//
// A MoonPhase caches the quarter-cycle last looked up; its const lookups
// write that cache, so one object must not be used by two threads at once.
#pragma once

#include <cstdint>

namespace Astro {

class MoonPhase {
public:
    // One periodic term: coefficient (days) × E (when eFlag) × E² (when
    // e2Flag) × sin(mp·Mp + m·M + f·F + omega·Omega).
    struct PeriodicTerm {
        double coefficient;
        std::int32_t eFlag;
        std::int32_t e2Flag;
        std::int32_t mp;
        std::int32_t m;
        std::int32_t f;
        std::int32_t omega;
    };

    // One planetary term: coefficient × sin(base + rate·k), degrees (the first
    // argument also carries −0.009173·T²).
    struct PlanetaryTerm {
        double base;
        double rate;
        double coefficient;
    };

    static constexpr int kPeriodicTermCount = 25;
    static constexpr int kPlanetaryTermCount = 14;

    static const PeriodicTerm newMoonTerms[kPeriodicTermCount];
    static const PeriodicTerm fullMoonTerms[kPeriodicTermCount];
    // Shared by the first and the last quarter.
    static const PeriodicTerm quarterTerms[kPeriodicTermCount];
    static const PlanetaryTerm planetaryTerms[kPlanetaryTermCount];

    // The mean instant (JD TD) of phase k, and its arguments:
    //   T      time in Julian centuries, k / 1236.85
    //   M      the Sun's mean anomaly, degrees in [0, 360)
    //   Mp     the Moon's mean anomaly, degrees in [0, 360)
    //   F      the Moon's argument of latitude, degrees in [0, 360)
    //   Omega  longitude of the Moon's ascending node, degrees in [0, 360)
    //   E      eccentricity factor of the Earth's orbit
    static double getPhaseMeanParams(double k, double& T, double& M, double& Mp, double& F, double& Omega, double& E);

    // The instant (JD TD) of principal phase k, k a multiple of 0.25.
    // NaN for a k that is not finite.
    static double getPhaseJulianDay(double k);

    // Fills the cache with the quarter-cycle around jdTD (start ≤ jdTD ≤ end)
    // unless it already holds it (start ≤ jdTD < end). A date too far from the
    // present for the series to be walked (hundreds of millennia) or NaN
    // leaves NaN in the cache.
    const MoonPhase& getCycleInfo(double jdTD) const;

    // The cycle fraction at jdTD in [0, 1): 0 new moon, 0.25 first quarter,
    // 0.5 full moon, 0.75 last quarter. nearPrincipalPhase is set to whether
    // jdTD lies less than half a day from the nearer of the two principal
    // phases around it. NaN (and false) when getCycleInfo leaves NaN.
    double getDateCycle(double jdTD, bool& nearPrincipalPhase) const;

    // The quarter-cycle held by the cache (all 0 before the first lookup).
    double startJulianDateTD() const { return _startJulianDateTD; }
    double endJulianDateTD() const { return _endJulianDateTD; }
    double phaseNumber() const { return _phaseNumber; }
    double phaseFraction() const { return _phaseFraction; }
    double quarterLength() const { return _quarterLength; }

    // 0 new moon, 1 first quarter, 2 full moon, 3 last quarter; -1 for a k
    // that is not finite.
    static int phaseOfNumber(double k);

private:
    mutable double _startJulianDateTD = 0.0;
    mutable double _endJulianDateTD = 0.0;
    mutable double _phaseNumber = 0.0;
    mutable double _phaseFraction = 0.0;
    mutable double _quarterLength = 0.0;
};

} // namespace Astro
