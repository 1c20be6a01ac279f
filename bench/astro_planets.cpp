// The planets' cost: a year of local days at one place (Greenwich,
// Europe/London) through the entry point, as `planets` computes a day (the
// coefficient file opened and checked, the seven planets' precise rises,
// sets and transits of the day and of tonight, the Sun's dark spans, each
// planet's aspect); and the unit costs: one planet's precise events over a
// day, one aspect.

#include <benchmark/benchmark.h>

#include <string>

#include "astro/BodyEvents.h"
#include "astro/Planet.h"
#include "astro/PlanetAspect.h"
#include "calendar/LocalDay.h"
#include "format/Resources.h"
#include "platform/TimeZone.h"
#include "toolbox/MathConstants.h"
#include "sky/PlanetsOfLocalDay.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"
#include "widget/SolarSystemScene.h"

namespace {

// 2024-01-01 12:00 UTC, Julian date TD.
constexpr double kFirstNoonTD = 2460311.0 + 69.2 / 86400.0;
constexpr double kRiseSetAltitude = -34.0 / 60.0 * Math::kRadiansPerDegree;

void BM_YearOfPlanets(benchmark::State& state)
{
    const Platform::TimeZone::Ptr london = Platform::TimeZone::timeZoneWithName("Europe/London");
    const Widget::ObserverLocation greenwich{-0.0005, 51.4769, 46.0};
    for (auto _ : state) {
        for (int day = 0; day < 365; ++day) {
            const auto planets
                = Widget::planetsOfLocalDay({.day = Calendar::localDayOfInstant(*london, kFirstNoonTD + day),
                                             .location = greenwich,
                                             .clock = Widget::systemPreciseClock().get()});
            if (!planets) {
                state.SkipWithError(planets.failure().message.c_str());
                return;
            }
            benchmark::DoNotOptimize(planets->planets.data());
        }
    }
}
BENCHMARK(BM_YearOfPlanets)->Unit(benchmark::kMillisecond);

struct Sky {
    Sky() : scene(&file)
    {
        opened = file.open(Application::getResourcePath("VSOP87D.bin"), Astro::kAllPlanetBodies);
        scene.viewer->setLocation(-0.0005, 51.4769, 46.0);
        jupiter = Astro::makePlanetObject(Astro::Planet::Jupiter, file, scene.solarSystem.get());
    }
    Astro::VSOP::VSOPBinaryFile file;
    bool opened = false;
    Widget::SolarSystemScene scene;
    Retainer<Astro::VSOPEcObject> jupiter;
};

void BM_OnePlanetsEventsOfADay(benchmark::State& state)
{
    Sky sky;
    if (!sky.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    const Astro::PreciseOptions options{.clock = Widget::systemPreciseClock().get(),
                                        .orientation = &Widget::preciseOrientation()};
    double day = kFirstNoonTD - 0.5;
    for (auto _ : state) {
        const auto events = Astro::findBodyEvents(sky.jupiter.get(), sky.scene.viewer.get(), day, day + 1.0,
                                                  kRiseSetAltitude, options);
        benchmark::DoNotOptimize(events);
        day += 1.0;
    }
}
BENCHMARK(BM_OnePlanetsEventsOfADay)->Unit(benchmark::kMicrosecond);

void BM_PlanetAspect(benchmark::State& state)
{
    Sky sky;
    if (!sky.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    double t = kFirstNoonTD;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Astro::planetAspect(sky.file, Astro::Planet::Saturn, t));
        t += 1.0;
    }
}
BENCHMARK(BM_PlanetAspect)->Unit(benchmark::kMicrosecond);

} // namespace
