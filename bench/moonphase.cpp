// Cost of the moon-phase lookups: the widget makes a fresh MoonPhase for
// each picture, so the uncached lookup is the figure that matters.
#include <benchmark/benchmark.h>

#include "astro/MoonPhase.h"

namespace {

void BM_PhaseJulianDay(benchmark::State& state)
{
    double k = 240.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Astro::MoonPhase::getPhaseJulianDay(k));
        k += 0.25;
        if (k > 400.0) k = 240.0;
    }
}
BENCHMARK(BM_PhaseJulianDay);

// A fresh object per date, dates spread over decades.
void BM_DateCycleFresh(benchmark::State& state)
{
    double jd = 2451545.0;
    for (auto _ : state) {
        bool near = false;
        Astro::MoonPhase phase;
        benchmark::DoNotOptimize(phase.getDateCycle(jd, near));
        jd += 3.7;
        if (jd > 2470000.0) jd = 2451545.0;
    }
}
BENCHMARK(BM_DateCycleFresh);

// One object asked about nearby dates, as a clock ticking through a day.
void BM_DateCycleCached(benchmark::State& state)
{
    Astro::MoonPhase phase;
    double jd = 2460000.0;
    for (auto _ : state) {
        bool near = false;
        benchmark::DoNotOptimize(phase.getDateCycle(jd, near));
        jd += 1.0 / 1440.0;
        if (jd > 2460030.0) jd = 2460000.0;
    }
}
BENCHMARK(BM_DateCycleCached);

} // namespace
