// Earth orientation: the series behind the frames, each computed afresh.

#include <benchmark/benchmark.h>

#include "astro/Nutation.h"
#include "astro/Orientation.h"
#include "astro/Precession.h"

namespace {

// Times the nutation, two frame matrices and the Earth's orientation matrix, one call per
// iteration, moving the date on before each call so that a result kept for the previous date
// cannot serve.
constexpr double kDate = 2460000.5;

static void BM_NutationFresh(benchmark::State& state)
{
    double t = kDate;
    for (auto _ : state) {
        double psi, eps;
        // 86.4 seconds a step: a million iterations cover 1000 days.
        t += 1e-3;
        Astro::calcEquatorialNutation(t, psi, eps);
        benchmark::DoNotOptimize(psi);
        benchmark::DoNotOptimize(eps);
    }
}
BENCHMARK(BM_NutationFresh);

// Fn is fixed at compile time, so the loop needs no function pointer passed at run time.
template<CMatrix<double> (*Fn)(double)> static void BM_MatrixFresh(benchmark::State& state)
{
    double t = kDate;
    for (auto _ : state) {
        t += 1e-3;
        benchmark::DoNotOptimize(Fn(t));
    }
}

// Name replaces the name built from the template arguments; benchmark filters must match it.
BENCHMARK_TEMPLATE(BM_MatrixFresh, Astro::calcEquatorialFromJ2K)->Name("BM_PrecessionFresh");
BENCHMARK_TEMPLATE(BM_MatrixFresh, Astro::calcEclipticToTrueEquatorial)->Name("BM_TrueEquatorFresh");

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
