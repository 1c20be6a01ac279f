#pragma once

#include <cmath>

namespace Astro {

// The sine and cosine of one angle, carried together so that angles can be
// added without another call to the library.
struct SineCosine {
    double sine;
    double cosine;

    static SineCosine of(double radians) { return {std::sin(radians), std::cos(radians)}; }

    // sin(a + b) = sin a cos b + cos a sin b, cos(a + b) = cos a cos b − sin a sin b.
    friend SineCosine operator+(const SineCosine& a, const SineCosine& b)
    {
        return {a.sine * b.cosine + a.cosine * b.sine, a.cosine * b.cosine - a.sine * b.sine};
    }

    friend SineCosine operator-(const SineCosine& a, const SineCosine& b)
    {
        return {a.sine * b.cosine - a.cosine * b.sine, a.cosine * b.cosine + a.sine * b.sine};
    }
};

// Sine and cosine of k·x for every integer k in [−N, N], from one library
// call for x. The periodic series of the Moon and of the nutation take
// dozens of rows per date, each the sine or cosine of a small integer
// combination of the same few fundamental arguments; building the multiples
// once per date and each row by angle addition costs a few multiplications
// a row instead of a library call. Each addition rounds once, so k·x is good
// to a few units in the last place, far inside what the series carry.
template<int N> class SineCosineMultiples {
public:
    explicit SineCosineMultiples(double radians)
    {
        const SineCosine one = SineCosine::of(radians);
        SineCosine multiple{0.0, 1.0};
        byMultiple_[N] = multiple;
        for (int k = 1; k <= N; ++k) {
            multiple = multiple + one;
            byMultiple_[N + k] = multiple;
            byMultiple_[N - k] = {-multiple.sine, multiple.cosine};
        }
    }

    // k must lie in [−N, N].
    const SineCosine& operator()(int k) const { return byMultiple_[N + k]; }

private:
    SineCosine byMultiple_[2 * N + 1];
};

} // namespace Astro
