// The precise almanac's cost against the records it refines: a year of local
// days at one place (Greenwich, Europe/London), the Sun's and the Moon's
// records of each day as the widget makes them, without and with
// RiseSetData::refineEvents; the day's twilight and day length on their own;
// and the unit costs (one apparent place, one rise/set altitude). Compare
// the first two as a ratio (the target is at most 2); on a shared machine
// the ratio counter of BM_YearOfRecordsRefinementRatio is the steadier one.
// BM_YearOfEventsDays and BM_YearOfEventsPreciseRatio measure the same
// through the day's entry point, as `events --days 365` and
// `events --precise --days 365` make their records: the coefficient file
// mapped for each day, the observer placed, both bodies searched (and
// refined).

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
#include "widget/DayRecords.h"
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
    Astro::Object* sun() const { return scene.sun.get(); }
    Astro::Object* moon() const { return scene.moon.get(); }
    Astro::Object* viewer() const { return scene.viewer.get(); }
    Astro::VSOP::VSOPBinaryFile file;
    bool opened = false;
    Widget::SolarSystemScene scene;
};

// Runs oneDay(place, noonTD) for every day of the year in each iteration.
template <typename OneDay>
void everyDay(benchmark::State& state, OneDay&& oneDay)
{
    Place place;
    if (!place.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            oneDay(place, kFirstNoonTD + day);
        }
    }
}

void yearOfRecords(benchmark::State& state, bool precise)
{
    everyDay(state, [precise](const Place& place, double noonTD) {
        Astro::RiseSetData sun;
        Astro::RiseSetData moon;
        sun.updateFromMidnightOfDate(place.sun(), place.viewer(), noonTD, false, 24);
        moon.updateFromMidnightOfDate(place.moon(), place.viewer(), noonTD, false, 24);
        if (precise) {
            sun.refineEvents(place.sun(), place.viewer());
            moon.refineEvents(place.moon(), place.viewer());
        }
        benchmark::DoNotOptimize(sun.getTransitions().data());
        benchmark::DoNotOptimize(moon.getTransitions().data());
    });
}

void BM_YearOfRecords(benchmark::State& state) { yearOfRecords(state, false); }
BENCHMARK(BM_YearOfRecords)->Unit(benchmark::kMillisecond);

void BM_YearOfRecordsRefined(benchmark::State& state) { yearOfRecords(state, true); }
BENCHMARK(BM_YearOfRecordsRefined)->Unit(benchmark::kMillisecond);

// Both in one loop, day by day, timed apart: the counter "ratio" is
// (records + refinement) / records.
void BM_YearOfRecordsRefinementRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration records{}, refinement{};
    everyDay(state, [&](const Place& place, double noonTD) {
        Astro::RiseSetData sun;
        Astro::RiseSetData moon;
        const Clock::time_point start = Clock::now();
        sun.updateFromMidnightOfDate(place.sun(), place.viewer(), noonTD, false, 24);
        moon.updateFromMidnightOfDate(place.moon(), place.viewer(), noonTD, false, 24);
        const Clock::time_point searched = Clock::now();
        sun.refineEvents(place.sun(), place.viewer());
        moon.refineEvents(place.moon(), place.viewer());
        refinement += Clock::now() - searched;
        records += searched - start;
        benchmark::DoNotOptimize(sun.getTransitions().data());
        benchmark::DoNotOptimize(moon.getTransitions().data());
    });
    if (records.count() > 0) {
        state.counters["ratio"] = static_cast<double>((records + refinement).count()) / records.count();
    }
}
BENCHMARK(BM_YearOfRecordsRefinementRatio)->Unit(benchmark::kMillisecond);

// The twilight of each day, over the span of its Sun record.
void BM_YearOfTwilight(benchmark::State& state)
{
    everyDay(state, [](const Place& place, double noonTD) {
        Astro::RiseSetData sun;
        sun.updateFromMidnightOfDate(place.sun(), place.viewer(), noonTD, false, 24);
        const auto twilight = Astro::findTwilight(place.sun(), place.viewer(), sun.getTransitionsStartDateTD(),
                                                  sun.getTransitionsEndDateTD());
        benchmark::DoNotOptimize(twilight);
    });
}
BENCHMARK(BM_YearOfTwilight)->Unit(benchmark::kMillisecond);

// Precise day length and its change (two days' Sun records, refined).
void BM_YearOfDayLength(benchmark::State& state)
{
    everyDay(state, [](const Place& place, double noonTD) {
        const Astro::DayLength length =
            Astro::dayLengthOfLocalDay(place.sun(), place.viewer(), noonTD, Astro::PreciseOptions{});
        benchmark::DoNotOptimize(length.daylightSeconds);
    });
}
BENCHMARK(BM_YearOfDayLength)->Unit(benchmark::kMillisecond);

// A year of local days through the entry point, as the events listing
// makes them: one scene for all the days, the file mapped by the entry
// point for each.
struct EntryPointPlace {
    EntryPointPlace() : scene(&file)
    {
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
    }
    Widget::Outcome<Widget::DayRecords> records(double noonTD, bool precise)
    {
        return Widget::recordsOfLocalDay({file, *scene.sun, *scene.moon, *scene.viewer},
                                         Widget::DayRecordsRequest::forInstant(
                                             Application::applicationTimeZone(), noonTD,
                                             Widget::ObserverLocation{-0.0005, 51.4769, 46.0}, {.precise = precise}));
    }
    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene;
};

void BM_YearOfEventsDays(benchmark::State& state)
{
    const bool precise = state.range(0) != 0;
    EntryPointPlace place;
    if (!place.records(kFirstNoonTD, precise)) {
        state.SkipWithError("no records (coefficient file?)");
        return;
    }
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            Widget::Outcome<Widget::DayRecords> records = place.records(kFirstNoonTD + day, precise);
            benchmark::DoNotOptimize(records->sun.getTransitions().data());
        }
    }
}
BENCHMARK(BM_YearOfEventsDays)->ArgName("precise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both through the entry point in one loop, day by day, timed apart, so
// that the machine's moods fall on both alike: the counter "ratio" is
// (the year with --precise) / (the year without).
void BM_YearOfEventsPreciseRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    EntryPointPlace place;
    if (!place.records(kFirstNoonTD, false)) {
        state.SkipWithError("no records (coefficient file?)");
        return;
    }
    Clock::duration plain{}, precise{};
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            const Clock::time_point start = Clock::now();
            Widget::Outcome<Widget::DayRecords> searched = place.records(kFirstNoonTD + day, false);
            const Clock::time_point between = Clock::now();
            Widget::Outcome<Widget::DayRecords> refined = place.records(kFirstNoonTD + day, true);
            precise += Clock::now() - between;
            plain += between - start;
            benchmark::DoNotOptimize(searched->sun.getTransitions().data());
            benchmark::DoNotOptimize(refined->sun.getTransitions().data());
        }
    }
    if (plain.count() > 0) {
        state.counters["ratio"] = static_cast<double>(precise.count()) / plain.count();
    }
}
BENCHMARK(BM_YearOfEventsPreciseRatio)->Unit(benchmark::kMillisecond);

// One apparent place, or one rise/set altitude, at a new date each time.
void placeAndThreshold(benchmark::State& state, bool moon, bool threshold)
{
    Place place;
    if (!place.opened) {
        state.SkipWithError("no coefficient file");
        return;
    }
    Astro::TopocentricPlace topocentric(moon ? place.moon() : place.sun(), place.viewer());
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
