// The rise/set search on a synthetic body (no ephemeris): the cost of the
// sampling through a transform cache and of the cubic fits, and the display
// texts of a computed record.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "astro/ParentedObject.h"
#include "astro/RiseSetData.h"
#include "astro/TransformCache.h"
#include "astro/Transitions.h"

namespace {

constexpr double kStart = 2460000.5;

class FixedNode : public Astro::ParentedObject {
public:
    using ParentedObject::ParentedObject;
    CMatrix<double> getTransformFromParent(double, double, double& achievedPrecision) override
    {
        achievedPrecision = 0;
        return Math::simd_double4x4_identity;
    }
};

// Altitude 0.6·sin(2π(t − kStart − 0.3)) − 0.1, very close to the observer.
class SineBody : public Astro::ParentedObject {
public:
    using ParentedObject::ParentedObject;
    CMatrix<double> getTransformFromParent(double t, double, double& achievedPrecision) override
    {
        achievedPrecision = 0;
        const double alt = 0.6 * std::sin(6.283185307179586 * (t - kStart - 0.3)) - 0.1;
        CMatrix<double> m = Math::simd_double4x4_identity;
        m.setTranslation({0.0, -1e-9 * std::sin(alt), -1e-9 * std::cos(alt)});
        return m;
    }
};

struct Graph {
    Retainer<Astro::Object> root{new FixedNode(nullptr)};
    Retainer<Astro::Object> viewer{new FixedNode(root.get())};
    Retainer<Astro::Object> body{new SineBody(root.get())};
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
        record.getTimeStrings(-1.0, kStart + 0.2, true,
                              [&](std::string key, std::string value, Astro::TransitionType) {
                                  total += key.size() + value.size();
                              });
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RecordTimeStrings);

} // namespace
