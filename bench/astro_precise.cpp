// The precise almanac's cost against the records it refines: a year of local
// days at one place (Greenwich, Europe/London), the Sun's and the Moon's
// records of each day as the widget makes them, without and with
// RiseSetData::refineEvents; the day's twilight and day length on their own;
// and the unit costs (one apparent place, one rise/set altitude). Compare
// the first two as a ratio (the target is at most 2); on a shared machine
// the ratio counter of BM_YearOfRecordsRefinementRatio is the steadier one.
// BM_YearOfEventsDays and BM_YearOfEventsPreciseRatio measure the same
// through the day's entry point, as `events --records --days 365` and
// `events --days 365` make their records: the observer placed, both bodies
// searched (and refined), and here the coefficient file mapped for each day,
// as the widget maps it for each recomputation. BM_YearOfEventsCheckedOnceRatio
// pairs that year of records, the file's contents checked once for the
// process, with the same year checked in full at every opening.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "astro/DayLength.h"
#include "astro/RiseSetData.h"
#include "astro/TopocentricPlace.h"
#include "astro/Twilight.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/ApplicationTimeZone.h"
#include "format/Resources.h"
#include "platform/Bundle.h"
#include "platform/TimeZone.h"
#include "toolbox/MemoryMappedFile.h"
#include "widget/DayRecords.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"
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
template<typename OneDay> void everyDay(benchmark::State& state, OneDay&& oneDay)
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

void yearOfRecords(benchmark::State& state, bool precise, const Astro::PreciseOptions& options = {})
{
    everyDay(state, [&](const Place& place, double noonTD) {
        Astro::RiseSetData sun;
        Astro::RiseSetData moon;
        sun.updateFromMidnightOfDate(place.sun(), place.viewer(), noonTD, false, 24);
        moon.updateFromMidnightOfDate(place.moon(), place.viewer(), noonTD, false, 24);
        if (precise) {
            sun.refineEvents(place.sun(), place.viewer(), options);
            moon.refineEvents(place.moon(), place.viewer(), options);
        }
        benchmark::DoNotOptimize(sun.getTransitions().data());
        benchmark::DoNotOptimize(moon.getTransitions().data());
    });
}

void BM_YearOfRecords(benchmark::State& state)
{
    yearOfRecords(state, false);
}
BENCHMARK(BM_YearOfRecords)->Unit(benchmark::kMillisecond);

void BM_YearOfRecordsRefined(benchmark::State& state)
{
    yearOfRecords(state, true);
}
BENCHMARK(BM_YearOfRecordsRefined)->Unit(benchmark::kMillisecond);

// The same on the leap-second clock, as the widget and `events --precise`
// refine: the clock adds a table lookup and two conversions per position.
void BM_YearOfRecordsRefinedOnTheLeapSecondClock(benchmark::State& state)
{
    const Widget::PreciseClock clock
        = Widget::loadPreciseClock(std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list");
    if (!clock.clock) {
        state.SkipWithError(clock.problem.c_str());
        return;
    }
    yearOfRecords(state, true, {.clock = clock.get()});
}
BENCHMARK(BM_YearOfRecordsRefinedOnTheLeapSecondClock)->Unit(benchmark::kMillisecond);

// And on the IAU 2006/2000B orientation through ERFA, as the widget and
// `events` refine now: against the one above, the orientation's cost.
void BM_YearOfRecordsRefinedOnTheIauOrientation(benchmark::State& state)
{
    const Widget::PreciseClock clock
        = Widget::loadPreciseClock(std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list");
    if (!clock.clock) {
        state.SkipWithError(clock.problem.c_str());
        return;
    }
    yearOfRecords(state, true, {.clock = clock.get(), .orientation = &Widget::preciseOrientation()});
}
BENCHMARK(BM_YearOfRecordsRefinedOnTheIauOrientation)->Unit(benchmark::kMillisecond);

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
        const Astro::DayLength length
            = Astro::dayLengthOfLocalDay(place.sun(), place.viewer(), noonTD, Astro::PreciseOptions{});
        benchmark::DoNotOptimize(length.daylightSeconds);
    });
}
BENCHMARK(BM_YearOfDayLength)->Unit(benchmark::kMillisecond);

