#include "astro/vsop/VSOPTermSum.h"

#include <cmath>

namespace Astro {
namespace VSOP {

// This file alone is compiled with -fopenmp-simd -ffast-math (astro/extra.cmake):
// fast-math lets glibc declare the vector variants of cos, and the simd loops
// then call them. target_clones picks the AVX2 variant (4 lanes) where the CPU
// has it and the SSE2 one (2 lanes) elsewhere, at load time. Not under the
// thread sanitizer: it instruments the clones' resolver, which the loader runs
// before the sanitizer's runtime is up, and every program that links the
// series would crash at start.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
double
sumTerms(const Term* terms, std::size_t count, double T, double* scratch)
{
    const double* t = reinterpret_cast<const double*>(terms);
#pragma omp simd
    for (std::size_t i = 0; i < count; ++i) {
        scratch[i] = t[3 * i + 1] + t[3 * i + 2] * T;
    }
#pragma omp simd
    for (std::size_t i = 0; i < count; ++i) {
        scratch[i] = std::cos(scratch[i]);
    }
    double sum = 0.0;
#pragma omp simd reduction(+ : sum)
    for (std::size_t i = 0; i < count; ++i) {
        sum += t[3 * i] * scratch[i];
    }
    return sum;
}

} // namespace VSOP
} // namespace Astro
