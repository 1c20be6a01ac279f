#include "astro/Precession.h"

#include <cmath>

#include "astro/DateMemo.h"
#include "astro/Nutation.h"
#include "astro/SharedRecordSlot.h"

namespace Astro {

namespace {

using MatrixRecord = CachedData<CMatrix<double>>;

constexpr double kArcsecondsToRadians = 4.84813681109536e-06;
constexpr double kDegreesToRadians = 0.017453292519943295;

// Single-entry cache around `compute`: one atomic load on a hit; on a miss the
// matrix is computed with no lock held and published as a new immutable
// record. Readers that loaded the old record keep it alive until done.
template <typename Compute>
CMatrix<double> cachedMatrix(SharedRecordSlot<MatrixRecord>& slot, double julianDateTD, Compute compute)
{
    const std::shared_ptr<const MatrixRecord> current = slot.load();
    if (current && current->julianDate == julianDateTD) {
        return current->value;
    }
    const CMatrix<double> value = compute(julianDateTD);
    slot.store(std::make_shared<const MatrixRecord>(julianDateTD, value));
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
    static SharedRecordSlot<MatrixRecord> slot;
    return cachedMatrix(slot, julianDateTD, computeEquatorialFromJ2K);
}

CMatrix<double> calcEquatorialToJ2K(double julianDateTD)
{
    static SharedRecordSlot<MatrixRecord> slot;
    return cachedMatrix(slot, julianDateTD,
                        [](double t) { return Math::rigidInverse(calcEquatorialFromJ2K(t)); });
}

CMatrix<double> calcEclipticToMeanEquatorial(double julianDateTD)
{
    static SharedRecordSlot<MatrixRecord> slot;
    return cachedMatrix(slot, julianDateTD,
                        [](double t) { return eclipticToEquatorial(calcMeanObliquity(t) * kDegreesToRadians); });
}

CMatrix<double> calcEclipticToTrueEquatorial(double julianDateTD)
{
    // Every chain to an observer on the Earth passes through the true
    // equator, so each search of a day asks for the same dates again.
    thread_local DateMemo<CMatrix<double>, 64> recent;
    if (const CMatrix<double>* known = recent.find(julianDateTD)) {
        return *known;
    }
    static SharedRecordSlot<MatrixRecord> slot;
    const CMatrix<double> m = cachedMatrix(slot, julianDateTD, [](double t) {
        // Only the obliquity tilts the equator; the longitude is not applied.
        const double nutationInObliquity = calcEquatorialNutationInObliquity(t);
        return eclipticToEquatorial((calcMeanObliquity(t) + nutationInObliquity) * kDegreesToRadians);
    });
    recent.add(julianDateTD, m);
    return m;
}

CMatrix<double> getGalacticToEclipticTransform()
{
    return GalacticToEclipticTransform64;
}

} // namespace Astro
