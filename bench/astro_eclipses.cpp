// An eclipse search over ten years: through the entry point, as `eclipses
// --years 10` searches (the file opened, every full moon tested for the
// shadow and every new moon near a node followed from the place), and the
// lunar and the local solar searches on their own.

#include <benchmark/benchmark.h>

#include "astro/LunarEclipse.h"
#include "astro/SolarEclipse.h"
#include "format/Resources.h"
#include "platform/TimeZone.h"
#include "sky/EclipsesOfYears.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"
#include "widget/SolarSystemScene.h"

namespace {

// 2024-01-01 12:00 UTC, Julian date TD.
constexpr double kStartTD = 2460311.0 + 69.2 / 86400.0;
constexpr double kTenYears = 3652.5;

void BM_EclipsesOfTenYears(benchmark::State& state)
{
    const Widget::ObserverLocation greenwich{-0.0005, 51.4769, 46.0};
    for (auto _ : state) {
        const auto found = Widget::eclipsesOfYears(
            {.startTD = kStartTD, .years = 10, .location = greenwich, .clock = Widget::systemPreciseClock().get()});
        if (!found) {
            state.SkipWithError(found.failure().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(found->lunar.data());
    }
}
BENCHMARK(BM_EclipsesOfTenYears)->Unit(benchmark::kMillisecond);

void BM_LunarEclipsesOfTenYears(benchmark::State& state)
{
    Astro::VSOP::VSOPBinaryFile file;
    if (!file.open(Application::getResourcePath("VSOP87D.bin"))) {
        state.SkipWithError("no coefficient file");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Astro::findLunarEclipses(file, kStartTD, kStartTD + kTenYears).data());
    }
}
BENCHMARK(BM_LunarEclipsesOfTenYears)->Unit(benchmark::kMillisecond);

void BM_LocalSolarEclipsesOfTenYears(benchmark::State& state)
{
    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene(&file);
    if (!file.open(Application::getResourcePath("VSOP87D.bin"))) {
        state.SkipWithError("no coefficient file");
        return;
    }
    scene.viewer->setLocation(-0.0005, 51.4769, 46.0);
    const Astro::PreciseOptions options{.clock = Widget::systemPreciseClock().get(),
                                        .orientation = &Widget::preciseOrientation()};
    for (auto _ : state) {
        const auto found = Astro::findLocalSolarEclipses(scene.sun.get(), scene.moon.get(), scene.viewer.get(),
                                                         kStartTD, kStartTD + kTenYears, options);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LocalSolarEclipsesOfTenYears)->Unit(benchmark::kMillisecond);

} // namespace