// A year of local days through the entry point, as the events listing
// makes them: one scene (and its memo of searches) for all the days, the
// file mapped by the entry point for each.
struct EntryPointPlace {
    EntryPointPlace() : scene(&file)
    {
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
    }
    Widget::Outcome<Widget::DayRecords> records(double noonTD, bool precise)
    {
        return Widget::recordsOfLocalDay(
            {file, *scene.sun, *scene.moon, *scene.viewer, &memo},
            Widget::DayRecordsRequest::forInstant(Application::applicationTimeZone(), noonTD,
                                                  Widget::ObserverLocation{-0.0005, 51.4769, 46.0},
                                                  {.precise = precise, .clock = Widget::systemPreciseClock().get()}));
    }
    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene;
    Widget::DayRecordsMemo memo;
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

// Two scratch resource folders with a copy of the coefficient file each:
// one left to settle, whose contents the process then checks once, and one
// whose times are renewed before each day, so that every opening checks
// its contents in full. The main bundle is pointed at either.
class CoefficientFileCopies {
public:
    CoefficientFileCopies()
    {
        char pattern[] = "/tmp/corvala-bench-precise-XXXXXX";
        if (const char* directory = ::mkdtemp(pattern)) {
            _root = directory;
        } else {
            return;
        }
        const std::string source = Application::getResourcePath("VSOP87D.bin");
        for (const char* folder : {"settled", "fresh"}) {
            std::filesystem::create_directory(_root / folder);
            std::filesystem::copy_file(source, _root / folder / "VSOP87D.bin");
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            Toolbox::MemoryMappedFile file;
            if (file.open((_root / "settled" / "VSOP87D.bin").string(), true) && file.identityIsSettled()) {
                _ready = true;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~CoefficientFileCopies()
    {
        Platform::Bundle::mainBundle().setResourcesDirectory("");
        std::error_code ignored;
        if (!_root.empty()) std::filesystem::remove_all(_root, ignored);
    }
    bool ready() const { return _ready; }
    void useSettled() { Platform::Bundle::mainBundle().setResourcesDirectory((_root / "settled").string()); }
    void useFresh()
    {
        ::utimensat(AT_FDCWD, (_root / "fresh" / "VSOP87D.bin").c_str(), nullptr, 0);
        Platform::Bundle::mainBundle().setResourcesDirectory((_root / "fresh").string());
    }

private:
    std::filesystem::path _root;
    bool _ready = false;
};

// Day by day, the same day's records through the entry point from the
// settled copy and from the fresh one, timed apart: the counter "ratio" is
// (checked in full at each opening) / (checked once); "once" and "full" are
// the years' times in milliseconds.
void BM_YearOfEventsCheckedOnceRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    CoefficientFileCopies copies;
    EntryPointPlace place;
    copies.useSettled();
    if (!copies.ready() || !place.records(kFirstNoonTD, false)) {
        state.SkipWithError("no settled copy of the coefficient file");
        return;
    }
    Clock::duration once{}, full{};
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            copies.useFresh();
            const Clock::time_point start = Clock::now();
            Widget::Outcome<Widget::DayRecords> checked = place.records(kFirstNoonTD + day, false);
            const Clock::time_point between = Clock::now();
            copies.useSettled();
            const Clock::time_point restart = Clock::now();
            Widget::Outcome<Widget::DayRecords> remembered = place.records(kFirstNoonTD + day, false);
            once += Clock::now() - restart;
            full += between - start;
            benchmark::DoNotOptimize(checked->sun.getTransitions().data());
            benchmark::DoNotOptimize(remembered->sun.getTransitions().data());
        }
    }
    if (once.count() > 0) {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["ratio"] = static_cast<double>(full.count()) / once.count();
        state.counters["once"] = std::chrono::duration<double, std::milli>(once).count() / iterations;
        state.counters["full"] = std::chrono::duration<double, std::milli>(full).count() / iterations;
    }
}
BENCHMARK(BM_YearOfEventsCheckedOnceRatio)->Unit(benchmark::kMillisecond);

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
