// The rise/set search on a synthetic body (no ephemeris): the cost of the
// sampling through a transform cache and of the cubic fits, and the display
// texts of a computed record.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "astro/RiseSetData.h"
#include "astro/TransformCache.h"
#include "astro/Transitions.h"
#include "tests/astro/ScriptedSky.h"

namespace {

constexpr double kStart = 2460000.5;

// Altitude 0.6·sin(2π(t − kStart − 0.3)) − 0.1, very close to the observer.
struct Graph : ScriptedSky::Graph {
    Graph()
        : ScriptedSky::Graph([](double t) { return 0.6 * std::sin(6.283185307179586 * (t - kStart - 0.3)) - 0.1; },
                             {0.0, ScriptedSky::kHour, 1e-9, 0.0})
    {}
};

static void BM_FromSamples(benchmark::State& state)
{
    Graph g;
    Astro::TransformCache cache;
    Astro::ViewingSamples samples;
    samples.getSamples(g.body.get(), g.viewer.get(), kStart, kStart + 1.0 + 1.0 / 24, 1.0 / 24, cache, nullptr);
    Astro::Transitions list;
    for (auto _ : state) {
        bool up;
        list.getFromSamples(samples, -0.0098, 24, up, false);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_FromSamples);

// One day's search with a fresh cache, as the rise/set record does it.
static void BM_OneDaySearch(benchmark::State& state)
{
    Graph g;
    for (auto _ : state) {
        Astro::TransformCache cache;
        cache.enableRelativity(g.viewer);
        Astro::Transitions list;
        bool up;
        Astro::getTransitions2(g.viewer.get(), g.body.get(), -0.0098, kStart, kStart + 1.0, 24, cache, list, up, 0.0,
                               false);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_OneDaySearch);

static void BM_RecordTimeStrings(benchmark::State& state)
{
    Graph g;
    Astro::RiseSetData record;
    record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24);
    for (auto _ : state) {
        std::size_t total = 0;
        record.getTimeStrings(-1.0, kStart + 0.2, true, [&](std::string key, std::string value, Astro::TransitionType) {
            total += key.size() + value.size();
        });
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RecordTimeStrings);

} // namespace
