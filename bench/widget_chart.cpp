// The cost of the two charts as `chart` makes them, in Berlin (Europe/Berlin):
// a day's chart (its precise records with twilight and the golden and blue
// hours, the Sun's and the Moon's altitudes every five minutes) and a
// year's (365 days of precise records with twilight), each computed alone
// and then drawn into a PNG at scale 2, an SVG and a PDF. The targets: a
// day well under a second, a year under two, computed and drawn.

#include <benchmark/benchmark.h>

#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "platform/ChartCanvas.h"
#include "platform/TimeZone.h"
#include "widget/ChartData.h"
#include "widget/ChartDrawing.h"
#include "widget/DayRecords.h"
#include "widget/PreciseClock.h"
#include "widget/SolarSystemScene.h"

namespace {

// Longitude comes first, then latitude, both in degrees with east and north positive, then the
// height: 13.405 E, 52.52 N.
const Widget::ObserverLocation kBerlin{13.405, 52.52, 34.0};

// Members are initialised in the order they are declared, and most are built from ones above them:
// scene takes the file's address, records takes the file with scene's bodies and viewer, and
// chartScene takes records and scene. Reordering the declarations would hand on members that are
// not yet constructed.
struct Scene {
    Scene()
        : scene(&file), records{file, *scene.sun, *scene.moon, *scene.viewer}, chartScene{records, scene},
          zone(Platform::TimeZone::timeZoneWithName("Europe/Berlin"))
    {
        // The zone is process-wide and stays set after the Scene is gone; without it, application
        // times would follow the zone set before or the platform default.
        Application::setApplicationTimeZone(zone);
        // The result of openCoefficientFile tests true on failure, hence the negation. The other
        // members were already built on the closed file, so a benchmark checks opened before it
        // computes a chart.
        opened = !Widget::openCoefficientFile(file);
    }
    ~Scene() { file.close(); }
    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene;
    Widget::DayRecordsScene records;
    Widget::ChartScene chartScene;
    Platform::TimeZone::Ptr zone;
    bool opened = false;
};

Widget::Outcome<Widget::DayChart> midsummer(const Scene& scene)
{
    // 21 June 2026 is day number 2461213: 2461042 for 1 January, plus the 151 days before June,
    // plus 20.
    const std::int32_t day = Calendar::dayMonthYearToDays(21, 6, 2026, true);
    return Widget::dayChartOfLocalDay(scene.chartScene,
                                      {Widget::DayRecordsRequest::forDayNumber(scene.zone, day, kBerlin), 0.0, 5.0,
                                       Widget::systemPreciseClock().get()});
}

Widget::Outcome<Widget::YearChart> year2026(const Scene& scene)
{
    return Widget::yearChartOfYear(scene.chartScene,
                                   {scene.zone, 2026, kBerlin, 0.0, Widget::systemPreciseClock().get()});
}

template<typename Draw> void drawAll(benchmark::State& state, Platform::Size size, const Draw& draw)
{
    for (const auto format :
         {Platform::ChartCanvas::Format::png, Platform::ChartCanvas::Format::svg, Platform::ChartCanvas::Format::pdf}) {
        // Each format gets its own canvas, so the drawing code runs in full three times per call.
        const auto canvas = Platform::ChartCanvas::create(format, size, 2.0);
        draw(*canvas);
        std::string reason;
        const std::vector<std::uint8_t> bytes = canvas->finish(reason);
        // An empty result is the sign of failure, and reason then carries the text to report.
        if (bytes.empty()) state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_DayChartComputed(benchmark::State& state)
{
    // The Scene is built and the file opened before the loop, so the timings leave both out.
    Scene scene;
    if (!scene.opened) return state.SkipWithError("no coefficient file");
    for (auto _ : state) {
        const auto chart = midsummer(scene);
        // A ranged benchmark loop has to be left explicitly after SkipWithError, hence the return.
        if (!chart) return state.SkipWithError(chart.failure().message.c_str());
        benchmark::DoNotOptimize(chart->sunAltitudes.data());
    }
}
BENCHMARK(BM_DayChartComputed)->Unit(benchmark::kMillisecond);

void BM_DayChartComputedAndDrawn(benchmark::State& state)
{
    Scene scene;
    if (!scene.opened) return state.SkipWithError("no coefficient file");
    const Widget::ChartStyle style = Widget::ChartStyle::forStyle(false);
    for (auto _ : state) {
        // The chart is computed afresh in each pass, so this time less that of BM_DayChartComputed
        // is roughly the cost of the three drawings.
        const auto chart = midsummer(scene);
        if (!chart) return state.SkipWithError(chart.failure().message.c_str());
        drawAll(state, Widget::DayChartLayout{}.size,
                [&](Platform::ChartCanvas& canvas) { Widget::drawDayChart(canvas, *chart, style); });
    }
}
BENCHMARK(BM_DayChartComputedAndDrawn)->Unit(benchmark::kMillisecond);

void BM_YearChartComputed(benchmark::State& state)
{
    Scene scene;
    if (!scene.opened) return state.SkipWithError("no coefficient file");
    for (auto _ : state) {
        const auto chart = year2026(scene);
        if (!chart) return state.SkipWithError(chart.failure().message.c_str());
        benchmark::DoNotOptimize(chart->days.data());
    }
}
BENCHMARK(BM_YearChartComputed)->Unit(benchmark::kMillisecond);

void BM_YearChartComputedAndDrawn(benchmark::State& state)
{
    Scene scene;
    if (!scene.opened) return state.SkipWithError("no coefficient file");
    const Widget::ChartStyle style = Widget::ChartStyle::forStyle(false);
    for (auto _ : state) {
        const auto chart = year2026(scene);
        if (!chart) return state.SkipWithError(chart.failure().message.c_str());
        // The canvas size follows the number of days the chart holds, 365 for 2026, so it is known
        // only once the chart is computed.
        drawAll(state, Widget::YearChartLayout::forDayCount(static_cast<int>(chart->days.size())).size,
                [&](Platform::ChartCanvas& canvas) { Widget::drawYearChart(canvas, *chart, style); });
    }
}
BENCHMARK(BM_YearChartComputedAndDrawn)->Unit(benchmark::kMillisecond);

} // namespace
