// Earth orientation: the series behind the frames, with and without their
// single-entry caches and per-thread memos.

#include <benchmark/benchmark.h>

#include "astro/Nutation.h"
#include "astro/Orientation.h"
#include "astro/Precession.h"

namespace {

constexpr double kDate = 2460000.5;

// Alternating dates defeat every cache and memo: the full computation.
static void BM_NutationFresh(benchmark::State& state)
{
    double t = kDate;
    for (auto _ : state) {
        double psi, eps;
        t += 1e-3;
        Astro::calcEquatorialNutation(t, psi, eps);
        benchmark::DoNotOptimize(psi);
        benchmark::DoNotOptimize(eps);
    }
}
BENCHMARK(BM_NutationFresh);

static void BM_NutationMemo(benchmark::State& state)
{
    for (auto _ : state) {
        double psi, eps;
        Astro::calcEquatorialNutation(kDate, psi, eps);
        benchmark::DoNotOptimize(psi);
        benchmark::DoNotOptimize(eps);
    }
}
BENCHMARK(BM_NutationMemo);

template <CMatrix<double> (*Fn)(double)>
static void BM_MatrixFresh(benchmark::State& state)
{
    double t = kDate;
    for (auto _ : state) {
        t += 1e-3;
        benchmark::DoNotOptimize(Fn(t));
    }
}

template <CMatrix<double> (*Fn)(double)>
static void BM_MatrixCached(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(Fn(kDate));
    }
}

BENCHMARK_TEMPLATE(BM_MatrixFresh, Astro::calcEquatorialFromJ2K)->Name("BM_PrecessionFresh");
BENCHMARK_TEMPLATE(BM_MatrixCached, Astro::calcEquatorialFromJ2K)->Name("BM_PrecessionCached");
BENCHMARK_TEMPLATE(BM_MatrixFresh, Astro::calcEclipticToTrueEquatorial)->Name("BM_TrueEquatorFresh");
BENCHMARK_TEMPLATE(BM_MatrixCached, Astro::calcEclipticToTrueEquatorial)->Name("BM_TrueEquatorCached");

static void BM_OrientationMatrix(benchmark::State& state)
{
    double t = kDate;
    for (auto _ : state) {
        double w;
        t += 1e-3;
        benchmark::DoNotOptimize(Astro::Earth::orientation.calcOrientation(t, w, true));
    }
}
BENCHMARK(BM_OrientationMatrix);

} // namespace
