// A year's seasons and the Moon's calendar: through the entry point, as
// `seasons` makes them (the file opened and checked, four seasons solved on
// the full VSOP87 series, 49 or so principal phases from Meeus's series,
// some 27 apsides from the lunar theory, each turned into UTC on the
// leap-second clock); and the unit costs.

#include <benchmark/benchmark.h>

#include "astro/LunarApsides.h"
#include "astro/Seasons.h"
#include "format/Resources.h"
#include "platform/TimeZone.h"
#include "sky/SeasonsOfYear.h"
#include "widget/PreciseClock.h"

namespace {

void BM_SeasonsOfYear(benchmark::State& state)
{
    const Platform::TimeZone::Ptr london = Platform::TimeZone::timeZoneWithName("Europe/London");
    int year = 2000;
    for (auto _ : state) {
        const auto sky = Widget::seasonsOfYear(*london, year++, Widget::systemPreciseClock().get());
        if (!sky) {
            state.SkipWithError(sky.failure().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(sky->apsides.data());
    }
}
BENCHMARK(BM_SeasonsOfYear)->Unit(benchmark::kMillisecond);

void BM_OneSeason(benchmark::State& state)
{
    Astro::VSOP::VSOPBinaryFile file;
    if (!file.open(Application::getResourcePath("VSOP87D.bin"))) {
        state.SkipWithError("no coefficient file");
        return;
    }
    int year = 2000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Astro::seasonJulianDateTT(file, year++, Astro::Season::JuneSolstice));
    }
}
BENCHMARK(BM_OneSeason)->Unit(benchmark::kMicrosecond);

void BM_LunarApsidesOfYear(benchmark::State& state)
{
    double start = 2451544.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Astro::lunarApsides(start, start + 365.25).data());
        start += 365.25;
    }
}
BENCHMARK(BM_LunarApsidesOfYear)->Unit(benchmark::kMillisecond);

} // namespace
