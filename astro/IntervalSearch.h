#pragma once

// Two searches on an interval, for smooth functions of a date: the least
// value by golden-section search, and a change of sign by bisection. Each
// narrows [a, b] until it is shorter than `tolerance` and answers its
// middle; neither needs a derivative, and both cost a fixed number of
// evaluations (log(width / tolerance) / log(1.618) and / log(2)).
// Header only; used by the apsides' and the eclipses' searches.

namespace Astro {

// The least of f on [a, b], which must hold one minimum and no other.
template <typename F>
double leastIn(F&& f, double a, double b, double tolerance)
{
    const double g = 0.6180339887498949; // (√5 − 1) / 2
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = f(c), fd = f(d);
    while (b - a > tolerance) {
        if (fc < fd) {
            b = d, d = c, fd = fc;
            c = b - g * (b - a);
            fc = f(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + g * (b - a);
            fd = f(d);
        }
    }
    return 0.5 * (a + b);
}

// Where g changes sign in [a, b], g(a) and g(b) on either side of 0.
template <typename G>
double signChangeIn(G&& g, double a, double b, double tolerance)
{
    const bool negativeAtA = g(a) < 0.0;
    while (b - a > tolerance) {
        const double m = 0.5 * (a + b);
        ((g(m) < 0.0) == negativeAtA ? a : b) = m;
    }
    return 0.5 * (a + b);
}

} // namespace Astro
