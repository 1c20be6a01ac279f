/*
 * Finds when an object crosses an altitude threshold or reaches a highest or lowest altitude, as
 * seen by a viewer. getTransitions2 picks a sampling interval, fills a ViewingSamples with
 * altitudes through the transform cache and passes it to Transitions::getFromSamples. That fits a
 * cubic between neighbouring samples and solves it for crossings and for points of zero slope. A
 * segment needs a neighbour on both sides, so sampling starts one step before the span and runs
 * past its end. The results come out sorted by date and cut to the requested count.
 */
#include "astro/Transitions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "astro/Object.h"
#include "astro/TransformCache.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

// ⌈x⌉ as a 32-bit count, saturating out of range and 0 for NaN, so that a
// degenerate span gives a harmless count instead of undefined behaviour.
std::int32_t ceilToInt32(double x)
{
    const double c = std::ceil(x);
    // NaN fails both range comparisons below, so without this test it would reach the integer
    // cast, which is undefined for it.
    if (std::isnan(c)) {
        return 0;
    }
    if (c >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (c <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(c);
}

// Reservation is only a hint: a huge count must not turn into a failed
// allocation.
constexpr std::int64_t kMaxReservedSamples = 1 << 16;

bool acceptedRoot(double u)
{
    // The interval is half open so that a root on the joint of two segments counts once, as u = 0
    // of the later one.
    return std::isfinite(u) && u >= 0.0 && u < 1.0;
}

} // namespace

// Real roots of a·x² + b·x + c, returned as a count with the roots in no fixed order; entries past
// the count are not written.
int solveQuadratic(double a, double b, double c, double roots[2])
{
    if (a == 0.0) {
        // Linear case. With b also 0 the quotient is infinite or NaN and is still counted as a
        // root, so callers must filter it, as getFromSamples does with acceptedRoot.
        roots[0] = -c / b;
        return 1;
    }
    const double delta = b * b - 4.0 * a * c;
    if (delta < 0.0) {
        return 0;
    }
    if (delta == 0.0) {
        roots[0] = -b / (2.0 * a);
        return 1;
    }
    if (delta > 0.0) {
        // Adding the square root with b's own sign avoids cancellation between nearly equal
        // numbers; the second root then follows from the product of the roots, c / a. For x² - 3x
        // + 2, q is 2 and the roots are 2, then 1.
        const double q = -0.5 * (b + std::copysign(std::sqrt(delta), b));
        roots[0] = q / a;
        roots[1] = c / q;
        return 2;
    }
    return 0; // NaN discriminant
}

int solveCubic(double a, double b, double c, double d, double roots[3])
{
    if (a == 0.0) {
        return solveQuadratic(b, c, d, roots);
    }
    const double bp = b / a;
    const double cp = c / a;
    const double dp = d / a;
    const double Q = (bp * bp - 3.0 * cp) / 9.0;
    const double R = (2.0 * bp * bp * bp - 9.0 * bp * cp + 27.0 * dp) / 54.0;
    const double D = R * R - Q * Q * Q;
    // Here Q³ exceeds R², so Q is positive and the square roots and the division are defined. For
    // x³ - x, Q is 1/3, R is 0, phi is π/2 and the roots come out as -1, 1, 0, which is why the
    // caller sorts them.
    if (D < 0.0) {
        const double phi = std::acos(R / std::sqrt(Q * Q * Q));
        const double s = -2.0 * std::sqrt(Q);
        roots[0] = s * std::cos(phi / 3.0) - bp / 3.0;
        roots[1] = s * std::cos((phi + Math::kTwoPi) / 3.0) - bp / 3.0;
        roots[2] = s * std::cos((phi - Math::kTwoPi) / 3.0) - bp / 3.0;
        return 3;
    }
    // One real root (also for D = 0 and a NaN D). A takes the sign opposite
    // to R's sign bit, so R = +0 gives a negative A.
    double A = std::pow(std::fabs(R) + std::sqrt(D), 0.3333333333333333);
    A = std::copysign(A, std::signbit(R) ? 1.0 : -1.0);
    // A is 0 for a triple root, where Q / A would be 0 / 0. For x³ - 8, Q is 0, R is -4, A is 2, B
    // is 0 and the root is 2.
    const double B = (A == 0.0) ? 0.0 : Q / A;
    roots[0] = A + B - bp / 3.0;
    return 1;
}

namespace {

// The object as the viewer sees it at t.
ViewingSample sampleAt(Object* object, Object* viewer, double t, TransformCache& cache, Object* illuminator)
{
    // Elements 12 to 14 are the translation row, the object's origin in the viewer's frame.
    // Passing false for geometric lets light time apply when the cache has an observer.
    const CMatrix<double> m = cache.getTransformFromObject(object, viewer, t, 1e-4, false);
    const double x = m[12];
    const double y = m[13];
    const double z = m[14];
    ViewingSample sample;
    sample._julianDateTD = t;
    // Observer frame: x east, y up, z north.
    sample._azimuth = static_cast<float>(std::atan2(x, z));
    sample._altitude = static_cast<float>(std::atan2(y, std::sqrt(x * x + z * z)));
    sample._magnitude = illuminator ? object->getApparentMagnitude(viewer, illuminator, t, cache) : Math::kNaNf;
    return sample;
}

} // namespace

bool ViewingSamples::getSamples(Object* object, Object* viewer, double startTD, double endTD, double interval,
                                TransformCache& cache, Object* illuminator)
{
    const std::int32_t n = ceilToInt32((endTD - startTD) / interval);
    // The loop below makes about n + 2 samples, so -2 is the lowest count that still makes sense.
    if (n < -2) {
        return false;
    }
    // Rounding the count up makes the step no longer than a positive interval: a span of 1 at 0.3
    // gives n = 4 and a step of 0.25. An empty span gives a NaN step, hence no samples but still
    // true.
    const double step = (endTD - startTD) / n;
    reserve(size() + static_cast<std::size_t>(std::clamp<std::int64_t>(std::int64_t{n} + 3, 0, kMaxReservedSamples)));

    const double limit = step + endTD;
    // The date advances by repeated addition: the accumulated rounding decides
    // whether a sample lands on the bound, and the sample count depends on it.
    for (double t = startTD - step; t < limit; t = step + t) {
        push_back(sampleAt(object, viewer, t, cache, illuminator));
    }
    return true;
}

bool ViewingSamples::getSamplesOfBoth(ViewingSamples& first, Object* firstObject, ViewingSamples& second,
                                      Object* secondObject, Object* viewer, double startTD, double endTD,
                                      double interval, TransformCache& cache)
{
    // The dates exactly as getSamples makes them.
    const std::int32_t n = ceilToInt32((endTD - startTD) / interval);
    if (n < -2) {
        return false;
    }
    const double step = (endTD - startTD) / n;
    const auto reserved
        = static_cast<std::size_t>(std::clamp<std::int64_t>(std::int64_t{n} + 3, 0, kMaxReservedSamples));
    first.reserve(first.size() + reserved);
    second.reserve(second.size() + reserved);

    const double limit = step + endTD;
    for (double t = startTD - step; t < limit; t = step + t) {
        // Both objects are sampled at the same t, so lists of equal length on entry stay matched
        // index by index. Magnitudes are NaN, as no illuminator is passed.
        first.push_back(sampleAt(firstObject, viewer, t, cache, nullptr));
        second.push_back(sampleAt(secondObject, viewer, t, cache, nullptr));
    }
    return true;
}

bool Transitions::getFromSamples(const ViewingSamples& samples, double threshold, int maxCount, bool& upAtStart,
                                 bool riseSetOnly)
{
    clear();
    const std::size_t count = samples.size();
    if (count <= 3) {
        upAtStart = false;
        return false;
    }
    // Sample 0 is the lead-in before the span, so sample 1 is the start. An altitude exactly on
    // the threshold counts as up.
    upAtStart = static_cast<double>(samples[1]._altitude) >= threshold;

    // Seven samples give i = 1 to 4, four segments; the first and last samples serve as outer
    // control points.
    for (std::size_t i = 1; i < count - 2; ++i) {
        const double t0 = samples[i - 1]._julianDateTD;
        const double t1 = samples[i]._julianDateTD;
        const double t2 = samples[i + 1]._julianDateTD;
        const double t3 = samples[i + 2]._julianDateTD;
        const double a0 = static_cast<double>(samples[i - 1]._altitude) - threshold;
        const double a1 = static_cast<double>(samples[i]._altitude) - threshold;
        const double a2 = static_cast<double>(samples[i + 1]._altitude) - threshold;
        const double a3 = static_cast<double>(samples[i + 2]._altitude) - threshold;

        // Uniform Catmull-Rom segment between samples i and i + 1, u in [0, 1).
        const double c0 = a1;
        const double c1 = 0.5 * a2 - 0.5 * a0;
        const double c2 = a0 - 2.5 * a1 + 2.0 * a2 - 0.5 * a3;
        const double c3 = -0.5 * a0 + 1.5 * a1 - 1.5 * a2 + 0.5 * a3;
        // The date through the same basis.
        const double T0 = t1;
        // For evenly spaced dates T2 and T3 vanish and the date is linear in u: dates -1, 0, 1, 2
        // give T1 = 1, T2 = 0, T3 = 0.
        const double T1 = 0.5 * t2 - 0.5 * t0;
        const double T2 = t0 - 2.5 * t1 + 2.0 * t2 - 0.5 * t3;
        const double T3 = -0.5 * t0 + 1.5 * t1 - 1.5 * t2 + 0.5 * t3;
        auto dateAt = [&](double u) { return T0 + u * (T1 + u * (T2 + u * T3)); };
        auto slopeAt = [&](double u) { return c1 + 2.0 * c2 * u + 3.0 * c3 * u * u; };

        double roots[3];
        const int found = solveCubic(c3, c2, c1, c0, roots);
        if (found >= 2 && roots[1] < roots[0]) {
            std::swap(roots[0], roots[1]);
        }
        if (found == 3) {
            const double third = roots[2];
            int k = 2;
            // Inserts the third root into the ordered pair: -1, 1 and a third root 0 become -1, 0,
            // 1.
            while (k > 0 && third < roots[k - 1]) {
                roots[k] = roots[k - 1];
                --k;
            }
            roots[k] = third;
        }
        for (int k = 0; k < found; ++k) {
            const double u = roots[k];
            if (!acceptedRoot(u)) {
                continue;
            }
            push_back({slopeAt(u) > 0.0 ? Rise : Set, dateAt(u)});
        }

        if (!riseSetOnly) {
            double extremes[2];
            // Solves for zero slope. The threshold cancels out of these coefficients, so extremes
            // below it are reported too.
            const int foundExtremes = solveQuadratic(3.0 * c3, 2.0 * c2, c1, extremes);
            for (int k = 0; k < foundExtremes; ++k) {
                const double u = extremes[k];
                if (!acceptedRoot(u)) {
                    continue;
                }
                // Falling just after the extreme (or undefined): a maximum.
                const double after = slopeAt(u + 1e-6);
                push_back({!(after > 0.0) ? Transit : LowerTransit, dateAt(u)});
            }
        }
    }

    std::sort(begin(), end(),
              [](const Transition& a, const Transition& b) { return a._julianDateTD < b._julianDateTD; });

    // A negative maxCount wraps to a huge value and so means no limit. Since the list is sorted,
    // cutting it keeps the earliest transitions.
    const auto limit = static_cast<std::size_t>(static_cast<std::int64_t>(maxCount));
    if (limit < size()) {
        resize(limit);
    }
    return true;
}

bool getTransitions2(Object* viewer, Object* object, double threshold, double startTD, double endTD, int maxCount,
                     TransformCache& cache, Transitions& transitions, bool& upAtStart, double interval,
                     bool riseSetOnly)
{
    if (interval == 0.0) {
        interval = object->getRiseSetSampleInterval();
    }
    const double quarter = (endTD - startTD) * 0.25;
    // Keeps at least four intervals in the span, enough samples for getFromSamples to have
    // segments to solve.
    if (interval > quarter) {
        interval = quarter;
    }
    ViewingSamples samples;
    // The end is extended by one interval so that the last segment reaches endTD. For a span 0 to
    // 2 at 0.5, samples run from -0.5 to 2.5 and the segments cover 0 to 2.
    if (!samples.getSamples(object, viewer, startTD, endTD + interval, interval, cache, nullptr)) {
        return false;
    }
    return transitions.getFromSamples(samples, threshold, maxCount, upAtStart, riseSetOnly);
}

} // namespace Astro
