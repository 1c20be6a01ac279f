// The precise almanac's cost against the records it refines: a year of local
// days at one place (Greenwich, Europe/London), the Sun's and the Moon's
// records of each day as the widget makes them, without and with
// RiseSetData::refineEvents; and the day's twilight and day length on their
// own. Compare the first two as a ratio (the target is at most 2).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "astro/DayLength.h"
#include "astro/RiseSetData.h"
#include "astro/TopocentricPlace.h"
#include "astro/Twilight.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/ApplicationTimeZone.h"
#include "format/Resources.h"
#include "platform/TimeZone.h"
#include "widget/SolarSystemScene.h"

namespace {

// 2024-01-01 12:00 UTC, Julian date TD.
constexpr double kFirstNoonTD = 2460311.0 + 69.2 / 86400.0;
constexpr int kDays = 365;

struct Place {
    Place() : scene(&file)
    {
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
        opened = file.open(Application::getResourcePath("VSOP87D.bin"));
        scene.viewer->setLocation(-0.0005, 51.4769, 46.0);
    }
    ~Place() { file.close(); }
    Astro::VSOP::VSOPBinaryFile file;
    bool opened = false;
    Widget::SolarSystemScene scene;
};

void yearOfRecords(benchmark::State& state, bool precise)
{
    Place place;
    if (!place.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    Astro::Object* sunObject = place.scene.sun.get();
    Astro::Object* moonObject = place.scene.moon.get();
    Astro::Object* viewer = place.scene.viewer.get();
    std::size_t events = 0;
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            Astro::RiseSetData sun;
            Astro::RiseSetData moon;
            sun.updateFromMidnightOfDate(sunObject, viewer, kFirstNoonTD + day, false, 24);
            moon.updateFromMidnightOfDate(moonObject, viewer, kFirstNoonTD + day, false, 24);
            if (precise) {
                sun.refineEvents(sunObject, viewer);
                moon.refineEvents(moonObject, viewer);
            }
            events += sun.getTransitions().size() + moon.getTransitions().size();
        }
        benchmark::DoNotOptimize(events);
    }
}

void BM_YearOfRecords(benchmark::State& state) { yearOfRecords(state, false); }
BENCHMARK(BM_YearOfRecords)->Unit(benchmark::kMillisecond);

void BM_YearOfRecordsRefined(benchmark::State& state) { yearOfRecords(state, true); }
BENCHMARK(BM_YearOfRecordsRefined)->Unit(benchmark::kMillisecond);

// Both in one loop, day by day, timed apart: on a shared, noisy machine the
// counter "ratio" ((records + refinement) / records) is steadier than two
// separate benchmarks.
void BM_YearOfRecordsRefinementRatio(benchmark::State& state)
{
    Place place;
    if (!place.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    Astro::Object* sunObject = place.scene.sun.get();
    Astro::Object* moonObject = place.scene.moon.get();
    Astro::Object* viewer = place.scene.viewer.get();
    using Clock = std::chrono::steady_clock;
    Clock::duration records{}, refinement{};
    std::size_t events = 0;
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            Astro::RiseSetData sun;
            Astro::RiseSetData moon;
            const Clock::time_point start = Clock::now();
            sun.updateFromMidnightOfDate(sunObject, viewer, kFirstNoonTD + day, false, 24);
            moon.updateFromMidnightOfDate(moonObject, viewer, kFirstNoonTD + day, false, 24);
            const Clock::time_point searched = Clock::now();
            sun.refineEvents(sunObject, viewer);
            moon.refineEvents(moonObject, viewer);
            refinement += Clock::now() - searched;
            records += searched - start;
            events += sun.getTransitions().size() + moon.getTransitions().size();
        }
        benchmark::DoNotOptimize(events);
    }
    state.counters["ratio"] = static_cast<double>((records + refinement).count()) / records.count();
}
BENCHMARK(BM_YearOfRecordsRefinementRatio)->Unit(benchmark::kMillisecond);

// The twilight of each day, over the span of its Sun record.
void BM_YearOfTwilight(benchmark::State& state)
{
    Place place;
    if (!place.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    Astro::Object* sunObject = place.scene.sun.get();
    Astro::Object* viewer = place.scene.viewer.get();
    std::size_t events = 0;
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            Astro::RiseSetData sun;
            sun.updateFromMidnightOfDate(sunObject, viewer, kFirstNoonTD + day, false, 24);
            const auto twilight = Astro::findTwilight(sunObject, viewer, sun.getTransitionsStartDateTD(),
                                                      sun.getTransitionsEndDateTD());
            events += twilight ? twilight->size() : 0;
        }
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_YearOfTwilight)->Unit(benchmark::kMillisecond);

// Precise day length and its change (two days' Sun records, refined).
void BM_YearOfDayLength(benchmark::State& state)
{
    Place place;
    if (!place.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            const Astro::DayLength length = Astro::dayLengthOfLocalDay(
                place.scene.sun.get(), place.scene.viewer.get(), kFirstNoonTD + day, Astro::PreciseOptions{});
            total += length.daylightSeconds;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_YearOfDayLength)->Unit(benchmark::kMillisecond);

// One apparent place, and one rise/set altitude, at a new date each time.
void placeAndThreshold(benchmark::State& state, bool moon, bool threshold)
{
    Place place;
    if (!place.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    Astro::TopocentricPlace topocentric(moon ? place.scene.moon.get() : place.scene.sun.get(),
                                        place.scene.viewer.get());
    double t = kFirstNoonTD;
    for (auto _ : state) {
        t += 0.001;
        benchmark::DoNotOptimize(threshold ? topocentric.riseSetAltitude(t) : topocentric.at(t).altitude);
    }
}
BENCHMARK_CAPTURE(placeAndThreshold, sunPlace, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(placeAndThreshold, moonPlace, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(placeAndThreshold, sunRiseSetAltitude, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(placeAndThreshold, moonRiseSetAltitude, true, true)->Unit(benchmark::kMicrosecond);

} // namespace
