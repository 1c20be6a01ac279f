// The widget's update: the recomputation of one location-day (the Sun's and
// the Moon's records with fresh transform caches, as the update makes them,
// with and without opening the coefficient file) and the work of an update
// that needs no recomputation (composing the text; the whole update with
// the picture and the stored text).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "astro/RiseSetData.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "format/Resources.h"
#include "platform/Clock.h"
#include "platform/TimeZone.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "widget/SolarSystemScene.h"
#include "widget/PreciseClock.h"
#include "widget/TodayViewController.h"

namespace {

// 2024-03-05 09:00 UTC as platform seconds.
constexpr double kNowSeconds = 731408400.0;
constexpr double kNowTD = 2460374.875 + 69.2 / 86400.0;

void setUpProcess()
{
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/corvala-bench-XXXXXX";
    if (const char* directory = mkdtemp(pattern)) Platform::UserDefaults::setSettingsDirectory(directory);
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
    Platform::Clock::setFixedTime(kNowSeconds);
    Platform::UserDefaults& defaults = Application::sharedDefaults();
    defaults.setDouble(-0.0005, TodayViewController::kLongitudeKey);
    defaults.setDouble(51.4769, TodayViewController::kLatitudeKey);
    defaults.setDouble(46.0, TodayViewController::kElevationKey);
}

// Both records of one local day, fresh, with the file already open.
void BM_LocationDayRecomputation(benchmark::State& state)
{
    setUpProcess();
    Astro::VSOP::VSOPBinaryFile file;
    if (!file.open(Application::getResourcePath("VSOP87D.bin"))) {
        state.SkipWithError("no coefficient file");
        return;
    }
    Widget::SolarSystemScene scene(&file);
    scene.viewer->setLocation(-0.0005, 51.4769, 46.0);
    int day = 0;
    for (auto _ : state) {
        // A new day each time, as the widget asks.
        const double nowTD = kNowTD + (day++ % 365);
        Astro::RiseSetData sun;
        Astro::RiseSetData moon;
        sun.updateFromMidnightOfDate(scene.sun.get(), scene.viewer.get(), nowTD, false, 24);
        moon.updateFromMidnightOfDate(scene.moon.get(), scene.viewer.get(), nowTD, false, 24);
        benchmark::DoNotOptimize(sun.getTransitions().data());
        benchmark::DoNotOptimize(moon.getTransitions().data());
    }
    file.close();
}
BENCHMARK(BM_LocationDayRecomputation)->Unit(benchmark::kMicrosecond);

// The same, both searches sampling their dates together as the widget's
// records are made (RiseSetData::updateBothForDateRange): the frames of
// each date once for both bodies.
void BM_LocationDayRecomputationTogether(benchmark::State& state)
{
    setUpProcess();
    Astro::VSOP::VSOPBinaryFile file;
    if (!file.open(Application::getResourcePath("VSOP87D.bin"))) {
        state.SkipWithError("no coefficient file");
        return;
    }
    Widget::SolarSystemScene scene(&file);
    scene.viewer->setLocation(-0.0005, 51.4769, 46.0);
    int day = 0;
    for (auto _ : state) {
        const double nowTD = kNowTD + (day++ % 365);
        // The local day's first instant, as updateFromMidnightOfDate finds it.
        const double midnightTD = Calendar::convertUTCToTDT(
            Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(Calendar::convertTDTToUTC(nowTD)));
        Astro::RiseSetData sun;
        Astro::RiseSetData moon;
        Astro::RiseSetData::updateBothForDateRange(sun, scene.sun, moon, scene.moon, scene.viewer, midnightTD,
                                                   midnightTD + 1.0, 24);
        benchmark::DoNotOptimize(sun.getTransitions().data());
        benchmark::DoNotOptimize(moon.getTransitions().data());
    }
    file.close();
}
BENCHMARK(BM_LocationDayRecomputationTogether)->Unit(benchmark::kMicrosecond);

// The same with the coefficient file mapped and unmapped around it, as the
// update's recomputation step does.
void BM_LocationDayRecomputationWithFileOpen(benchmark::State& state)
{
    setUpProcess();
    const std::string path = Application::getResourcePath("VSOP87D.bin");
    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene(&file);
    scene.viewer->setLocation(-0.0005, 51.4769, 46.0);
    int day = 0;
    for (auto _ : state) {
        const double nowTD = kNowTD + (day++ % 365);
        if (!file.open(path)) {
            state.SkipWithError("no coefficient file");
            return;
        }
        Astro::RiseSetData sun;
        Astro::RiseSetData moon;
        sun.updateFromMidnightOfDate(scene.sun.get(), scene.viewer.get(), nowTD, false, 24);
        moon.updateFromMidnightOfDate(scene.moon.get(), scene.viewer.get(), nowTD, false, 24);
        file.close();
        benchmark::DoNotOptimize(sun.getTransitions().data());
    }
}
BENCHMARK(BM_LocationDayRecomputationWithFileOpen)->Unit(benchmark::kMicrosecond);

// The text of an update that needs no recomputation.
void BM_UpdateTextWithoutRecomputation(benchmark::State& state)
{
    setUpProcess();
    TodayViewController controller(Widget::systemPreciseClock().get());
    controller.initWithCoder(Platform::Coder("MainInterface"));
    controller.widgetPerformUpdateWithCompletionHandler(Platform::CompletionHandler());
    double nowTD = kNowTD;
    for (auto _ : state) {
        nowTD += 1e-7;
        auto text = controller.riseSetAttributedStringForJulianDateTD(nowTD);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_UpdateTextWithoutRecomputation)->Unit(benchmark::kMicrosecond);

// The whole update without recomputation: text, moon picture, stored text.
void BM_UpdateWithoutRecomputation(benchmark::State& state)
{
    setUpProcess();
    TodayViewController controller(Widget::systemPreciseClock().get());
    controller.initWithCoder(Platform::Coder("MainInterface"));
    controller.widgetPerformUpdateWithCompletionHandler(Platform::CompletionHandler());
    unsigned long result = 0;
    for (auto _ : state) {
        controller.widgetPerformUpdateWithCompletionHandler(
            Platform::CompletionHandler([&result](unsigned long r) { result = r; }));
        benchmark::DoNotOptimize(result);
    }
    if (controller.recomputationCount() != 1) state.SkipWithError("the update recomputed");
}
BENCHMARK(BM_UpdateWithoutRecomputation)->Unit(benchmark::kMicrosecond);

} // namespace
