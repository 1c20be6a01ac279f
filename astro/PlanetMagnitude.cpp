/*
 * Evaluates the planet's own law for its magnitude at 1 AU from both Sun and observer, then adds
 * the dimming by distance. The laws take the phase angle in degrees, while the latitudes arrive in
 * radians and are converted inside the laws that use them. A law without a value returns NaN,
 * which passes through the sum to the single check at the end.
 */
#include "astro/PlanetMagnitude.h"
#include "toolbox/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

using Math::kDegreesPerRadian;
using Math::kNaN;

// c[0] + c[1]·x + c[2]·x² + …
template<std::size_t N> double polynomial(const double (&c)[N], double x)
{
    double sum = 0.0;
    // Horner's scheme from the highest coefficient down: {1, 2, 3} at x = 2 gives 3, 8, 17. The
    // test reads i before the decrement, so the body sees N − 1 to 0.
    for (std::size_t i = N; i-- > 0;) {
        sum = sum * x + c[i];
    }
    return sum;
}

double mercury(double a)
{
    // Equation 2, a in degrees.
    static const double c[] = {-0.613, 6.3280e-02, -1.6336e-03, 3.3644e-05, -3.4265e-07, 1.6893e-09, -3.0334e-12};
    return polynomial(c, a);
}

double venus(double a)
{
    // Equations 3 (to 163.7°) and 4 (the forward-scattering crescent).
    if (a < 163.7) {
        static const double c[] = {-4.384, -1.044e-03, 3.687e-04, -2.814e-06, 8.938e-09};
        return polynomial(c, a);
    }
    // The two curves nearly join: at 163.7° the first gives about −0.60 and this one −0.59.
    static const double c[] = {236.05828, -2.81914, 8.39034e-03};
    return polynomial(c, a);
}

double mars(double a)
{
    // Equations 6 (to 50°) and 7.
    if (a <= 50.0) {
        return -1.601 + 2.267e-02 * a - 1.302e-04 * a * a;
    }
    return -0.367 - 0.02573 * a + 0.0003445 * a * a;
}

double jupiter(double a)
{
    // Equations 8 (to 12°) and 9 (the phase curve of the whole disc,
    // reached only from beyond Jupiter).
    if (a <= 12.0) {
        return -9.395 - 3.7e-04 * a + 6.16e-04 * a * a;
    }
    static const double c[] = {1.0, -1.507, -0.363, -0.062, 2.809, -1.876};
    // The polynomial is a brightness ratio in a / 180, so it must stay positive. At 180° the
    // coefficients sum to 0.001, which gives −9.428 + 7.5 = −1.928.
    return -9.428 - 2.5 * std::log10(polynomial(c, a / 180.0));
}

double saturn(double a, double sunLatitude, double earthLatitude)
{
    // Equation 10: globe and rings, the opening in degrees.
    const double product = sunLatitude * earthLatitude;
    // Two southern latitudes also have a positive product, so either face of the rings gives the
    // same opening. The test keeps a negative product out of the square root.
    const double opening = product > 0.0 ? std::sqrt(product) * kDegreesPerRadian : 0.0;
    if (a > 6.5 || opening > 27.0) {
        return kNaN;
    }
    const double s = std::sin(opening / kDegreesPerRadian);
    // At phase angle 0 this runs from −8.914 with the rings edge-on to about −9.91 at an opening
    // of 27°.
    return -8.914 - 1.825 * s + 0.026 * a - 0.378 * s * std::exp(-2.25 * a);
}

double uranus(double a, double sunLatitude, double earthLatitude)
{
    // Equation 14 (with 15 beyond 3.1°): the mean of the two latitudes.
    const double latitude = 0.5 * (std::fabs(sunLatitude) + std::fabs(earthLatitude)) * kDegreesPerRadian;
    double m = -7.110 - 0.00084 * latitude;
    if (a > 3.1) {
        m += 6.587e-3 * a + 1.045e-4 * a * a;
    }
    return m;
}

double neptune(double a, double year)
{
    // Equation 16, and 17 beyond 1.9° (from 2000 only).
    double m = std::clamp(-6.89 - 0.0054 * (year - 1980.0), -7.00, -6.89);
    if (a > 1.9) {
        if (year < 2000.0) {
            return kNaN;
        }
        m += 7.944e-3 * a + 9.617e-5 * a * a;
    }
    return m;
}

} // namespace

double planetMagnitude(Planet planet, const PlanetIllumination& i)
{
    const double a = i.phaseAngle * kDegreesPerRadian;
    // Zero at unit distances; 5.2 AU from the Sun and 4.2 AU from the observer add about 6.70.
    const double distance = 5.0 * std::log10(i.sunDistance * i.earthDistance);
    double atUnitDistance = kNaN;
    switch (planet) {
    case Planet::Mercury:
        atUnitDistance = mercury(a);
        break;
    case Planet::Venus:
        atUnitDistance = venus(a);
        break;
    case Planet::Mars:
        atUnitDistance = mars(a);
        break;
    case Planet::Jupiter:
        atUnitDistance = jupiter(a);
        break;
    case Planet::Saturn:
        atUnitDistance = saturn(a, i.sunLatitude, i.earthLatitude);
        break;
    case Planet::Uranus:
        atUnitDistance = uranus(a, i.sunLatitude, i.earthLatitude);
        break;
    case Planet::Neptune:
        atUnitDistance = neptune(a, i.julianYear);
        break;
    }
    const double m = atUnitDistance + distance;
    // A zero distance makes the logarithm infinite, and that too is returned as NaN.
    return std::isfinite(m) ? m : kNaN;
}

} // namespace Astro
