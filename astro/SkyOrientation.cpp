#include "astro/SkyOrientation.h"

#include "astro/Precession.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

// VSOP87's dynamical equinox to FK5's, in longitude (Meeus eq. 32.3).
constexpr double kToFK5 = -0.09033 / 3600.0 * Math::kRadiansPerDegree;
const CVector3<double> kPole{0.0, 1.0, 0.0}; // engine y

} // namespace

CMatrix<double> engineRotation(const std::array<double, 9>& m)
{
    // Engine axes (x, y, z) = (−Y, Z, X): e = P·s with P's row i picking the
    // conventional axis kAxis[i] with sign kSign[i]. The engine's row-vector
    // matrix is P·Mᵀ·Pᵀ.
    constexpr int kAxis[3] = {1, 2, 0};
    constexpr double kSign[3] = {-1.0, 1.0, 1.0};
    CMatrix<double> e = Math::simd_double4x4_identity;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            e(i, j) = kSign[i] * kSign[j] * m[3 * kAxis[j] + kAxis[i]];
        }
    }
    return e;
}

CMatrix<double> theoryEclipticToGCRS(double julianDateTT)
{
    return Math::axisAngleRotation(kPole, kToFK5) * calcEclipticToMeanEquatorial(julianDateTT)
        * calcEquatorialToJ2K(julianDateTT);
}

} // namespace Astro
