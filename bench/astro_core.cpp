// Costs of the object-graph core: a transform-cache hit, a chain composed
// from scratch, and one step of the true-equator frame.

#include <benchmark/benchmark.h>

#include <cmath>

#include "astro/EarthOrientationObject.h"
#include "astro/EclipticToTrueEquatorialNowObject.h"
#include "astro/ParentedObject.h"
#include "astro/SimpleViewer.h"
#include "astro/TransformCache.h"

namespace {

constexpr double kStart = 2460000.25;

class Root : public Astro::ParentedObject {
public:
    Root() : ParentedObject(nullptr) {}
    using Object::getTransformFromParent;
    CMatrix<double> getTransformFromParent(double, double, double& achievedPrecision) override
    {
        achievedPrecision = 0.0;
        return Math::simd_double4x4_identity;
    }
};

// Stands in for a heliocentric body: a circular orbit of 1 AU in a year.
class Orbit : public Astro::ParentedObject {
public:
    explicit Orbit(Astro::Object* parent) : ParentedObject(parent) {}
    using Object::getTransformFromParent;
    CMatrix<double> getTransformFromParent(double julianDateTD, double, double& achievedPrecision) override
    {
        achievedPrecision = 0.0;
        const double a = 6.283185307179586 * (julianDateTD - 2451545.0) / 365.25;
        CMatrix<double> m = Math::simd_double4x4_identity;
        m.setTranslation({-std::sin(a), 0.0, -std::cos(a)});
        return m;
    }
};

struct Scene {
    Retainer<Astro::Object> root{new Root};
    Retainer<Astro::Object> sun{new Orbit(root.get())};
    Retainer<Astro::Object> orbit{new Orbit(root.get())};
    Retainer<Astro::EclipticToTrueEquatorialNowObject> trueFrame{
        new Astro::EclipticToTrueEquatorialNowObject(orbit.get())};
    Retainer<Astro::Object> earth{new Astro::EarthOrientationObject(trueFrame.get())};
    Retainer<Astro::SimpleViewer> viewer{new Astro::SimpleViewer(earth.get())};

    Scene() { viewer->setLocation(13.4, 52.5, 34); }
};

void BM_ChainHit(benchmark::State& state)
{
    Scene scene;
    Astro::TransformCache cache;
    double achieved;
    cache.getTransformFromParent(scene.root.get(), scene.viewer.get(), kStart, 0.01, achieved, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            cache.getTransformFromParent(scene.root.get(), scene.viewer.get(), kStart, 0.01, achieved, false));
    }
}
BENCHMARK(BM_ChainHit);

void BM_ObjectToObjectHit(benchmark::State& state)
{
    Scene scene;
    Astro::TransformCache cache;
    cache.enableRelativity(scene.viewer);
    cache.getTransformFromObject(scene.sun.get(), scene.viewer.get(), kStart, 0.01, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            cache.getTransformFromObject(scene.sun.get(), scene.viewer.get(), kStart, 0.01, false));
    }
}
BENCHMARK(BM_ObjectToObjectHit);

// Every iteration a new date: each step of root -> orbit -> true equator ->
// Earth -> observer misses (nutation, sidereal time) and is composed anew.
void BM_ChainFromScratch(benchmark::State& state)
{
    Scene scene;
    Astro::TransformCache cache;
    double date = kStart;
    double achieved;
    for (auto _ : state) {
        date += 1e-4;
        benchmark::DoNotOptimize(
            cache.getTransformFromParent(scene.root.get(), scene.viewer.get(), date, 0.01, achieved, false));
    }
}
BENCHMARK(BM_ChainFromScratch);

// The same with light time toward the observer: the Sun's position seen
// from the observer, the geometric distance computed first.
void BM_SunFromObserverWithLightTimeFromScratch(benchmark::State& state)
{
    Scene scene;
    Astro::TransformCache cache;
    cache.enableRelativity(scene.viewer);
    double date = kStart;
    for (auto _ : state) {
        date += 1e-4;
        benchmark::DoNotOptimize(cache.getTransformFromObject(scene.sun.get(), scene.viewer.get(), date, 0.01, false));
    }
}
BENCHMARK(BM_SunFromObserverWithLightTimeFromScratch);

void BM_TrueEquatorFrameNewDate(benchmark::State& state)
{
    Scene scene;
    double achieved;
    double date = kStart;
    for (auto _ : state) {
        date += 1e-4;
        benchmark::DoNotOptimize(scene.trueFrame->getTransformFromParent(date, 0.01, achieved));
    }
}
BENCHMARK(BM_TrueEquatorFrameNewDate);

} // namespace
