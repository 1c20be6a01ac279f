#include "astro/Precession.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "astro/Nutation.h"

namespace Astro {

namespace {


constexpr double kArcsecondsToRadians = 4.84813681109536e-06;
constexpr double kDegreesToRadians = 0.017453292519943295;

// A single-entry memo of (date, matrix) that any thread may read or replace,
// behind a sequence lock: every field is an atomic of its own, so a reader
// never needs a lock, a reference count or an allocation. A reader that sees
// a store in progress, or one that happened while it read, takes it as a
// miss and computes; a store that finds another store in progress leaves
// the memo to that one. Either way only what is memoised differs, never a
// result.
class MatrixMemo {
public:
    bool lookup(double julianDateTD, CMatrix<double>& out) const noexcept
    {
        const std::uint64_t before = _sequence.load(std::memory_order_acquire);
        if ((before & 1) != 0 || !(_date.load(std::memory_order_relaxed) == julianDateTD)) {
            return false;
        }
        for (int i = 0; i < 16; ++i) {
            out[i] = _value[i].load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        return _sequence.load(std::memory_order_relaxed) == before;
    }

    void store(double julianDateTD, const CMatrix<double>& value) noexcept
    {
        std::uint64_t sequence = _sequence.load(std::memory_order_relaxed);
        if ((sequence & 1) != 0 ||
            !_sequence.compare_exchange_strong(sequence, sequence + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
            return;
        }
        std::atomic_thread_fence(std::memory_order_release);
        _date.store(julianDateTD, std::memory_order_relaxed);
        for (int i = 0; i < 16; ++i) {
            _value[i].store(value[i], std::memory_order_relaxed);
        }
        _sequence.store(sequence + 2, std::memory_order_release);
    }

private:
    std::atomic<std::uint64_t> _sequence{0};
    // NaN never equals a date, so the empty memo always misses.
    std::atomic<double> _date{std::numeric_limits<double>::quiet_NaN()};
    std::atomic<double> _value[16] = {};
};

// Single-entry cache around `compute`; the matrix is computed with no lock
// held.
template <typename Compute>
CMatrix<double> cachedMatrix(MatrixMemo& memo, double julianDateTD, Compute compute)
{
    CMatrix<double> value;
    if (memo.lookup(julianDateTD, value)) {
        return value;
    }
    value = compute(julianDateTD);
    memo.store(julianDateTD, value);
    return value;
}

// Rotation by the obliquity `e` (radians) about the equinox axis (engine z).
CMatrix<double> eclipticToEquatorial(double e)
{
    const double c = std::cos(e);
    const double s = std::sin(e);
    return {{c, -s, 0.0, 0.0, s, c, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}};
}

CMatrix<double> computeEquatorialFromJ2K(double julianDateTD)
{
    const double T = (julianDateTD - 2451545.0) / 36525.0;
    const double zeta = (2306.2181 + (0.30188 + 0.017998 * T) * T) * T * kArcsecondsToRadians;
    const double z = (2306.2181 + (1.09468 + 0.018203 * T) * T) * T * kArcsecondsToRadians;
    const double theta = (2004.3109 + (-0.42665 - 0.041833 * T) * T) * T * kArcsecondsToRadians;
    const double cz = std::cos(zeta), sz = std::sin(zeta);
    const double cZ = std::cos(z), sZ = std::sin(z);
    const double ct = std::cos(theta), st = std::sin(theta);
    // Engine form of R3(−z) R2(θ) R3(−ζ).
    return {{cz * cZ - ct * sz * sZ, sz * st, cz * sZ + sz * cZ * ct, 0.0,
             sZ * st, ct, -cZ * st, 0.0,
             -sz * cZ - cz * sZ * ct, cz * st, cz * cZ * ct - sz * sZ, 0.0,
             0.0, 0.0, 0.0, 1.0}};
}

} // namespace

CMatrix<double> calcEquatorialFromJ2K(double julianDateTD)
{
    static MatrixMemo slot;
    return cachedMatrix(slot, julianDateTD, computeEquatorialFromJ2K);
}

CMatrix<double> calcEquatorialToJ2K(double julianDateTD)
{
    static MatrixMemo slot;
    return cachedMatrix(slot, julianDateTD,
                        [](double t) { return Math::rigidInverse(calcEquatorialFromJ2K(t)); });
}

CMatrix<double> calcEclipticToMeanEquatorial(double julianDateTD)
{
    static MatrixMemo slot;
    return cachedMatrix(slot, julianDateTD,
                        [](double t) { return eclipticToEquatorial(calcMeanObliquity(t) * kDegreesToRadians); });
}

CMatrix<double> calcEclipticToTrueEquatorial(double julianDateTD)
{
    static MatrixMemo slot;
    return cachedMatrix(slot, julianDateTD, [](double t) {
        // Only the obliquity tilts the equator; the longitude is not applied.
        const double nutationInObliquity = calcEquatorialNutationInObliquity(t);
        return eclipticToEquatorial((calcMeanObliquity(t) + nutationInObliquity) * kDegreesToRadians);
    });
}

CMatrix<double> getGalacticToEclipticTransform()
{
    return GalacticToEclipticTransform64;
}

} // namespace Astro
