#pragma once

// A place over a span from N of its values at equally spaced nodes: the
// polynomial through them (Lagrange's, degree N − 1), for a place that a
// search asks for hundreds of times within a span where it is smooth.
// Dates are Julian dates; the place is whatever vector the function gives.

#include "astro/CVector3.h"

namespace Astro {

template<int N> class PlaceThroughNodes {
public:
    // placeAt(first + i × stepDays) for i in [0, N).
    template<class PlaceAt>
    PlaceThroughNodes(const PlaceAt& placeAt, double first, double stepDays) : _first(first), _step(stepDays)
    {
        for (int i = 0; i < N; ++i) {
            _nodes[i] = placeAt(_first + i * _step);
            double denominator = 1.0;
            for (int j = 0; j < N; ++j) {
                if (j != i) {
                    denominator *= i - j;
                }
            }
            _scale[i] = 1.0 / denominator;
        }
    }

    CVector3<double> operator()(double julianDate) const
    {
        const double u = (julianDate - _first) / _step;
        // The products of (u − j) below and above each node.
        double below[N], above[N];
        below[0] = 1.0, above[N - 1] = 1.0;
        for (int i = 1; i < N; ++i) {
            below[i] = below[i - 1] * (u - (i - 1));
            above[N - 1 - i] = above[N - i] * (u - (N - i));
        }
        CVector3<double> sum{};
        for (int i = 0; i < N; ++i) {
            sum = sum + _nodes[i] * (below[i] * above[i] * _scale[i]);
        }
        return sum;
    }

private:
    double _first;
    double _step;
    CVector3<double> _nodes[N];
    double _scale[N];
};

} // namespace Astro
